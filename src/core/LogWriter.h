#pragma once

#include "core/LogWriterWorker.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <chrono>

namespace orlamo
{

// GUI-thread front of the file log: forwards lines and settings to its worker thread.
class LogWriter : public QObject
{
    Q_OBJECT

public:
    explicit LogWriter(QObject* parent = nullptr);
    ~LogWriter() override;

    QString logFilePath() const;
    bool fileLoggingEnabled() const;
    QUrl fileLoggingDirectory() const;

    // Writes out what is queued and stops the thread, waiting at most the given time.
    bool shutdown(std::chrono::milliseconds timeout);

public Q_SLOTS:
    void logLine(const QString& line);
    void setFileLoggingEnabled(bool newValue);
    void setFileLoggingDirectory(const QUrl& directoryPath);

Q_SIGNALS:
    void lineLogged(const QString& line);
    void fileLoggingEnabledChanged(bool newValue);
    void fileLoggingDirectoryChanged(const QUrl& directoryPath);
    void logFileChanged(const QString& logFilePath);

private:
    QThread m_thread;
    QPointer<LogWriterWorker> m_worker;
};

} // namespace orlamo
