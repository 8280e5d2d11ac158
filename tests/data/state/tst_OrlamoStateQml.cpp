/*
 * Loads small QML texts into an engine and checks from C++ that what QML does to the application
 * state singleton arrives in the state objects. create() compiles a text and hands back the object
 * or the errors. The long test keeps one probe item and one player for its whole run: it calls the
 * probe's functions by name, then reads the results from the same singleton. Its steps build on
 * each other, so their order matters.
 */
#include "data/state/OrlamoState.h"
#include "data/state/PlayerState.h"
#include "data/state/PlayerWindowState.h"
#include "data/state/PlayersListState.h"
#include "support/TestHarness.h"
#include "ui/constants/OrlamoEnum.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using orlamo::state::OrlamoState;
using orlamo::state::PlayerState;
using orlamo::state::PlayersListState;
using orlamo::ui::OrlamoEnum;

// What the dashboard, the footer, the arranger and the dashboard logic do with the application
// state singleton and its players list.
class TestOrlamoStateQml : public QObject
{
    Q_OBJECT

private:
    // The errors are read after create(), so the list covers compiling as well as creating. A text
    // that does not compile gives a null object. The caller owns the object and must destroy it
    // before the engine, which is why the tests declare the engine first.
    static std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml, QStringList* errors = nullptr)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Probe.qml")));
        std::unique_ptr<QObject> object(component.isReady() ? component.create() : nullptr);
        if (errors != nullptr) {
            for (const QQmlError& error : component.errors()) {
                *errors << error.description();
            }
        }
        return object;
    }

private Q_SLOTS:
    void playersListIsNotCreatable()
    {
        QQmlEngine engine;
        QStringList errors;
        auto object = create(engine, "import Orlamo.Main 254.0\nPlayersListState {}\n", &errors);
        QVERIFY(object == nullptr);
        // QQmlError::description() leaves out the URL and line, so the comparison does not depend
        // on where the type stands in the text.
        QCOMPARE(errors, QStringList{"PlayersListState objects must only be bound to in QML, not created"});
    }

    void singletonFromQml()
    {
        QQmlEngine engine;
        auto probe = create(engine, R"(
import QtQml
import QtQuick
import Orlamo.Main
Item {
    readonly property var state: OrlamoState
    readonly property int count: OrlamoState.players.count
    readonly property int columns: columns.count
    Repeater {
        id: columns
        model: OrlamoState.players
        delegate: Item { required property var display; readonly property string name: display.displayName }
    }
    function add() { return OrlamoState.players.addPlayer() }
    function tileQuarters(display) {
        OrlamoState.players.arrangeWindowsOnDisplay(OrlamoEnum.ArrangeAllWindowsMode.TileQuarters, display)
    }
    function find(json) { return OrlamoState.players.getPlayerByIdJson(json) }
    function footer() {
        OrlamoState.globalVolume = 0.25
        OrlamoState.globallyMuted = !OrlamoState.globallyMuted
        OrlamoState.players.identifyAllWindowsFor(5)
    }
    function identifyDisplay(row, hold) {
        if (hold)
            OrlamoState.players.identifyWindowsOnDisplay = row
        else
            OrlamoState.players.identifyWindowsOnDisplayFor(row, 5)
    }
    function hotkey() {
        HotkeyManager.connectToState(OrlamoState)
        HotkeyManager.triggerEmergencyStopSequence()
    }
}
)");
        QVERIFY(probe);
        // The pointer comes out of the probe's own engine, so setters and spies in C++ work on the
        // instance that QML sees.
        auto* state = qobject_cast<OrlamoState*>(probe->property("state").value<QObject*>());
        QVERIFY(state);

        QVariant id;
        // Untyped QML functions take and return QVariant, so the arguments and results of
        // invokeMethod() have to be QVariant too.
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "add", Q_RETURN_ARG(QVariant, id)));
        QCOMPARE(probe->property("count").toInt(), 1);
        QCOMPARE(probe->property("columns").toInt(), 1);
        PlayerState* player = state->players()->getPlayerById(id.toLongLong());
        QVERIFY(player);

        QSignalSpy arranged(player->window(), &orlamo::state::PlayerWindowState::arrangeWindowRequested);
        player->window()->setDisplayIndex(0);
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "tileQuarters", Q_ARG(QVariant, 0)));
        // The spy was already listening during setDisplayIndex(0), so a size of 1 also shows that
        // changing the display alone requests no arrangement. A single window gets the first
        // quarter, TileUpperLeft.
        QCOMPARE(arranged.size(), 1);
        QCOMPARE(arranged.at(0).at(0).value<OrlamoEnum::ArrangeWindowMode>(), OrlamoEnum::ArrangeWindowMode::TileUpperLeft);

        QVariant found;
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "find", Q_RETURN_ARG(QVariant, found),
                                          Q_ARG(QVariant, player->playerIdJson())));
        QCOMPARE(found.value<QObject*>(), player);
        // The closing brace is missing, so this is not valid JSON. The lookup has to return null,
        // replacing the player still held in found.
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "find", Q_RETURN_ARG(QVariant, found),
                                          Q_ARG(QVariant, QStringLiteral("{\"id\": \"dropped by another program\""))));
        QCOMPARE(found.value<QObject*>(), nullptr);

        QVERIFY(QMetaObject::invokeMethod(probe.get(), "footer"));
        QCOMPARE(state->globalVolume(), 0.25);
        QCOMPARE(state->globallyMuted(), true);
        QCOMPARE(player->window()->identifyWindow(), true);

        // The arranger's display frame: press-and-hold, release, double click.
        state->players()->setIdentifyAllWindows(false);
        // Identifying all windows, left on by footer(), has just been turned off, so this step
        // relies on row 0 matching the player's display index 0.
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "identifyDisplay", Q_ARG(QVariant, 0), Q_ARG(QVariant, true)));
        QCOMPARE(state->players()->identifyWindowsOnDisplay(), qsizetype(0));
        QCOMPARE(player->window()->identifyWindow(), true);
        // Row -1 matches no display and so ends the hold.
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "identifyDisplay", Q_ARG(QVariant, -1), Q_ARG(QVariant, true)));
        QCOMPARE(player->window()->identifyWindow(), false);
        // The property is -1 at this point, so reading 0 afterwards shows that the timed call sets
        // it as well.
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "identifyDisplay", Q_ARG(QVariant, 0), Q_ARG(QVariant, false)));
        QCOMPARE(state->players()->identifyWindowsOnDisplay(), qsizetype(0));
        QCOMPARE(player->window()->identifyWindow(), true);

        QSignalSpy stopped(state, &OrlamoState::emergencyStop);
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "hotkey"));
        QCOMPARE(stopped.size(), 1);
    }
};

ORLAMO_TEST_MAIN(TestOrlamoStateQml)
#include "tst_OrlamoStateQml.moc"
