#include "core/LogWriterWorker.h"

#include "util/QUrlUtils.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutexLocker>

namespace orlamo
{

Q_DECLARE_LOGGING_CATEGORY(_logger_orlamo_core_LogWriter)

LogWriterWorker::LogWriterWorker(QObject* parent)
    : QObject(parent)
{
    connect(this, &LogWriterWorker::fileLoggingEnabledChanged, this, &LogWriterWorker::flushToFile,
            Qt::QueuedConnection);
}

void LogWriterWorker::writeLogLine(const QString& line)
{
    while (m_lines.size() >= MaxBufferedLines) {
        m_lines.pop_front();
    }
    m_lines.push_back(line);
    flushToFile();
}

void LogWriterWorker::flushToFile()
{
    if (!m_fileLoggingEnabled.load()) {
        return;
    }
    const QString path = logFilePath();
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        return; // kept buffered; the next line retries
    }
    while (!m_lines.empty()) {
        file.write(m_lines.front().toUtf8());
        file.write("\n", 1);
        m_lines.pop_front();
    }
    file.close();
}

void LogWriterWorker::setFileLoggingEnabled(bool newValue)
{
    bool expected = !newValue;
    if (!m_fileLoggingEnabled.compare_exchange_strong(expected, newValue)) {
        return;
    }
    Q_EMIT fileLoggingEnabledChanged(newValue);
    qCDebug(_logger_orlamo_core_LogWriter) << "File logging enabled:" << newValue;
}

void LogWriterWorker::setFileLoggingDirectory(const QUrl& directoryPath)
{
    {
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
