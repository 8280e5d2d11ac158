// Runs the real program on a private X server with a session file, as a user starts it: the
// dashboard window appears under its title, the start writes no QML warning or error, and closing
// the window (as a window manager asks) ends the program with exit code 0.
#include "../../ui/XvfbServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// Tests the whole executable from outside: it writes a session file, starts the program on an Xvfb
// display and polls X11Client until a window with the expected title exists. It then sends that
// window a close message, waits for the process to end and checks exit status, exit code and log.
// isQmlWarningOrError decides which log lines count as QML trouble, and logFilter tests that
// function by itself on sample lines. The server has to run before the program and the client,
// since both connect to its display.
constexpr int Timeout = 60000;

// Both playlists are empty, so the start depends on no media file.
const QByteArray sessionDocument = R"({
  "players": [
    { "name": "Left", "playlist": [], "window": { "x": 0.1, "y": 0.1, "width": 0.3, "height": 0.3 } },
    { "name": "Right", "playlist": [], "window": { "x": 0.5, "y": 0.5, "width": 0.3, "height": 0.3 } }
  ],
  "globalVolume": 0.5
})";

// A client of the test's X server that looks windows up by title and asks them to close.
class X11Client
{
public:
    // xcb_connect returns a connection object even when it fails, so callers have to ask isValid()
    // before they use the client. It also stores the display's screen number in m_screen, which
    // screenData() needs.
    explicit X11Client(const QString& display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), &m_screen))
    {
    }
    // A connection in error has to be released too, so there is no check here. Copying is deleted
    // because two owners would disconnect twice.
    ~X11Client() { xcb_disconnect(m_connection); }
    X11Client(const X11Client&) = delete;
    X11Client& operator=(const X11Client&) = delete;

    bool isValid() const { return xcb_connection_has_error(m_connection) == 0; }

    // Walks the window tree from the root of the display's screen; the title has to match exactly.
    // Nothing is remembered between calls, so a polling caller also finds windows created since
    // its last call.
    std::optional<xcb_window_t> findByTitle(const QString& title)
    {
        const xcb_screen_t* screen = screenData();
        return screen ? search(screen->root, title) : std::nullopt;
    }

    // What a window manager sends when the user clicks the close button.
    void requestClose(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        // Format 32 means the data is a row of 32-bit values, of which this message fills two: the
        // protocol's atom and a timestamp.
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client selected.
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        // xcb buffers requests; without the flush the message could stay in this process while the
        // test waits for the program to end.
        xcb_flush(m_connection);
    }

private:
    // xcb gives access to screens through an iterator, so this steps forward m_screen times. A
    // number past the last screen gives null: with one screen and m_screen 1, the single step
    // leaves rem at 0.
    const xcb_screen_t* screenData() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screen && it.rem > 0; ++i) {
            xcb_screen_next(&it);
        }
        return it.rem > 0 ? it.data : nullptr;
    }

    xcb_atom_t atom(const char* name)
    {
        // The 0 stands for only_if_exists being off, so a name the server does not know yet gets a
        // new atom. XCB_ATOM_NONE means that the request failed.
        auto cookie = xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
        // xcb allocates replies with malloc and leaves them to the caller, hence std::free as the
        // deleter here and for the other replies.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    QString title(xcb_window_t window)
    {
        // The length is counted in 32-bit units, so 1024 reads at most 4096 bytes of title.
        auto cookie = xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        // A window can vanish between being listed and being asked, which gives no reply; one
        // without this property gives a length of 0. Both count as untitled, not as a failure.
        if (!reply || xcb_get_property_value_length(reply.get()) <= 0) {
            return {};
        }
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    // Searches depth first: the window itself, then each child with its whole subtree, up to the
    // first match.
    std::optional<xcb_window_t> search(xcb_window_t window, const QString& wanted)
    {
        if (title(window) == wanted) {
            return window;
        }
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &std::free);
        // The window may have been destroyed meanwhile; the caller's loop then goes on with its
        // siblings.
        if (!tree) {
            return std::nullopt;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (const std::optional<xcb_window_t> found = search(children[i], wanted)) {
                return found;
            }
        }
        return std::nullopt;
    }

    // Has to stay declared before m_connection. Members are initialised in this order, and the 0
    // would otherwise overwrite the screen number that xcb_connect stores here.
    int m_screen = 0;
    xcb_connection_t* m_connection;
};

// A line of the program's log format is "HH:MM:SS.mmm  type [category] | message".
bool isQmlWarningOrError(const QString& line)
{
    // The blanks that pad the category are matched outside the group: "10:00:00.000  warn [
    // qml] | y" gives "warn", "qml" and "y", so the prefix checks below see the bare name.
    static const QRegularExpression format(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d{3} +(\w+) \[ *([^\]]*)\] \| (.*)$)"));
    static const QRegularExpression qmlSource(QStringLiteral(R"(\.(qml|js|mjs):\d+)"));
    const QRegularExpressionMatch match = format.match(line);
    if (!match.hasMatch()) {
        // The continuation of a line of several lines, or what Qt prints before the handler exists.
        return line.contains(qmlSource);
    }
    const QString type = match.captured(1);
    // The level is judged first, so a debug or info line passes even if it names a QML file.
    if (type == QStringLiteral("debug") || type == QStringLiteral("info")) {
        return false;
    }
    const QString category = match.captured(2);
    const QString message = match.captured(3);
    // The category alone is not enough: a warning under a native category such as qt.qpa.xcb still
    // counts when its text holds a place like "Y.qml:12".
    return category.startsWith(QStringLiteral("qml")) || category.startsWith(QStringLiteral("orlamo.qml")) ||
           category.startsWith(QStringLiteral("js")) ||
           message.contains(qmlSource);
}

} // namespace

class TestDashboardProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logFilter_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("debug of a view") << "10:00:00.000 debug [          orlamo.qml.Dashboard] | Created window" << false;
        QTest::newRow("warning of a view") << "10:00:00.000  warn [          orlamo.qml.Dashboard] | x" << true;
        QTest::newRow("engine warning")
            << "10:00:00.000  warn [                           qml] | qrc:/a/B.qml:3: TypeError: x" << true;
        QTest::newRow("console error") << "10:00:00.000  crit [                           qml] | y" << true;
        QTest::newRow("native warning without category") << "10:00:00.000  warn [                       default] | y" << false;
        QTest::newRow("native warning") << "10:00:00.000  warn [     orlamo.ui.HotkeyManager] | Unable" << false;
        QTest::newRow("native warning naming a qml file")
            << "10:00:00.000  warn [                    qt.qpa.xcb] | file:///x/Y.qml:12: oops" << true;
        QTest::newRow("continuation line") << "    maxOpacity = 0.75" << false;
        QTest::newRow("early engine warning") << "qrc:/x/Y.qml:4:1: Type Z unavailable" << true;
    }

    void logFilter()
    {
        QFETCH(QString, line);
        QFETCH(bool, flagged);
        QCOMPARE(isQmlWarningOrError(line), flagged);
    }

    void sessionStartsAndClosesCleanly()
    {
        XvfbServer server;
        if (!server.start()) {
            QSKIP("Xvfb could not be started");
        }
        // Declared before the process, so that on an early return the QProcess destructor kills
        // the program before its folder is removed.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("tmp")));
        const QString sessionPath = root.filePath(QStringLiteral("start.orlamo"));
        {
            // The inner block closes the file, and so writes it out, before the program is started
            // with it.
            QFile file(sessionPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(sessionDocument), sessionDocument.size());
        }

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Settings, temporary files and runtime files go into the test's own folder, so the user's
        // configuration neither affects the run nor is changed by it.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path());
        // A rules file inherited from the developer's shell could silence the very lines that are
        // checked below.
        environment.remove(QStringLiteral("QT_LOGGING_CONF"));
        environment.remove(QStringLiteral("QT_QUICK_CONTROLS_CONF"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(ORLAMO_EXECUTABLE), {sessionPath});
        QVERIFY2(program.waitForStarted(Timeout), qPrintable(program.errorString()));

        X11Client client(server.display());
        QVERIFY(client.isValid());
        std::optional<xcb_window_t> window;
        QElapsedTimer waited;
        waited.start();
        // qWait runs the event loop, which keeps the process state current and drains the output
        // pipe. A program that dies early ends the wait at once instead of after the full timeout.
        while (!window && waited.elapsed() < Timeout && program.state() == QProcess::Running) {
            QTest::qWait(50);
            window = client.findByTitle(QStringLiteral("Orlamo Control Panel - start.orlamo"));
        }
        QVERIFY2(window, program.readAll().constData());
        // Let the window draw its first frames and the players get their windows.
        QTest::qWait(1000);

        client.requestClose(*window);
        QVERIFY2(program.waitForFinished(Timeout), "the program did not end after its window closed");
        const QString log = QString::fromLocal8Bit(program.readAll());
        // Checked before the exit code, which has no meaning after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QStringList flagged;
        for (const QString& line : log.split(QLatin1Char('\n'))) {
            if (isQmlWarningOrError(line)) {
                flagged.append(line);
            }
        }
        QVERIFY2(flagged.isEmpty(), qPrintable(flagged.join(QLatin1Char('\n'))));
        // Also shows that the log was really read, since an empty one would pass the filter above.
        QVERIFY(log.contains(QStringLiteral("Exiting...")));
    }
};

// Guiless, because the test itself opens no window: it needs an event loop for QProcess and speaks
// to the X server through xcb.
QTEST_GUILESS_MAIN(TestDashboardProgram)

#include "tst_DashboardProgram.moc"
