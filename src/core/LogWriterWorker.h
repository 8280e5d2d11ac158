#pragma once

#include "core/StringUtil.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <cstddef>
#include <deque>

namespace orlamo
{

// Lives on the "LogWriterWorker" thread: buffers the latest lines and appends them to the log file.
// Lines come in from any thread straight into the buffer, which holds at most MaxBufferedLines:
// a log file that cannot be written, or a disk that stalls, never makes them pile up elsewhere.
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

    // Safe from any thread: buffers the line, dropping the oldest beyond the limit, and asks this
    // object's thread for one flush unless one is already asked for.
    void queueLine(const QString& line);
    // Lines waiting for the file, those being written included.
    std::size_t bufferedLineCount() const;

public Q_SLOTS:
    void writeLogLine(const QString& line);
    void flushToFile();
    void setFileLoggingEnabled(bool newValue);
    void setFileLoggingDirectory(const QUrl& directoryPath);

Q_SIGNALS:
    void fileLoggingEnabledChanged(bool newValue);
    void logFileChanged(const QString& logFilePath);

private:
    // Appends to the buffer under the lock; tells whether a flush must still be asked for.
    bool bufferLine(const QString& line);
    bool writeLines(const std::deque<QString>& lines, std::size_t& written) const;

    mutable QMutex m_linesMutex;
    std::deque<QString> m_lines;
    // Lines taken out of the buffer by a flush that has not finished; they count against the limit.
    std::size_t m_linesInFlight = 0;
    bool m_flushRequested = false;
    std::atomic_bool m_fileLoggingEnabled{false};
    // The GUI thread reads the directory through the writer, so it is guarded.
    mutable QMutex m_directoryMutex;
    QUrl m_directory;
};

} // namespace orlamo
