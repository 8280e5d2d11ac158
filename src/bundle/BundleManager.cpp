/*
 * Fronts a worker object that opens, saves and closes bundles on a thread of its own. Requests go
 * out as signals queued to the worker, and its results, progress and busy flags come back as
 * queued signals that update the state kept here, so that state changes only on this object's
 * thread. Cancelling is the exception: it calls the worker directly. Opening and saving share one
 * set of progress values, which is cleared when either ends.
 */
#include "bundle/BundleManager.h"

#include "data/state/MakeQPointer.h"
#include "core/Orlamo.h"

#include <QDir>
#include <QLoggingCategory>

#include <cmath>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_bundle_BundleManager, "orlamo.bundle.BundleManager")

namespace bundle
{

namespace
{

// Whole seconds with their unit, written without quotes by the debug stream.
QByteArray wholeSeconds(std::chrono::milliseconds elapsed)
{
    // The cast drops the fraction: 1999 ms is written as 1s.
    return QByteArray::number(static_cast<qlonglong>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()))
           + 's';
}

} // namespace

BundleManager::BundleManager(QObject* parent)
    : QObject(parent)
    , m_worker(makeQPointer<BundleManagerWorker>())
{
    m_thread.setObjectName(QStringLiteral("BundleManagerWorker"));
    // From here on, slots reached through queued connections run in m_thread's event loop, not in
    // the thread that made the worker.
    m_worker->moveToThread(&m_thread);

    BundleManagerWorker* worker = m_worker.data();
    // Deferred deletions are still carried out as a thread finishes, so the worker normally goes
    // in its own thread, after its last slot has returned.
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);

    // Queued requests return to the caller at once and run one after another in the order made. Qt
    // copies their arguments into the event, so the caller's own objects need not outlive the
    // call.
    connect(this, &BundleManager::openingBundle, worker, &BundleManagerWorker::openBundle, Qt::QueuedConnection);
    connect(this, &BundleManager::savingBundle, worker, &BundleManagerWorker::saveBundle, Qt::QueuedConnection);
    connect(this, &BundleManager::closingBundle, worker, &BundleManagerWorker::closeBundle, Qt::QueuedConnection);

    // Queued signals sent from one thread arrive in the order sent, so progress sent before a
    // job's end flag cannot turn up after the reset that the flag causes.
    connect(worker, &BundleManagerWorker::bundleChanged, this, &BundleManager::onWorkerBundleChanged,
            Qt::QueuedConnection);
    connect(worker, &BundleManagerWorker::bundleSaved, this, &BundleManager::bundleSaved, Qt::QueuedConnection);
    connect(worker, &BundleManagerWorker::bundleError, this, &BundleManager::bundleError, Qt::QueuedConnection);
    connect(worker, &BundleManagerWorker::bundleSaveCancelled, this, &BundleManager::bundleSaveCancelled,
            Qt::QueuedConnection);
    connect(worker, &BundleManagerWorker::bundleOpenCancelled, this, &BundleManager::bundleOpenCancelled,
            Qt::QueuedConnection);
    connect(worker, &BundleManagerWorker::bundleSaveProgress, this, &BundleManager::onBundleSaveProgress,
            Qt::QueuedConnection);
    connect(worker, &BundleManagerWorker::bundleOpenProgress, this, &BundleManager::onBundleOpenProgress,
            Qt::QueuedConnection);
    connect(worker, &BundleManagerWorker::bundleOpening, this, &BundleManager::setOpenInProgress,
            Qt::QueuedConnection);
    connect(worker, &BundleManagerWorker::bundleSaving, this, &BundleManager::setSaveInProgress,
            Qt::QueuedConnection);

    if (Orlamo* app = Orlamo::instance()) {
        app->connectToBundleManager(this);
    }
    // The program is quitting: nothing is waited for, so what runs is cancelled at once.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &BundleManager::cancelAll);
    // Started once everything is connected, so nothing the worker's event loop runs can signal
    // before there is a receiver for it.
    m_thread.start(QThread::InheritPriority);
}

BundleManager::~BundleManager()
{
    // A job under way stops at its next check instead of running to its end; a bundle being
    // saved leaves nothing under its name.
    cancelAll();
    // The event loop sees quit() only after the running slot returns. The cancelling therefore has
    // to come first, or wait() would last as long as the whole job.
    m_thread.requestInterruption();
    m_thread.quit();
    // After this no other thread uses the worker. If the finished signal already had it deleted,
    // the QPointer reads null and the delete below does nothing.
    m_thread.wait();
    // At the program's end the engine, and so this manager, goes after the application object;
    // the ended thread then no longer delivers its last deferred deletion. Its work is done, so
    // the worker, and with it the folder of extracted bundles, goes here.
    delete m_worker.data();
}

BundleInstance* BundleManager::bundle() const
{
    return m_bundle.data();
}

bool BundleManager::openInProgress() const
{
    return m_openInProgress;
}

bool BundleManager::saveInProgress() const
{
    return m_saveInProgress;
}

double BundleManager::progress() const
{
    return m_progress;
}

qlonglong BundleManager::currentPos() const
{
    return m_currentPos;
}

qlonglong BundleManager::total() const
{
    return m_total;
}

qlonglong BundleManager::elapsed() const
{
    // In milliseconds, unlike the whole seconds in the debug output.
    return static_cast<qlonglong>(m_elapsed.count());
}

const QPointer<BundleManagerWorker>& BundleManager::worker() const
{
    return m_worker;
}

QString BundleManager::currentWorkingDirectory()
{
    // Looked up when the request is made, on the caller's thread, so a job that waits in the queue
    // keeps the folder that was current at that moment.
    const Orlamo* app = Orlamo::instance();
    return app != nullptr ? app->workingDirectory() : QDir::currentPath();
}

void BundleManager::saveBundle(const QUrl& bundlePath, const session::Session& session)
{
    Q_EMIT savingBundle(bundlePath, session, currentWorkingDirectory());
}

void BundleManager::openBundle(const QUrl& bundlePath)
{
    Q_EMIT openingBundle(bundlePath, currentWorkingDirectory());
}

void BundleManager::closeBundle()
{
    Q_EMIT closingBundle();
}

void BundleManager::cancelSave()
{
    // Safe from this thread: the worker guards its stop sources.
    if (BundleManagerWorker* worker = m_worker.data()) {
        // Called directly because a queued call would wait behind the very job it is meant to
        // stop.
        worker->cancelSave();
    }
}

void BundleManager::cancelAll()
{
    // May run twice, on quitting and again from the destructor; the pointer is null once the
    // worker is gone.
    if (BundleManagerWorker* worker = m_worker.data()) {
        worker->cancelAll();
    }
}

void BundleManager::cancelOpen()
{
    if (BundleManagerWorker* worker = m_worker.data()) {
        worker->cancelOpen();
    }
}

void BundleManager::onWorkerBundleChanged(BundleInstance* bundle)
{
    // Stored before the signal, so a handler that calls bundle() already gets the new one.
    m_bundle = bundle;
    Q_EMIT bundleChanged(bundle);
}

void BundleManager::onBundleSaveProgress(double progress, qlonglong currentPos, qlonglong total,
                                         std::chrono::milliseconds elapsed)
{
    qCDebug(_logger_orlamo_bundle_BundleManager) << "Save progress:" << progress << "(" << currentPos << "/" << total
                                                 << ") in" << wholeSeconds(elapsed).constData();
    // Each setter signals on its own, so a direct handler of progressChanged still reads the
    // previous position, total and elapsed time.
    setProgress(progress);
    setCurrentPos(currentPos);
    setTotal(total);
    setElapsed(elapsed);
}

void BundleManager::onBundleOpenProgress(double progress, qlonglong currentPos, qlonglong total,
                                         std::chrono::milliseconds elapsed)
{
    qCDebug(_logger_orlamo_bundle_BundleManager) << "Open progress:" << progress << "(" << currentPos << "/" << total
                                                 << ") in" << wholeSeconds(elapsed).constData();
    setProgress(progress);
    setCurrentPos(currentPos);
    setTotal(total);
    setElapsed(elapsed);
}

void BundleManager::setOpenInProgress(bool newOpenInProgress)
{
    if (m_openInProgress == newOpenInProgress) {
        return;
    }
    m_openInProgress = newOpenInProgress;
    // Signalled before the reset, so direct handlers of the end of an opening can still read its
    // last progress values.
    Q_EMIT openInProgressChanged(m_openInProgress);
    // Only the end clears the values; a start needs no reset, as they begin cleared or were
    // cleared by the job before.
    if (!m_openInProgress) {
        resetProgress();
    }
}

void BundleManager::setSaveInProgress(bool newSaveInProgress)
{
    if (m_saveInProgress == newSaveInProgress) {
        return;
    }
    m_saveInProgress = newSaveInProgress;
    Q_EMIT saveInProgressChanged(m_saveInProgress);
    if (!m_saveInProgress) {
        resetProgress();
    }
}

void BundleManager::resetProgress()
{
    setProgress(0.0);
    setCurrentPos(0);
    setTotal(0);
    setElapsed(std::chrono::milliseconds(0));
}

void BundleManager::setProgress(double newProgress)
{
    // An exact comparison, so even the smallest step is signalled. NaN never counts as unchanged:
    // setting it twice signals twice.
    if (!std::isnan(newProgress) && !std::isnan(m_progress) && newProgress == m_progress) {
        return;
    }
    m_progress = newProgress;
    Q_EMIT progressChanged(m_progress);
}

void BundleManager::setCurrentPos(qlonglong newCurrentPos)
{
    if (m_currentPos == newCurrentPos) {
        return;
    }
    m_currentPos = newCurrentPos;
    Q_EMIT currentPosChanged(m_currentPos);
}

void BundleManager::setTotal(qlonglong newTotal)
{
    if (m_total == newTotal) {
        return;
    }
    m_total = newTotal;
    Q_EMIT totalChanged(m_total);
}

void BundleManager::setElapsed(std::chrono::milliseconds newElapsed)
{
    // Compared in milliseconds: going from 1200 to 1700 signals a change, though the log shows 1s
    // for both.
    if (m_elapsed == newElapsed) {
        return;
    }
    m_elapsed = newElapsed;
    Q_EMIT elapsedChanged(static_cast<qlonglong>(m_elapsed.count()));
}

} // namespace bundle
} // namespace orlamo
