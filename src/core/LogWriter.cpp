/*
 * Stands between the threads that log and a worker that writes the log file in a thread of its
 * own. Lines go straight into the worker's buffer through an atomic pointer, while settings travel
 * as queued signals and take effect later. shutdown() clears the pointer, then lets the worker
 * flush and end its thread; the destructor joins that thread unless shutdown() gave up on it.
 */
#include "core/LogWriter.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <vector>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_core_LogWriter, "orlamo.core.LogWriter")

LogWriter::LogWriter(QObject* parent)
    : QObject(parent)
    , m_thread(std::make_unique<QThread>())
    , m_worker(new LogWriterWorker(nullptr))
    , m_lineSink(m_worker.data())
{
    m_thread->setObjectName(QStringLiteral("LogWriterWorker"));
    // The worker was made without a parent because Qt refuses to move an object that has one.
    m_worker->moveToThread(m_thread.get());

    // Deletes the worker as its thread ends, which also clears the QPointer that the getters test.
    connect(m_thread.get(), &QThread::finished, m_worker.data(), &QObject::deleteLater);
    connect(this, &LogWriter::fileLoggingEnabledChanged, m_worker.data(), &LogWriterWorker::setFileLoggingEnabled,
            Qt::QueuedConnection);
    connect(this, &LogWriter::fileLoggingDirectoryChanged, m_worker.data(),
            &LogWriterWorker::setFileLoggingDirectory, Qt::QueuedConnection);
    connect(m_worker.data(), &LogWriterWorker::logFileChanged, this, &LogWriter::logFileChanged,
            Qt::QueuedConnection);

    m_thread->start(QThread::InheritPriority);
}

LogWriter::~LogWriter()
{
    if (m_threadAbandoned) {
        // Still stuck: never waited for and never destroyed (destroying a running thread aborts
        // the process), only kept reachable; the process's end takes it.
        static auto* abandoned = new std::vector<std::unique_ptr<QThread>>();
        abandoned->push_back(std::move(m_thread));
        return;
    }
    m_lineSink.store(nullptr);
    m_thread->quit();
    m_thread->wait();
}

bool LogWriter::shutdown(std::chrono::milliseconds timeout)
{
    if (m_threadAbandoned) {
        return false;
    }
    // Lines that come later have no file to go to; the worker goes with the thread.
    m_lineSink.store(nullptr);
    // Also the way out for a repeated call after a shutdown that succeeded.
    if (!m_thread->isRunning()) {
        return true;
    }
    if (m_worker) {
        // Queued behind every flush already asked for, so no buffered line is lost.
        LogWriterWorker* worker = m_worker.data();
        QMetaObject::invokeMethod(
            worker,
            [worker] {
                worker->flushToFile();
                // Called in the worker's thread after the flush, so the event loop cannot end
                // before the write is done.
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    } else {
        m_thread->quit();
    }
    if (m_thread->wait(QDeadlineTimer(timeout))) {
        return true;
    }
    // Tells the destructor and later calls not to wait for this thread again.
    m_threadAbandoned = true;
    return false;
}

std::size_t LogWriter::bufferedLineCount() const
{
    const LogWriterWorker* sink = m_lineSink.load();
    return sink != nullptr ? sink->bufferedLineCount() : 0;
}

const QPointer<LogWriterWorker>& LogWriter::worker() const
{
    return m_worker;
}

void LogWriter::logLine(const QString& line)
{
    Q_EMIT lineLogged(line);
    if (LogWriterWorker* sink = m_lineSink.load()) {
        sink->queueLine(line);
    }
}

void LogWriter::setFileLoggingEnabled(bool newValue)
{
    // Only a request: fileLoggingEnabled() returns the old value until the worker has handled the
    // queued signal.
    Q_EMIT fileLoggingEnabledChanged(newValue);
}

void LogWriter::setFileLoggingDirectory(const QUrl& directoryPath)
{
    Q_EMIT fileLoggingDirectoryChanged(directoryPath);
}

QString LogWriter::logFilePath() const
{
    // The getters call the worker directly from the caller's thread, so the state they read there
    // must stay behind its mutex or atomic.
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
