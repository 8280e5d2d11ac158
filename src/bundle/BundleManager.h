#pragma once

#include "bundle/BundleInstance.h"
#include "bundle/BundleManagerWorker.h"
#include "data/session/Session.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace orlamo::bundle
{

// The GUI thread's face of the bundle jobs: hands requests to the worker on its own thread,
// relays the outcomes and keeps the progress the dashboard's dialogs show.
class BundleManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(orlamo::bundle::BundleInstance* bundle READ bundle NOTIFY bundleChanged)
    Q_PROPERTY(bool openInProgress READ openInProgress NOTIFY openInProgressChanged)
    Q_PROPERTY(bool saveInProgress READ saveInProgress NOTIFY saveInProgressChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(qlonglong currentPos READ currentPos NOTIFY currentPosChanged)
    Q_PROPERTY(qlonglong total READ total NOTIFY totalChanged)
    Q_PROPERTY(qlonglong elapsed READ elapsed NOTIFY elapsedChanged)

public:
    explicit BundleManager(QObject* parent = nullptr);
    // Cancels every job, then waits for the worker thread, which the cancelled job leaves soon.
    ~BundleManager() override;

    BundleInstance* bundle() const;
    bool openInProgress() const;
    bool saveInProgress() const;
    double progress() const;
    qlonglong currentPos() const;
    qlonglong total() const;
    qlonglong elapsed() const;

    // The job object on the bundle thread; null once it is gone.
    const QPointer<BundleManagerWorker>& worker() const;

    // At the program's end: the job that runs and every one still waiting stop at once.
    void cancelAll();

public Q_SLOTS:
    void saveBundle(const QUrl& bundlePath, const orlamo::session::Session& session);
    void openBundle(const QUrl& bundlePath);
    void closeBundle();
    void cancelSave();
    void cancelOpen();
    void onBundleSaveProgress(double progress, qlonglong currentPos, qlonglong total,
                              std::chrono::milliseconds elapsed);
    void onBundleOpenProgress(double progress, qlonglong currentPos, qlonglong total,
                              std::chrono::milliseconds elapsed);
    void setOpenInProgress(bool newOpenInProgress);
    void setSaveInProgress(bool newSaveInProgress);
    void setProgress(double newProgress);
    void setCurrentPos(qlonglong newCurrentPos);
    void setTotal(qlonglong newTotal);
    void setElapsed(std::chrono::milliseconds newElapsed);

Q_SIGNALS:
    // To the worker; each job carries the working directory of the moment it was asked for.
    void savingBundle(const QUrl& bundlePath, const orlamo::session::Session& session, const QString& workingDirectory);
    void openingBundle(const QUrl& bundlePath, const QString& workingDirectory);
    void closingBundle();
    void bundleChanged(orlamo::bundle::BundleInstance* bundle);
    void bundleSaved(const QUrl& bundlePath);
    void bundleError(const QUrl& bundlePath, orlamo::bundle::BundleInstance* bundle, const QString& errorMessage);
    void bundleSaveCancelled();
    void bundleOpenCancelled();
    void openInProgressChanged(bool newOpenInProgress);
    void saveInProgressChanged(bool newSaveInProgress);
    void progressChanged(double newProgress);
    void currentPosChanged(qlonglong newCurrentPos);
    void totalChanged(qlonglong newTotal);
    void elapsedChanged(qlonglong newElapsed);

private:
    void onWorkerBundleChanged(orlamo::bundle::BundleInstance* bundle);
    void resetProgress();
    static QString currentWorkingDirectory();

    QThread m_thread;
    QPointer<BundleManagerWorker> m_worker;
    bool m_openInProgress = false;
    bool m_saveInProgress = false;
    double m_progress = 0.0;
    qlonglong m_currentPos = 0;
    qlonglong m_total = 0;
    std::chrono::milliseconds m_elapsed{0};
    QPointer<BundleInstance> m_bundle;
};

} // namespace orlamo::bundle
