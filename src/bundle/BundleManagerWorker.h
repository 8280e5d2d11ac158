#pragma once

#include "bundle/BundleInstance.h"
#include "data/session/Session.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <mutex>
#include <optional>
#include <stop_token>

namespace orlamo::bundle
{

// Runs the bundle jobs on the bundle thread, one after another: open (extract) a bundle, save
// (pack) one, close the open one. Owns the temporary folder every opened bundle is extracted
// into; it goes with the worker.
class BundleManagerWorker : public QObject
{
    Q_OBJECT

public:
    BundleManagerWorker();
    ~BundleManagerWorker() override;

    // Called from any thread. A request reaches only the job of its kind that runs at that
    // moment; with none running it does nothing.
    void cancelOpen();
    void cancelSave();
    // Called from any thread when the program ends: stops the job that runs, and every job that
    // starts later stops at once.
    void cancelAll();

    // Called on the bundle thread by the unpacker and the packer.
    void onOpenProgress(qint64 done, qint64 total);
    void onSaveProgress(qint64 done, qint64 total);

    const QPointer<BundleInstance>& bundle() const;

public Q_SLOTS:
    // Each job brings a copy of the working directory its relative paths resolve against.
    void saveBundle(const QUrl& bundlePath, const orlamo::session::Session& session, const QString& workingDirectory);
    void openBundle(const QUrl& bundlePath, const QString& workingDirectory);
    void closeBundle();

Q_SIGNALS:
    void bundleOpening(bool isOpening);
    void bundleSaving(bool isSaving);
    void bundleChanged(orlamo::bundle::BundleInstance* bundle);
    void bundleSaved(const QUrl& bundlePath);
    void bundleError(const QUrl& bundlePath, orlamo::bundle::BundleInstance* bundle, const QString& errorMessage);
    void bundleSaveCancelled();
    void bundleOpenCancelled();
    void bundleSaveProgress(double progress, qlonglong currentPos, qlonglong total, std::chrono::milliseconds elapsed);
    void bundleOpenProgress(double progress, qlonglong currentPos, qlonglong total, std::chrono::milliseconds elapsed);

private:
    using Clock = std::chrono::steady_clock;

    // A stop source exists only while a job of its kind runs, so that a late request cannot
    // end the next job. beginJob makes a fresh one; endJob drops it and tells whether a stop
    // was requested.
    std::stop_token beginJob(std::optional<std::stop_source>& source);
    bool endJob(std::optional<std::stop_source>& source);
    void requestStop(std::optional<std::stop_source>& source);

    void reportProgress(qint64 done, qint64 total, Clock::time_point start,
                        void (BundleManagerWorker::*signal)(double, qlonglong, qlonglong, std::chrono::milliseconds));

    QTemporaryDir m_temporaryDirectory;
    QPointer<BundleInstance> m_bundle;
    std::optional<std::stop_source> m_saveStopSource;
    std::optional<std::stop_source> m_openStopSource;
    Clock::time_point m_saveStart;
    Clock::time_point m_openStart;
    std::mutex m_stopLock;
    bool m_cancelledForGood = false;
};

} // namespace orlamo::bundle
