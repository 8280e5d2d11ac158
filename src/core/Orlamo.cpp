#include "core/Orlamo.h"

#include "core/Build.h"
#include "core/LogHandler.h"
#include "data/session/Session.h"
#include "exception/ConfigurationError.h"
#include "exception/OrlamoException.h"
#include "exception/OrlamoRuntimeError.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileOpenEvent>
#include <QIcon>
#include <QLoggingCategory>
#include <QStyleHints>

#include <chrono>

namespace orlamo
{

Q_LOGGING_CATEGORY(_logger_orlamo_core_Orlamo, "orlamo.core.Orlamo")

namespace
{

std::uint_fast64_t randomSeed()
{
    std::random_device device("default");
    return device();
}

} // namespace

Orlamo::Orlamo(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_workingDirectory(QDir::currentPath())
    , m_rng(randomSeed())
    , m_logWriter(nullptr)
    , m_engine(new QQmlApplicationEngine(this))
    , m_fileSelector(std::make_unique<QQmlFileSelector>(m_engine))
{
    // Qt 6.4 does not search the resource root of compiled-in modules by itself.
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));

    connect(this, &QCoreApplication::aboutToQuit, this, &Orlamo::onBeforeExit);
    connect(m_engine, &QQmlApplicationEngine::objectCreationFailed, this, &Orlamo::onEngineObjectCreationFailed,
            Qt::QueuedConnection);
}

Orlamo::~Orlamo() = default;

Orlamo* Orlamo::instance()
{
    return singletonInstance.data();
}

void Orlamo::setEnvironmentDefaults()
{
    if (!environmentHandler) {
        environmentHandler.emplace();
    }
    environmentHandler->setEnvironmentVariableIfUnset("QT_LOGGING_CONF", ":/conf/qtlogging.ini");
    environmentHandler->setEnvironmentVariableIfUnset("QT_QUICK_CONTROLS_CONF", ":/conf/qtquickcontrols2.conf");
}

void Orlamo::registerMetaTypes()
{
    qRegisterMetaType<session::Session>();
    qRegisterMetaType<std::optional<QUrl>>();
    qRegisterMetaType<std::chrono::milliseconds>();
}

const QString& Orlamo::workingDirectory() const
{
    return m_workingDirectory;
}

void Orlamo::setWorkingDirectory(const QString& directory)
{
    if (m_workingDirectory == directory) {
        return;
    }
    m_workingDirectory = directory;
    Q_EMIT workingDirectoryChanged(m_workingDirectory);
}

std::mt19937_64& Orlamo::rng()
{
    return m_rng;
}

LogWriter* Orlamo::logWriter()
{
    return &m_logWriter;
}

Orlamo::State Orlamo::getState() const
{
    return static_cast<State>(m_state.load());
}

void Orlamo::setState(State newState)
{
    m_state.store(static_cast<int>(newState));
}

bool Orlamo::setState(State expected, State newState)
{
    int expectedValue = static_cast<int>(expected);
    return m_state.compare_exchange_strong(expectedValue, static_cast<int>(newState));
}

int Orlamo::start()
{
    try {
        if (!setState(State::Constructed, State::PreInit)) {
            throw exception::OrlamoRuntimeError("Attempted to start Orlamo more than once");
        }
        init();
        preRun();
        return run();
    } catch (const exception::OrlamoException& e) {
        qCCritical(_logger_orlamo_core_Orlamo) << "Unhandled exception: " << e.what();
    } catch (const exception::OrlamoRuntimeError& e) {
        qCCritical(_logger_orlamo_core_Orlamo) << "Unhandled runtime error: " << e.what();
    } catch (const std::runtime_error& e) {
        qCCritical(_logger_orlamo_core_Orlamo) << "Unhandled unknown runtime error: " << e.what();
    } catch (const std::exception& e) {
        qCCritical(_logger_orlamo_core_Orlamo) << "Unhandled unknown exception: " << e.what();
    } catch (...) {
        qCCritical(_logger_orlamo_core_Orlamo) << "Unhandled unknown exception";
    }
    return -1;
}

void Orlamo::init()
{
    if (!setState(State::PreInit, State::Initializing)) {
        throw exception::OrlamoRuntimeError("Attempted to init Orlamo when it was not in PreInit state");
    }
    qInstallMessageHandler(LogHandler::getHandler());
    qCDebug(_logger_orlamo_core_Orlamo) << "Processing command line args";
    processCommandLineArgs();
}

void Orlamo::processCommandLineArgs()
{
    setApplicationName(QString::fromUtf8(build::Name));
    setApplicationVersion(QString::fromUtf8(build::Version));
    setOrganizationName(QStringLiteral("Vimoware"));
    setOrganizationDomain(QStringLiteral("vimoware.example"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(build::Description));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("session"), tr("Session file to load and run."));
    parser.process(*this);

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return;
    }
    const QString session = positional.first().trimmed();
    if (session.isEmpty()) {
        throw exception::ConfigurationError("\"session\" command line option requires a value");
    }
    // The session-file road opens the named session here.
}

void Orlamo::preRun()
{
    if (!setState(State::Initializing, State::PreRun)) {
        throw exception::OrlamoRuntimeError("Attempted to prepare to run Orlamo when it was not in Initializing state");
    }
    setWindowIcon(QIcon(QStringLiteral(":/appIcons/OrlamoIcon.png")));
    styleHints()->setMousePressAndHoldInterval(150);

    // Qt 6.4 has no loadFromModule: an inline document that imports the module does the same.
    const QByteArray document = QByteArrayLiteral("import ") + build::QMLMainModuleFullName +
                                QByteArrayLiteral("\nDashboardWindow {}\n");
    m_engine->loadData(document, QUrl(QStringLiteral("qrc:/orlamo/DashboardWindow.qml")));
}

int Orlamo::run()
{
    if (!setState(State::PreRun, State::Running)) {
        throw exception::OrlamoRuntimeError("Attempted to run Orlamo when it was not in PreRun state");
    }
    return QApplication::exec();
}

bool Orlamo::shutdown(std::chrono::milliseconds timeout)
{
    qInstallMessageHandler(nullptr);
    return m_logWriter.shutdown(timeout);
}

bool Orlamo::event(QEvent* event)
{
    // File-open events reach the session-file road here once it exists.
    return QApplication::event(event);
}

void Orlamo::onBeforeExit()
{
    setState(State::Exiting);
    qCInfo(_logger_orlamo_core_Orlamo) << "Exiting...";
}

void Orlamo::onEngineObjectCreationFailed(const QUrl& url)
{
    qCCritical(_logger_orlamo_core_Orlamo) << "Engine failed to create QML object:" << url;
    setState(State::Exiting);
    qCInfo(_logger_orlamo_core_Orlamo) << "Exiting...";
    QCoreApplication::exit(-1);
}

} // namespace orlamo
