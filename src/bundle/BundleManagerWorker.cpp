#include "bundle/BundleManagerWorker.h"

#include "bundle/ArchivePacker.h"
#include "exception/OrlamoRuntimeError.h"
#include "util/DirectoryTree.h"
#include "util/QUrlUtils.h"

#include <QDir>
#include <QLoggingCategory>

#include <exception>

namespace orlamo
{

// The worker reports under its manager's name: that is where its failures are looked for.
Q_LOGGING_CATEGORY(_logger_orlamo_bundle_BundleManagerWorker, "orlamo.bundle.BundleManager")

namespace bundle
{

namespace
{

QString describe(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

BundleManagerWorker::BundleManagerWorker()
    : QObject(nullptr)
{
    // Removed by the destructor, which copes with whatever paths a bundle left in it.
    m_temporaryDirectory.setAutoRemove(false);
    if (!m_temporaryDirectory.isValid()) {
        // Bundles then fail to open: their folder would be relative to the current directory.
        qCCritical(_logger_orlamo_bundle_BundleManagerWorker)
            << "Unable to create temporary directory for bundles:" << m_temporaryDirectory.errorString();
    }
}

BundleManagerWorker::~BundleManagerWorker()
{
    if (m_temporaryDirectory.isValid() && !util::DirectoryTree::remove(m_temporaryDirectory.path())) {
        qCWarning(_logger_orlamo_bundle_BundleManagerWorker)
            << "Unable to remove the temporary directory of bundles:" << m_temporaryDirectory.path();
    }
}

const QPointer<BundleInstance>& BundleManagerWorker::bundle() const
{
    return m_bundle;
}

std::stop_token BundleManagerWorker::beginJob(std::optional<std::stop_source>& source)
{
    const std::lock_guard lock(m_stopLock);
    source.emplace();
    if (m_cancelledForGood) {
        source->request_stop();
    }
    return source->get_token();
}

bool BundleManagerWorker::endJob(std::optional<std::stop_source>& source)
{
    const std::lock_guard lock(m_stopLock);
    const bool stopped = source && source->stop_requested();
    source.reset();
    return stopped;
}

void BundleManagerWorker::requestStop(std::optional<std::stop_source>& source)
{
    const std::lock_guard lock(m_stopLock);
    if (source) {
        source->request_stop();
    }
}

void BundleManagerWorker::cancelOpen()
{
    requestStop(m_openStopSource);
}

void BundleManagerWorker::cancelSave()
{
    requestStop(m_saveStopSource);
}

void BundleManagerWorker::cancelAll()
{
    const std::lock_guard lock(m_stopLock);
    m_cancelledForGood = true;
    for (std::optional<std::stop_source>* source : {&m_openStopSource, &m_saveStopSource}) {
        if (*source) {
            (*source)->request_stop();
        }
    }
}

void BundleManagerWorker::reportProgress(qint64 done, qint64 total, Clock::time_point start,
                                         void (BundleManagerWorker::*signal)(double, qlonglong, qlonglong,
                                                                             std::chrono::milliseconds))
{
    if (total < 1) {
        Q_EMIT(this->*signal)(0.0, 0, 0, std::chrono::milliseconds(0));
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    Q_EMIT(this->*signal)(static_cast<double>(done) / static_cast<double>(total), done, total, elapsed);
}

void BundleManagerWorker::onOpenProgress(qint64 done, qint64 total)
{
    reportProgress(done, total, m_openStart, &BundleManagerWorker::bundleOpenProgress);
}

void BundleManagerWorker::onSaveProgress(qint64 done, qint64 total)
{
    reportProgress(done, total, m_saveStart, &BundleManagerWorker::bundleSaveProgress);
}

void BundleManagerWorker::openBundle(const QUrl& bundlePath, const QString& workingDirectory)
{
    const util::QUrlUtils::ThreadWorkingDirectory resolveAgainst(workingDirectory);
    m_openStart = Clock::now();
    closeBundle();

    const std::stop_token stopToken = beginJob(m_openStopSource);
    Q_EMIT bundleOpening(true);
    qCDebug(_logger_orlamo_bundle_BundleManagerWorker)
        << "Opening bundle:" << util::QUrlUtils::toFriendlyString(bundlePath);

    if (stopToken.stop_requested()) {
        // Cancelled before it began: not even the folder of an earlier bundle is touched.
        Q_EMIT bundleOpening(false);
        endJob(m_openStopSource);
        Q_EMIT bundleOpenCancelled();
        qCDebug(_logger_orlamo_bundle_BundleManagerWorker) << "Bundle open cancelled.";
        return;
    }

    QString failure;
    try {
        m_bundle = new BundleInstance(this, bundlePath, QDir(m_temporaryDirectory.path()));
        m_bundle->unpack(stopToken, [this](qint64 done, qint64 total) { onOpenProgress(done, total); });
    } catch (const exception::OrlamoRuntimeError& error) {
        failure = describe(error);
    } catch (const std::exception& error) {
        // Nothing may leave a slot that the event loop calls.
        failure = describe(error);
    }

    if (!failure.isNull()) {
        qCCritical(_logger_orlamo_bundle_BundleManagerWorker) << failure.toUtf8().constData();
        Q_EMIT bundleError(bundlePath, nullptr, failure);
        Q_EMIT bundleOpening(false);
        if (endJob(m_openStopSource)) {
            Q_EMIT bundleOpenCancelled();
            qCDebug(_logger_orlamo_bundle_BundleManagerWorker) << "Bundle open cancelled.";
        }
        closeBundle();
        return;
    }

    Q_EMIT bundleOpening(false);
    if (!endJob(m_openStopSource)) {
        Q_EMIT bundleChanged(m_bundle.data());
        return;
    }
    Q_EMIT bundleOpenCancelled();
    closeBundle();
    qCDebug(_logger_orlamo_bundle_BundleManagerWorker) << "Bundle open cancelled.";
}

void BundleManagerWorker::saveBundle(const QUrl& bundlePath, const session::Session& session,
                                     const QString& workingDirectory)
{
    const util::QUrlUtils::ThreadWorkingDirectory resolveAgainst(workingDirectory);
    m_saveStart = Clock::now();
    const std::stop_token stopToken = beginJob(m_saveStopSource);
    Q_EMIT bundleSaving(true);
    qCDebug(_logger_orlamo_bundle_BundleManagerWorker)
        << "Saving bundle:" << util::QUrlUtils::toFriendlyString(bundlePath);

    bool written = false;
    QString failure;
    try {
        // Destroyed before anything is reported: an unfinished bundle is only a temporary file,
        // which goes with the packer. The target is never removed.
        ArchivePacker packer(bundlePath);
        packer.setProgressCallback([this](qint64 done, qint64 total) { onSaveProgress(done, total); });
        written = packer.pack(session, stopToken);
    } catch (const exception::OrlamoRuntimeError& error) {
        failure = describe(error);
    } catch (const std::exception& error) {
        failure = describe(error);
    }

    if (!failure.isNull()) {
        qCCritical(_logger_orlamo_bundle_BundleManagerWorker) << failure.toUtf8().constData();
        Q_EMIT bundleError(bundlePath, nullptr, failure);
        Q_EMIT bundleSaving(false);
        if (endJob(m_saveStopSource)) {
            Q_EMIT bundleSaveCancelled();
            qCDebug(_logger_orlamo_bundle_BundleManagerWorker) << "Bundle save cancelled.";
        }
        return;
    }

    Q_EMIT bundleSaving(false);
    endJob(m_saveStopSource);
    // A cancel that comes after the bundle was put in place is too late: it is saved.
    if (written) {
        Q_EMIT bundleSaved(bundlePath);
        return;
    }
    Q_EMIT bundleSaveCancelled();
    qCDebug(_logger_orlamo_bundle_BundleManagerWorker) << "Bundle save cancelled.";
}

void BundleManagerWorker::closeBundle()
{
    if (m_bundle.isNull()) {
        return;
    }
    qCDebug(_logger_orlamo_bundle_BundleManagerWorker) << "Closing bundle:" << m_bundle->bundleFile();
    // Not deleted here: the GUI thread may still be handling an earlier report that carries this
    // pointer. A closed instance stays with the worker, as its files do, until the worker goes.
    m_bundle = nullptr;
    Q_EMIT bundleChanged(nullptr);
}

} // namespace bundle
} // namespace orlamo
