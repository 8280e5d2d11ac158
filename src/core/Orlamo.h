#pragma once

#include "core/EnvironmentHandler.h"
#include "core/StringUtil.h"
#include "core/LogWriter.h"

#include <QApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlFileSelector>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <random>

namespace orlamo
{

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

    const QString& workingDirectory() const;
    void setWorkingDirectory(const QString& directory);
    std::mt19937_64& rng();
    LogWriter* logWriter();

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

public Q_SLOTS:
    void onBeforeExit();
    void onEngineObjectCreationFailed(const QUrl& url);

Q_SIGNALS:
    void workingDirectoryChanged(const QString& workingDirectory);

private:
    friend class OrlamoBooter;

    void processCommandLineArgs();

    inline static QPointer<Orlamo> singletonInstance;
    inline static std::optional<EnvironmentHandler> environmentHandler;

    std::atomic<int> m_state{static_cast<int>(State::Constructed)};
    // Session record, session file and open bundle join here with the session-file road.
    QString m_workingDirectory;
    std::mt19937_64 m_rng;
    LogWriter m_logWriter;
    QQmlApplicationEngine* m_engine = nullptr;
    std::unique_ptr<QQmlFileSelector> m_fileSelector;
    // The resource and file loader sets join here with the media intake.
};

} // namespace orlamo
