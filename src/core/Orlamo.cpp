/*
 * Takes the application through its start-up stages and switches the current session, session file
 * and bundle. start() runs init(), preRun() and run() in that order, and an atomic state lets each
 * stage begin only from the one before. Opening reads and checks a document before anything
 * current is replaced, then announces the new file and session by signals. Saving is a round trip:
 * a signal passes the session to the application state, whose completion signal leads back here to
 * write the document. Bundles go through the bundle manager, and a request made before it exists
 * is kept until it connects.
 */
#include "core/Orlamo.h"

#include "bundle/BundleInstance.h"
#include "bundle/BundleManager.h"
#include "core/Build.h"
#include "core/LogHandler.h"
#include "data/session/QuickSessionReader.h"
#include "data/session/Session.h"
#include "data/session/SessionDocumentWriter.h"
#include "data/state/OrlamoState.h"
#include "exception/ConfigurationError.h"
#include "exception/OrlamoException.h"
#include "exception/OrlamoRuntimeError.h"
#include "util/JsonUtils.h"
#include "util/QUrlUtils.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QIcon>
#include <QQmlEngine>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStyleHints>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <chrono>

namespace orlamo
{

// Logging filter rules select this file's messages by the quoted name.
Q_LOGGING_CATEGORY(_logger_orlamo_core_Orlamo, "orlamo.core.Orlamo")

namespace
{

// A random_device yields an unsigned int, so the wider return type adds no randomness. The value
// seeds the generator until a session brings a seed of its own.
std::uint_fast64_t randomSeed()
{
    std::random_device device("default");
    return device();
}

} // namespace

// Both the starting working directory and the root of the file loaders are the folder the process
// runs in; opening a session file later moves the first.
Orlamo::Orlamo(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_workingDirectory(QDir::currentPath())
    , m_rng(randomSeed())
    , m_logWriter(nullptr)
    , m_engine(new QQmlApplicationEngine(this))
    , m_resourceLoaders()
    , m_fileLoaders(QDir::currentPath())
{
    // The engine serves the platform variants ("+linux", "+windows" folders) through the file
    // selector it makes for itself; a second one would only repeat the search for every URL.
    // Qt 6.4 does not search the resource root of compiled-in modules by itself.
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));

    connect(this, &QCoreApplication::aboutToQuit, this, &Orlamo::onBeforeExit);
    // Direct, so the generator is re-seeded before the state rebuilds itself from the new session.
    connect(this, &Orlamo::sessionChanged, this, &Orlamo::configureRNG);
    // Queued because preRun() loads the QML before the event loop exists: exit() called then would
    // have no effect, and moving to Exiting early would make run() throw. Delivered later, the
    // slot can end the running loop.
    connect(m_engine, &QQmlApplicationEngine::objectCreationFailed, this, &Orlamo::onEngineObjectCreationFailed,
            Qt::QueuedConnection);
}

Orlamo::~Orlamo() = default;

// Null until createApp() has set it, and null again once the application object is deleted.
Orlamo* Orlamo::instance()
{
    return singletonInstance.data();
}

// Must run before the application object is constructed, since Qt reads its logging configuration
// while starting up. The handler is made on the first call and reused by later ones.
void Orlamo::setEnvironmentDefaults()
{
    if (!environmentHandler) {
        environmentHandler.emplace();
    }
    environmentHandler->setEnvironmentVariableIfUnset("QT_LOGGING_CONF", ":/conf/qtlogging.ini");
    environmentHandler->setEnvironmentVariableIfUnset("QT_QUICK_CONTROLS_CONF", ":/conf/qtquickcontrols2.conf");
}

// Queued connections copy their arguments through the meta-type system, and whole sessions and
// optional URLs travel that way in this class.
void Orlamo::registerMetaTypes()
{
    qRegisterMetaType<session::Session>();
    qRegisterMetaType<std::optional<QUrl>>();
    qRegisterMetaType<std::chrono::milliseconds>();
}

session::Session& Orlamo::session()
{
    return m_session;
}

// Holds no value for a session that has no file yet, such as one made by newSession().
const std::optional<QUrl>& Orlamo::sessionFile() const
{
    return m_sessionFile;
}

// The pointer turns null by itself if the bundle object is destroyed elsewhere, so test it before
// each use.
const QPointer<bundle::BundleInstance>& Orlamo::bundle() const
{
    return m_bundle;
}

Loaders& Orlamo::fileLoaders()
{
    return m_fileLoaders;
}

Loaders& Orlamo::resourceLoaders()
{
    return m_resourceLoaders;
}

const QString& Orlamo::workingDirectory() const
{
    return m_workingDirectory;
}

// Setting the same directory again emits nothing. The path is stored as given, neither resolved
// nor checked for existence.
void Orlamo::setWorkingDirectory(const QString& directory)
{
    if (m_workingDirectory == directory) {
        return;
    }
    m_workingDirectory = directory;
    Q_EMIT workingDirectoryChanged(m_workingDirectory);
}

// Hands out the one shared generator, not a copy: each draw advances it for all users, and
// configureRNG() re-seeds it in place.
std::mt19937_64& Orlamo::rng()
{
    return m_rng;
}

LogWriter* Orlamo::logWriter()
{
    return &m_logWriter;
}

// Call once per state object: every call adds a further set of connections, and each request would
// then run its slot twice.
void Orlamo::connectToState(const state::OrlamoState* state) const
{
    using state::OrlamoState;
    constexpr auto queued = Qt::QueuedConnection;
    connect(this, &Orlamo::sessionChanged, state, &OrlamoState::loadSession, queued);
    connect(this, &Orlamo::sessionFileChanged, state, &OrlamoState::onSessionFileChanged, queued);
    // What crosses the queue here is a pointer to m_session, not a copy, so the state works on the
    // very object that writeSavedSession() writes afterwards.
    connect(this, &Orlamo::beforeSaveSession, state, qOverload<session::Session*>(&OrlamoState::saveSession), queued);
    connect(this, &Orlamo::beforeExportSessionBundleAs, state, &OrlamoState::exportSession, queued);
    connect(state, &OrlamoState::newSessionRequested, this, &Orlamo::newSession, queued);
    connect(state, &OrlamoState::openSessionRequested, this, &Orlamo::openSession, queued);
    connect(state, &OrlamoState::saveSessionRequested, this, &Orlamo::saveSession, queued);
    connect(state, &OrlamoState::saveSessionAsRequested, this, &Orlamo::saveSessionAs, queued);
    connect(state, &OrlamoState::exportSessionBundleAsRequested, this, &Orlamo::exportSessionBundleAs, queued);
    connect(state, &OrlamoState::saveSessionComplete, this, &Orlamo::writeSavedSession, queued);
    connect(state, &OrlamoState::exportSessionComplete, this, &Orlamo::writeExportedBundle, queued);
}

Orlamo::State Orlamo::getState() const
{
    return static_cast<State>(m_state.load());
}

void Orlamo::setState(State newState)
{
    m_state.store(static_cast<int>(newState));
}

// Compares and swaps in one atomic step, returning false and changing nothing if the state differs
// from the expected one. A second start() finds PreInit or later instead of Constructed and so is
// turned away.
bool Orlamo::setState(State expected, State newState)
{
    int expectedValue = static_cast<int>(expected);
    return m_state.compare_exchange_strong(expectedValue, static_cast<int>(newState));
}

// Returns the event loop's exit code, or -1 when a stage throws. Exceptions end here, so runApp()
// can still go on to its orderly shutdown.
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
    // Installed before the command line is handled, so that messages about opening the named
    // session already pass through the handler.
    qInstallMessageHandler(LogHandler::getHandler());
    qCDebug(_logger_orlamo_core_Orlamo) << "Processing command line args";
    processCommandLineArgs();
}

void Orlamo::processCommandLineArgs()
{
    // Name and version must be set before the parser runs, because its --version output is built
    // from them.
    setApplicationName(QString::fromUtf8(build::Name));
    setApplicationVersion(QString::fromUtf8(build::Version));
    setOrganizationName(QStringLiteral("Vimoware"));
    setOrganizationDomain(QStringLiteral("vimoware.example"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(build::Description));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("session"), tr("Session file to load and run."));
    // For --help, --version or an unknown option this call ends the process itself and does not
    // return.
    parser.process(*this);

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return;
    }
    // Only the first positional argument is used. One made up of blanks alone is refused by an
    // exception, which ends the run with -1.
    const QString session = positional.first().trimmed();
    if (session.isEmpty()) {
        throw exception::ConfigurationError("\"session\" command line option requires a value");
    }
    // A document that cannot be read ends start-up here, whereas an unknown extension is only
    // logged and the program starts without a file.
    openSessionOrThrow(util::QUrlUtils::fromString(session));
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
    // The data is compiled from memory; the URL only gives the document a name and a base for
    // relative paths. Failure is reported through objectCreationFailed, not by a return value.
    m_engine->loadData(document, QUrl(QStringLiteral("qrc:/orlamo/DashboardWindow.qml")));

    // A bundle named on the command line waits for the bundle manager, which the engine makes on
    // first use; make it now, so the bundle opens whether or not the loaded views used it yet.
    if (m_pendingBundle && m_bundleManager.isNull()) {
        const int typeId = qmlTypeId(build::QMLMainModuleFullName, 254, 0, "BundleManager");
        // Asking for the singleton creates it, and its constructor calls connectToBundleManager(),
        // which takes over the pending bundle.
        if (typeId < 0 || m_engine->singletonInstance<bundle::BundleManager*>(typeId) == nullptr) {
            qCCritical(_logger_orlamo_core_Orlamo) << "No bundle manager to open" << *m_pendingBundle;
        }
    }
}

int Orlamo::run()
{
    if (!setState(State::PreRun, State::Running)) {
        throw exception::OrlamoRuntimeError("Attempted to run Orlamo when it was not in PreRun state");
    }
    return QApplication::exec();
}

// A null handler brings back Qt's default one, so messages logged from here on no longer reach the
// log writer while it stops. The result is false if the writer did not stop within the timeout.
bool Orlamo::shutdown(std::chrono::milliseconds timeout)
{
    qInstallMessageHandler(nullptr);
    return m_logWriter.shutdown(timeout);
}

// Desktop platforms such as macOS deliver a document opened from the file manager as this event.
// Failures are logged inside openSession(), so no exception escapes into Qt's event dispatch.
bool Orlamo::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        auto* fileOpen = static_cast<QFileOpenEvent*>(event);
        qCDebug(_logger_orlamo_core_Orlamo) << "Got open event for" << fileOpen->file();
        openSession(fileOpen->url());
    }
    return QApplication::event(event);
}

void Orlamo::connectToBundleManager(bundle::BundleManager* bundleManager) const
{
    using bundle::BundleManager;
    connect(bundleManager, &BundleManager::bundleChanged, this, &Orlamo::setBundle, Qt::QueuedConnection);
    connect(this, &Orlamo::bundleOpening, bundleManager, &BundleManager::openBundle, Qt::QueuedConnection);
    connect(this, &Orlamo::bundleClosing, bundleManager, &BundleManager::closeBundle, Qt::QueuedConnection);
    connect(this, &Orlamo::writingSessionBundleAs, bundleManager, &BundleManager::saveBundle, Qt::QueuedConnection);

    m_bundleManager = bundleManager;
    // Exchanging with nullopt empties the request as it is read, so it is opened once only. The
    // call is queued because this runs inside the manager's constructor: openBundle() must wait
    // until the object is complete.
    if (const std::optional<QUrl> pending = std::exchange(m_pendingBundle, std::nullopt)) {
        QMetaObject::invokeMethod(
            bundleManager, [bundleManager, url = *pending] { bundleManager->openBundle(url); }, Qt::QueuedConnection);
    }
}

// The bundle is closed first because closing it clears the session file; in the other order the
// new path would be lost at once.
void Orlamo::setSessionFile(const std::optional<QUrl>& sessionFilePath)
{
    closeBundle();
    setSessionFileWithoutClearingBundle(sessionFilePath);
}

// Replaces the content only; the session file, working directory and bundle stay as they are.
void Orlamo::setSession(const session::Session& session)
{
    m_session = session;
    Q_EMIT sessionChanged(m_session);
}

// Accepts a new bundle, or null to close the current one. Repeating the current bundle, or passing
// null with none open, does nothing. Going from one bundle to another emits the signals for an
// empty session first, then bundleChanged, then those for the new file and session.
void Orlamo::setBundle(bundle::BundleInstance* bundle)
{
    if (bundle != nullptr && bundle == m_bundle.data()) {
        return;
    }
    if (bundle == nullptr && m_bundle.isNull()) {
        return;
    }
    std::optional<session::Session> incoming;
    if (bundle != nullptr) {
        // Read the bundle's document first: a broken one must not cost the user the session they have.
        try {
            qCDebug(_logger_orlamo_core_Orlamo) << "Loading session:" << bundle->sessionFile();
            incoming = readSessionFile(bundle->sessionFile());
        } catch (const std::exception& e) {
            qCCritical(_logger_orlamo_core_Orlamo)
                << "Unable to load session from bundle" << util::QUrlUtils::toFriendlyString(bundle->bundleFile())
                << "-" << e.what();
            return;
        }
    }
    // Leaving a bundle drops its file and session, so that nothing from it stays current once it
    // is gone.
    if (!m_bundle.isNull()) {
        setSessionFileWithoutClearingBundle(std::nullopt);
        m_session = session::Session();
        Q_EMIT sessionChanged(m_session);
    }
    m_bundle = bundle;
    Q_EMIT bundleChanged(bundle);
    if (bundle != nullptr) {
        setSessionFileWithoutClearingBundle(bundle->sessionFile());
        // The value is present here: a non-null bundle either filled it above or left through the
        // catch.
        m_session = *incoming;
        Q_EMIT sessionChanged(m_session);
    }
}

// The bundle is let go here before the manager is asked to close it. If the manager then reports a
// null bundle, setBundle() ignores it, and a session opened in the meantime is not reset.
void Orlamo::closeBundle()
{
    if (m_bundle.isNull()) {
        return;
    }
    setBundle(nullptr);
    Q_EMIT bundleClosing();
}

// With a bundle open, closing it already announces an empty session, so sessionChanged goes out
// twice.
void Orlamo::newSession()
{
    closeBundle();
    setSessionFileWithoutClearingBundle(std::nullopt);
    m_session = session::Session();
    Q_EMIT sessionChanged(m_session);
}

// The entry for requests made while the program runs: a failed open is logged and the current
// session stays in use.
void Orlamo::openSession(const QUrl& sessionFilePath)
{
    try {
        openSessionOrThrow(sessionFilePath);
    } catch (const std::exception& e) {
        qCCritical(_logger_orlamo_core_Orlamo) << "Unable to open session"
                                               << util::QUrlUtils::toFriendlyString(sessionFilePath) << "-" << e.what();
    }
}

// Chooses by the text after the last dot, in lower case: "Show.ORLAMO" opens as a session, while
// "a.orlamo.bak" has the suffix "bak" and is only warned about. A name without a dot gets an empty
// suffix and the same warning.
void Orlamo::openSessionOrThrow(const QUrl& sessionFilePath)
{
    const QString fileName = sessionFilePath.fileName(QUrl::FullyDecoded);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (suffix == SessionExtension) {
        // Parse before switching, so a failed open leaves session, file, folder and bundle as they were.
        qCDebug(_logger_orlamo_core_Orlamo) << "Loading session:" << sessionFilePath;
        session::Session incoming = readSessionFile(sessionFilePath);
        // May close a bundle, which resets m_session, so the parsed session has to be moved in
        // after this call.
        setSessionFile(sessionFilePath);
        m_session = std::move(incoming);
        Q_EMIT sessionChanged(m_session);
    } else if (suffix == BundleExtension) {
        if (m_bundleManager.isNull()) {
            // At start-up nothing listens yet: keep the request for the bundle manager.
            qCDebug(_logger_orlamo_core_Orlamo) << "Bundle waits for the bundle manager:" << sessionFilePath;
            // Holds one request; a later one replaces it. The signal below then finds no manager
            // connected, so the bundle is not opened twice.
            m_pendingBundle = sessionFilePath;
        }
        Q_EMIT bundleOpening(sessionFilePath);
    } else {
        qCWarning(_logger_orlamo_core_Orlamo) << "Cannot open file" << util::QUrlUtils::toFriendlyString(sessionFilePath)
                                              << "- unknown extension" << suffix;
    }
}

// Writes nothing itself: the state handles the signal in a later event, and its completion signal
// starts writeSavedSession().
void Orlamo::saveSession()
{
    Q_EMIT beforeSaveSession(&m_session);
}

void Orlamo::saveSessionAs(const QUrl& sessionFilePath)
{
    if (!m_bundle.isNull()) {
        // Closing the bundle would reset the session before it is written: refuse instead.
        qCWarning(_logger_orlamo_core_Orlamo) << "Cannot save the session of an open bundle as"
                                              << util::QUrlUtils::toFriendlyString(sessionFilePath)
                                              << "- export the bundle instead";
        return;
    }
    // The path must be in place before the signal, because writeSavedSession() takes its target
    // from m_sessionFile.
    setSessionFileWithoutClearingBundle(sessionFilePath);
    Q_EMIT beforeSaveSession(&m_session);
}

void Orlamo::exportSessionBundleAs(const QUrl& sessionFilePath)
{
    Q_EMIT beforeExportSessionBundleAs(sessionFilePath, &m_session);
}

// The second half of an export, run once the state reports completion. The queued signal carries a
// copy of the session, so later edits do not alter what the manager saves. The current session
// file and bundle are left alone.
void Orlamo::writeExportedBundle(const QUrl& bundlePath)
{
    Q_EMIT writingSessionBundleAs(bundlePath, m_session);
}

// Moves the working directory along with the file, and updates both members before either signal,
// so a directly connected listener sees them agree. An unchanged file emits nothing.
void Orlamo::setSessionFileWithoutClearingBundle(const std::optional<QUrl>& file)
{
    if (file == m_sessionFile) {
        return;
    }
    m_sessionFile = file;
    if (m_sessionFile) {
        const QFileInfo folder(QFileInfo(util::QUrlUtils::toString(*m_sessionFile)).absolutePath());
        // Resolves symbolic links: for /shows/link/a.orlamo, where link points to /data, the
        // result is /data. It is empty if the folder does not exist, and the plain absolute path
        // is used instead.
        const QString canonical = folder.canonicalFilePath();
        m_workingDirectory = canonical.isEmpty() ? folder.absoluteFilePath() : canonical;
    } else {
        m_workingDirectory = QDir::currentPath();
    }
    Q_EMIT workingDirectoryChanged(m_workingDirectory);
    Q_EMIT sessionFileChanged(m_sessionFile);
}

session::Session Orlamo::readSessionFile(const QUrl& file)
{
    const QString path = util::QUrlUtils::toString(file);
    // Most documents are read straight from their bytes. Whatever that reading does not take as it
    // stands (text that is not plain UTF-8, a value out of its limits) goes the whole way below,
    // which gives the same record or reports the error.
    if (QFile direct(path); direct.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = direct.readAll();
        // The view does not own its text, so bytes has to stay alive until the read is done.
        if (std::optional<session::Session> read = session::QuickSessionReader::read(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
            return std::move(*read);
        }
    }
    // Also reached when the file could not be opened above, which leaves it to the loader to deal
    // with that.
    const TextFileContents contents = m_fileLoaders.getTextLoader().loadFile(path);
    const QByteArray utf8 = contents.getContents().toUtf8();
    const nlohmann::json json =
        util::JsonUtils::parseStrict(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    session::Session result;
    session::from_json(json, result);
    return result;
}

void Orlamo::writeSavedSession()
{
    if (!m_sessionFile) {
        qCWarning(_logger_orlamo_core_Orlamo)
            << "Attempted to save session to session file, but session file was unset. This is a bug.";
        return;
    }
    qCDebug(_logger_orlamo_core_Orlamo) << "Saving session:" << *m_sessionFile;
    const QString path = m_sessionFile->toLocalFile();
    std::string text;
    try {
        // The whole text is built before the file is touched, so a session that fails to serialise
        // leaves the document on disk unchanged.
        text = session::SessionDocumentWriter::write(m_session);
    } catch (const std::exception& e) {
        qCWarning(_logger_orlamo_core_Orlamo) << "Unable to write to" << path << "-" << e.what();
        return;
    }
    // Written beside the old file and renamed over it, so a failed save keeps the old one whole.
    // The explicit flush matters: Qt 6.4's commit() alone reports a short write as success.
    QSaveFile file(path);
    // Where the folder refuses the temporary file but the document itself may be written, the
    // document is written in place, as a plain open for writing would.
    file.setDirectWriteFallback(true);
    // Stops at the first step that fails, so commit() is reached only after every byte was
    // accepted and flushed. Without a commit the temporary file is discarded and the old document
    // remains; a document written in place lacks that protection.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.flush() || !file.commit()) {
        qCWarning(_logger_orlamo_core_Orlamo) << "Unable to write to" << path;
    }
}

// Makes runs repeatable: equal seeds give equal number sequences. A session without a seed leaves
// the generator wherever it stands, even if an earlier session seeded it. The seed "A1" becomes
// the values 65 and 49; a byte 0xE9 becomes -23, stored as 4294967273.
void Orlamo::configureRNG(const session::Session& session)
{
    if (!session.seed()) {
        return;
    }
    const std::string& seed = *session.seed();
    std::vector<std::uint32_t> values;
    values.reserve(seed.size());
    for (const char byte : seed) {
        // Each byte as a signed 8-bit value widened with its sign, the same on every platform.
        values.push_back(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(byte))));
    }
    std::seed_seq sequence(values.begin(), values.end());
    m_rng.seed(sequence);
    // A seed can be any length: a long one is shown by its start and its length.
    constexpr std::size_t shownCharacters = 64;
    // A seed of exactly 64 bytes is shown whole; one of 65 appears as its first 64 bytes followed
    // by "(65 bytes)".
    if (seed.size() <= shownCharacters) {
        qCDebug(_logger_orlamo_core_Orlamo) << "Using RNG seed:" << QString::fromStdString(seed);
    } else {
        // The cut counts bytes and may split a multi-byte character, which affects the log text
        // only, since the generator is already seeded from the full seed.
        const QString start = QString::fromUtf8(seed.data(), static_cast<qsizetype>(shownCharacters));
        qCDebug(_logger_orlamo_core_Orlamo).nospace()
            << "Using RNG seed: " << start << "... (" << seed.size() << " bytes)";
    }
}

// Uses the unconditional setState(), since quitting has to be recorded from whichever state the
// program is in.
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
    // Makes exec() return -1, which start() and runApp() pass on as the program's result.
    QCoreApplication::exit(-1);
}

} // namespace orlamo
