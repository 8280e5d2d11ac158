/*
 * Collects log lines in memory and appends them to a file from the worker's thread. Threads add
 * lines under a lock, and the first line after a flush has begun asks for the next one, so a burst
 * shares a single flush. A flush takes the whole buffer, writes it unlocked and puts back what was
 * not written. While file logging is off, lines gather up to a limit.
 */
#include "core/LogWriterWorker.h"

#include "util/QUrlUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutexLocker>

#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orlamo
{

Q_DECLARE_LOGGING_CATEGORY(_logger_orlamo_core_LogWriter)

LogWriterWorker::LogWriterWorker(QObject* parent)
    : QObject(parent)
{
    // Turning logging on thereby writes the lines gathered while it was off; after turning it off,
    // the flush returns early.
    connect(this, &LogWriterWorker::fileLoggingEnabledChanged, this, &LogWriterWorker::flushToFile,
            Qt::QueuedConnection);
}

bool LogWriterWorker::bufferLine(const QString& line)
{
    QMutexLocker lock(&m_linesMutex);
    // The oldest waiting lines are dropped first. Lines being written count too, since they may
    // come back: with a limit of 5, 3 in flight and 2 waiting, a new line pushes out one waiting
    // line.
    while (!m_lines.empty() && m_lines.size() + m_linesInFlight >= MaxBufferedLines) {
        m_lines.pop_front();
    }
    m_lines.push_back(line);
    // True only for the line that sets the flag, so the caller queues one flush per batch.
    return !std::exchange(m_flushRequested, true);
}

void LogWriterWorker::queueLine(const QString& line)
{
    if (bufferLine(line)) {
        QMetaObject::invokeMethod(this, &LogWriterWorker::flushToFile, Qt::QueuedConnection);
    }
}

std::size_t LogWriterWorker::bufferedLineCount() const
{
    QMutexLocker lock(&m_linesMutex);
    return m_lines.size() + m_linesInFlight;
}

void LogWriterWorker::writeLogLine(const QString& line)
{
    bufferLine(line);
    flushToFile();
}

namespace
{

// Opens the log file for appending only if it is a regular file (or does not exist yet), and never
// waits: a FIFO or a device at its place would otherwise block the log thread for good.
bool openLogFile(QFile& file, const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        return false;
    }
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK makes opening a FIFO without a reader fail at once instead of waiting, and
    // O_APPEND puts each write at the current end of the file.
    const int descriptor =
        ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    // Checked again on what was opened: something else may have taken the name meanwhile.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    // AutoCloseHandle gives the descriptor to the QFile, which closes it from here on.
    return file.open(descriptor, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
#else
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
#endif
}

} // namespace

bool LogWriterWorker::writeLines(const std::deque<QString>& lines, std::size_t& written) const
{
    const QString path = logFilePath();
    if (path.isEmpty()) {
        return false;
    }
    QFile file(path);
    if (!openLogFile(file, path)) {
        return false;
    }
    for (const QString& line : lines) {
        const QByteArray bytes = line.toUtf8() + '\n';
        // Stopping at the first failure keeps the written lines an unbroken run from the front,
        // which flushToFile() relies on when it erases them.
        if (file.write(bytes) != bytes.size()) {
            break;
        }
        ++written;
    }
    file.close();
    return true;
}

void LogWriterWorker::flushToFile()
{
    std::deque<QString> lines;
    {
        QMutexLocker lock(&m_linesMutex);
        // Cleared under the same lock that takes the lines, so one arriving during the write asks
        // for a new flush. It is cleared even when logging is off, or later lines would never ask
        // again.
        m_flushRequested = false;
        if (!m_fileLoggingEnabled.load() || m_lines.empty()) {
            return;
        }
        // Written without the lock, so that a slow disk never holds up the threads that log.
        lines.swap(m_lines);
        m_linesInFlight = lines.size();
    }
    std::size_t written = 0;
    // If the file cannot be opened, the count stays 0 and the whole batch goes back, to be tried
    // again at the next flush.
    writeLines(lines, written);

    QMutexLocker lock(&m_linesMutex);
    m_linesInFlight = 0;
    // What could not be written goes back in front of what came meanwhile, as the limit allows.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(written));
    // Works from the newest unwritten line backwards, which keeps the order and gives up the
    // oldest. With a limit of 5, 3 new lines and a, b, c, d unwritten, d and c return and a and b
    // are lost.
    while (!lines.empty() && m_lines.size() < MaxBufferedLines) {
        m_lines.push_front(std::move(lines.back()));
        lines.pop_back();
    }
}

void LogWriterWorker::setFileLoggingEnabled(bool newValue)
{
    bool expected = !newValue;
    // The exchange succeeds only if the flag held the opposite value, so setting the same value
    // twice emits nothing.
    if (!m_fileLoggingEnabled.compare_exchange_strong(expected, newValue)) {
        return;
    }
    Q_EMIT fileLoggingEnabledChanged(newValue);
    qCDebug(_logger_orlamo_core_LogWriter) << "File logging enabled:" << newValue;
}

void LogWriterWorker::setFileLoggingDirectory(const QUrl& directoryPath)
{
    {
        // Held just for this block, because logFilePath() below takes the same mutex again through
        // fileLoggingDirectory().
        QMutexLocker lock(&m_directoryMutex);
        if (m_directory == directoryPath) {
            return;
        }
        m_directory = directoryPath;
    }
    const QString path = logFilePath();
    Q_EMIT logFileChanged(path);
    qCDebug(_logger_orlamo_core_LogWriter) << "Log file path set:" << path;
}

QString LogWriterWorker::logFilePath() const
{
    const QUrl directory = fileLoggingDirectory();
    if (!directory.isValid()) {
        return {};
    }
    const QDir dir(util::QUrlUtils::toString(directory));
    // Asking for the path creates the folder if needed. An empty result means that no valid folder
    // is set or it could not be made, and writeLines() then writes nothing.
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        return {};
    }
    return dir.filePath(LogFileName);
}

bool LogWriterWorker::fileLoggingEnabled() const
{
    return m_fileLoggingEnabled.load();
}

QUrl LogWriterWorker::fileLoggingDirectory() const
{
    QMutexLocker lock(&m_directoryMutex);
    return m_directory;
}

} // namespace orlamo
