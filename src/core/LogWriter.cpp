#include "core/LogWriter.h"

#include <QLoggingCategory>
#include <QMetaObject>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_core_LogWriter, "orlamo.core.LogWriter")

LogWriter::LogWriter(QObject* parent)
    : QObject(parent)
    , m_worker(new LogWriterWorker(nullptr))
{
    m_thread.setObjectName(QStringLiteral("LogWriterWorker"));
    m_worker->moveToThread(&m_thread);

    connect(&m_thread, &QThread::finished, m_worker.data(), &QObject::deleteLater);
    connect(this, &LogWriter::lineLogged, m_worker.data(), &LogWriterWorker::writeLogLine, Qt::QueuedConnection);
    connect(this, &LogWriter::fileLoggingEnabledChanged, m_worker.data(), &LogWriterWorker::setFileLoggingEnabled,
            Qt::QueuedConnection);
    connect(this, &LogWriter::fileLoggingDirectoryChanged, m_worker.data(),
            &LogWriterWorker::setFileLoggingDirectory, Qt::QueuedConnection);
    connect(m_worker.data(), &LogWriterWorker::logFileChanged, this, &LogWriter::logFileChanged,
            Qt::QueuedConnection);

    m_thread.start(QThread::InheritPriority);
}

LogWriter::~LogWriter()
{
    m_thread.quit();
    m_thread.wait();
}

bool LogWriter::shutdown(std::chrono::milliseconds timeout)
{
    if (!m_thread.isRunning()) {
        return true;
    }
    if (m_worker) {
        // Queued behind every line already handed over, so none is lost.
        LogWriterWorker* worker = m_worker.data();
        QMetaObject::invokeMethod(
            worker,
            [worker] {
                worker->flushToFile();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    } else {
        m_thread.quit();
    }
    return m_thread.wait(QDeadlineTimer(timeout));
}

void LogWriter::logLine(const QString& line)
{
    Q_EMIT lineLogged(line);
}

void LogWriter::setFileLoggingEnabled(bool newValue)
{
    Q_EMIT fileLoggingEnabledChanged(newValue);
}

void LogWriter::setFileLoggingDirectory(const QUrl& directoryPath)
{
    Q_EMIT fileLoggingDirectoryChanged(directoryPath);
}

QString LogWriter::logFilePath() const
{
    return m_worker ? m_worker->logFilePath() : QString();
}

bool LogWriter::fileLoggingEnabled() const
{
    return m_worker ? m_worker->fileLoggingEnabled() : false;
}

QUrl LogWriter::fileLoggingDirectory() const
{
    return m_worker ? m_worker->fileLoggingDirectory() : QUrl();
}

} // namespace orlamo
