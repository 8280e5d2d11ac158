#pragma once

#include "core/StringUtil.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <deque>

namespace orlamo
{

// Lives on the "LogWriterWorker" thread: buffers the latest lines and appends them to the log file.
class LogWriterWorker : public QObject
{
    Q_OBJECT

public:
    inline static const QString LogFileName = StringUtil::safeStaticString("orlamo.log");
    static constexpr std::size_t MaxBufferedLines = 2000;

    explicit LogWriterWorker(QObject* parent = nullptr);

    QString logFilePath() const;
    bool fileLoggingEnabled() const;
    QUrl fileLoggingDirectory() const;

public Q_SLOTS:
    void writeLogLine(const QString& line);
    void flushToFile();
    void setFileLoggingEnabled(bool newValue);
    void setFileLoggingDirectory(const QUrl& directoryPath);

Q_SIGNALS:
    void fileLoggingEnabledChanged(bool newValue);
    void logFileChanged(const QString& logFilePath);

private:
    std::deque<QString> m_lines;
    std::atomic_bool m_fileLoggingEnabled{false};
    // The GUI thread reads the directory through the writer, so it is guarded.
    mutable QMutex m_directoryMutex;
    QUrl m_directory;
};

} // namespace orlamo
