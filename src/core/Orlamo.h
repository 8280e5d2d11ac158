#pragma once

#include "core/EnvironmentHandler.h"
#include "core/StringUtil.h"
#include "data/session/Session.h"
#include "loaders/Loaders.h"
#include "core/LogWriter.h"

#include <QApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <optional>
#include <random>

namespace orlamo
{

namespace bundle
{
class BundleInstance;
class BundleManager;
}

namespace state
{
class OrlamoState;
}

// The application object: owns the log writer and the QML engine and runs start-up.
class Orlamo : public QApplication
{
    Q_OBJECT

public:
    enum class State : int
    {
        Constructed = 0,
        PreInit = 1,
        Initializing = 2,
        PreRun = 3,
        Running = 4,
        Exiting = 5,
    };
    Q_ENUM(State)

    inline static const QString SessionExtension = StringUtil::safeStaticString("orlamo");
    inline static const QString BundleExtension = StringUtil::safeStaticString("orbundle");

    Orlamo(int& argc, char** argv);
    ~Orlamo() override;

    static Orlamo* instance();
    static void setEnvironmentDefaults();
    static void registerMetaTypes();

    session::Session& session();
    const std::optional<QUrl>& sessionFile() const;
    const QString& workingDirectory() const;
    // Lets tests resolve paths against a chosen folder; the session road sets it from the session file.
    void setWorkingDirectory(const QString& directory);
    const QPointer<bundle::BundleInstance>& bundle() const;
    std::mt19937_64& rng();
    LogWriter* logWriter();
    Loaders& fileLoaders();
    Loaders& resourceLoaders();

    // Wires the application state's session requests to the slots here and the session road's
    // signals to the state, all queued, so that each side acts in a later event.
    void connectToState(const state::OrlamoState* state) const;

    State getState() const;
    void setState(State newState);
    bool setState(State expected, State newState);

    virtual int start();
    virtual void init();
    virtual void preRun();
    virtual int run();

    // Stops what outlives the event loop in order: handler first, then the log thread.
    bool shutdown(std::chrono::milliseconds timeout);

    bool event(QEvent* event) override;

    // Called by the bundle manager's constructor. A bundle asked for before any manager existed
    // (one named on the command line) is handed to the new manager here.
    void connectToBundleManager(bundle::BundleManager* bundleManager) const;

public Q_SLOTS:
    void setSessionFile(const std::optional<QUrl>& sessionFilePath);
    void setSession(const orlamo::session::Session& session);
    void setBundle(orlamo::bundle::BundleInstance* bundle);
    void newSession();
    void openSession(const QUrl& sessionFilePath);
    void saveSession();
    void saveSessionAs(const QUrl& sessionFilePath);
    void exportSessionBundleAs(const QUrl& sessionFilePath);
    void onBeforeExit();
    void onEngineObjectCreationFailed(const QUrl& url);
    void configureRNG(const orlamo::session::Session& session);
    void writeSavedSession();
    void writeExportedBundle(const QUrl& bundlePath);

Q_SIGNALS:
    void beforeSaveSession(orlamo::session::Session* session);
    void beforeExportSessionBundleAs(const QUrl& bundlePath, orlamo::session::Session* session);
    void writingSessionBundleAs(const QUrl& bundlePath, const orlamo::session::Session& session);
    void sessionFileChanged(const std::optional<QUrl>& sessionFilePath);
    void sessionChanged(const orlamo::session::Session& newSession);
    void bundleChanged(orlamo::bundle::BundleInstance* bundle);
    void bundleOpening(const QUrl& bundleFilePath);
    void bundleClosing();
    void workingDirectoryChanged(const QString& workingDirectory);

private:
    friend class OrlamoBooter;

    void processCommandLineArgs();
    void setSessionFileWithoutClearingBundle(const std::optional<QUrl>& file);
    // Reads and checks a session document without touching the current session.
    session::Session readSessionFile(const QUrl& file);
    // The open road without its last catch: at start-up a failure ends the run.
    void openSessionOrThrow(const QUrl& sessionFilePath);
    void closeBundle();

    inline static QPointer<Orlamo> singletonInstance;
    inline static std::optional<EnvironmentHandler> environmentHandler;

    std::atomic<int> m_state{static_cast<int>(State::Constructed)};
    std::optional<QUrl> m_sessionFile;
    QString m_workingDirectory;
    session::Session m_session;
    QPointer<bundle::BundleInstance> m_bundle;
    std::mt19937_64 m_rng;
    LogWriter m_logWriter;
    QQmlApplicationEngine* m_engine = nullptr;
    Loaders m_resourceLoaders;
    Loaders m_fileLoaders;
    // The manager that bundle requests reach, and a bundle request that came before it existed.
    mutable QPointer<bundle::BundleManager> m_bundleManager;
    mutable std::optional<QUrl> m_pendingBundle;
};

} // namespace orlamo
