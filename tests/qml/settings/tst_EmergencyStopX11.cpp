// The emergency-stop hotkey on a real X server: the combination typed with xdotool while another
// program's window has the keyboard focus stops every player.
#include "support/TestHarness.h"
#include "XvfbServer.h"

#include "data/state/OrlamoState.h"
#include "data/state/PlayerState.h"
#include "data/state/PlayersListState.h"
#include "data/state/PlayingMediaState.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QScopedPointer>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

namespace
{

constexpr int Timeout = 60000;

// Runs xdotool to its end and returns its trimmed output. A failure is logged and gives an empty
// string, the same as a command that prints nothing, so callers check either the output or the
// effect of the command.
QString runXdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(Timeout) || xdotool.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << "failed:" << xdotool.readAllStandardError();
        return {};
    }
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}

} // namespace

class TestEmergencyStopX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A skip here skips the whole class. The platform is xcb only when the application came up
        // on an X server, which main prepares before the application exists.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("No X server could be started for this test");
        }
        for (const char* tool : {"xdotool", "xmessage"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
            }
        }
    }

    void stopsEveryPlayerFromAnotherWindow()
    {
        // Declared before the component and the scene so that it is destroyed after them.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(ORLAMO_TEST_SOURCE_DIR "/EmergencyStopScene.qml")));
        QScopedPointer<QObject> scene(component.create());
        QVERIFY2(scene, qPrintable(component.errorString()));
        auto* window = qobject_cast<QWindow*>(scene.data());
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        const int stateType = qmlTypeId("Orlamo.Main", 254, 0, "OrlamoState");
        // Gives this engine's own instance, the one the scene's QML works with, so changes made
        // here reach the scene. A failed type lookup ends in the check below.
        auto* state = engine.singletonInstance<orlamo::state::OrlamoState*>(stateType);
        QVERIFY(state);
        orlamo::state::PlayersListState* players = state->players();
        for (int i = 0; i < 3; ++i) {
            players->addPlayer();
        }
        players->playAll();
        QTRY_COMPARE_WITH_TIMEOUT(players->playingCount(), 3, Timeout);
        // One of them paused: the stop ends the pause too.
        players->players().constFirst()->nowPlaying()->trySetPaused(true);
        // Waiting until the pause has taken effect makes sure that the key finds two players
        // running and one paused.
        QTRY_COMPARE_WITH_TIMEOUT(players->pausedCount(), 1, Timeout);

        // Another program's window takes the keyboard focus.
        QProcess other;
        other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("OtherProgram"),
                                                 QStringLiteral("Another program")});
        QVERIFY(other.waitForStarted(Timeout));
        // The search waits until the window exists, as a started process may not have opened it
        // yet. Several matches come one per line, and the first is kept.
        const QString otherWindow = runXdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                                QStringLiteral("--classname"), QStringLiteral("OtherProgram")})
                                        .section(QLatin1Char('\n'), 0, 0);
        QVERIFY(!otherWindow.isEmpty());
        runXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), otherWindow});
        // Proves that the keyboard focus really left this program; otherwise the key could arrive
        // as ordinary input and the test would not show that the hotkey is system-wide.
        QCOMPARE(runXdotool({QStringLiteral("getwindowfocus")}), otherWindow);

        // Typed without naming a window, so the key goes through the server like a real one and
        // can trigger a grab.
        runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+e")});
        // The wait runs the event loop, through which the key event reaches this process.
        QTRY_COMPARE_WITH_TIMEOUT(players->playingCount(), 0, Timeout);
        QCOMPARE(players->pausedCount(), 0);

        other.kill();
        // Lets the process end before its QProcess is destroyed.
        other.waitForFinished(Timeout);
        players->clearAll();
    }
};

int main(int argc, char** argv)
{
    // A server of our own: the grab and the typed keys must never reach a real desktop.
    XvfbServer server;
    // Must come before runTests, because the application picks its display when it is constructed.
    // The server lives until main returns, and so outlasts the application's use of it.
    server.startForThisProcess();
    return orlamo::test::runTests(argc, argv, [] { return std::make_unique<TestEmergencyStopX11>(); });
}

#include "tst_EmergencyStopX11.moc"
