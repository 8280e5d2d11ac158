#pragma once

#include "core/LogWriterWorker.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>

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

    // Writes out what is queued and stops the thread, waiting at most the given time. A thread
    // that does not stop in time (a write stuck in the file system) is left to the end of the
    // process: the destructor then returns at once instead of waiting for it.
    bool shutdown(std::chrono::milliseconds timeout);

    // Lines held for the file, at most LogWriterWorker::MaxBufferedLines.
    std::size_t bufferedLineCount() const;

    // The worker on the log thread; null once it is gone.
    const QPointer<LogWriterWorker>& worker() const;

public Q_SLOTS:
    void logLine(const QString& line);
    void setFileLoggingEnabled(bool newValue);
    void setFileLoggingDirectory(const QUrl& directoryPath);

Q_SIGNALS:
    // Emitted for every line, in the thread that logs it; the line itself goes to the worker's
    // buffer directly.
    void lineLogged(const QString& line);
    void fileLoggingEnabledChanged(bool newValue);
    void fileLoggingDirectoryChanged(const QUrl& directoryPath);
    void logFileChanged(const QString& logFilePath);

private:
    // Held by pointer so that a thread that never stops can be given up (see shutdown).
    std::unique_ptr<QThread> m_thread;
    QPointer<LogWriterWorker> m_worker;
    // The worker, for the threads that log; cleared when shutdown begins, before the worker goes.
    std::atomic<LogWriterWorker*> m_lineSink{nullptr};
    bool m_threadAbandoned = false;
};

} // namespace orlamo
