/*
 * Runs small QML documents against live state objects and checks both directions: a change made in
 * C++ must reach the QML bindings, and a call or assignment made in QML must reach the C++ object.
 * Each binding test builds its state object, then an engine, then a probe object, and hands the
 * state to the probe as a pointer through setProperty. Until that assignment the probe's property
 * is null, so its bindings carry fallback values such as -1 or an empty string. The state lives on
 * the stack and is declared before the engine and the probe, so it outlives both. One further test
 * checks that QML is refused when it tries to create such objects itself.
 */
#include <QSignalSpy>
#include "data/state/PlayHistoryState.h"
#include "data/state/PlayerState.h"
#include "data/state/PlayerWindowState.h"
#include "data/state/PlayingMediaState.h"
#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistOptions.h"
#include "data/state/PlaylistState.h"
#include "PlaylistFixture.h"
#include "ui/constants/OrlamoEnum.h"
#include "support/TestHarness.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <QTimer>

#include <limits>
#include <memory>

using orlamo::state::PlayHistoryState;
using orlamo::state::PlayerWindowState;
using orlamo::state::PlayingMediaState;
using orlamo::state::PlaylistEntry;
using orlamo::state::PlaylistOptions;
using orlamo::state::PlaylistState;
using orlamo::ui::OrlamoEnum;

// How the QML sees the state objects: it may bind to them and call their invokables, never create them.
class TestStateQmlTypes : public QObject
{
    Q_OBJECT

private:
    // Returns the root object, owned by the caller, or null when the text does not compile or the
    // object cannot be created. The engine is only borrowed and has to outlive the result.
    std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml, QStringList* errors = nullptr)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Probe.qml")));
        // create() is called only on a ready component; after a compile error the pointer stays
        // null and the component keeps the reasons for the loop below.
        std::unique_ptr<QObject> object(component.isReady() ? component.create() : nullptr);
        if (errors != nullptr) {
            // The errors are read after the creation attempt, so both compile errors and creation
            // errors are gathered. description() leaves out the URL and the position, which lets a
            // test compare the bare reason.
            for (const QQmlError& error : component.errors()) {
                *errors << error.description();
            }
        }
        return object;
    }

private Q_SLOTS:
    void notCreatable_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("reason");

        // These types share one wording that starts with the type's own name, for example
        // "PlayerState objects must only be bound to in QML, not created".
        for (const char* type : {"PlayHistoryState", "PlayerState", "PlayerWindowState", "PlayingMediaState", "PlaylistOptions"}) {
            QTest::newRow(type) << QByteArray(type)
                                << QString::fromLatin1(type) + " objects must only be bound to in QML, not created";
        }
        // PlaylistState has a row of its own because its reason starts with "Playlist objects" and
        // not with the type name.
        QTest::newRow("PlaylistState") << QByteArray("PlaylistState")
                                       << QStringLiteral("Playlist objects must only be bound to in QML, not created");
    }

    void notCreatable()
    {
        QFETCH(QByteArray, type);
        QFETCH(QString, reason);

        QQmlEngine engine;
        QStringList errors;
        // The document consists of a single object of the type, so the refusal has to be the one
        // error reported. A misspelt or unregistered type would also give a null object, which is
        // why the reason is compared as well.
        auto object = create(engine, "import Orlamo.Main 254.0\n" + type + " {}\n", &errors);
        QVERIFY(object == nullptr);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first(), reason);
    }

    void nowPlayingFromQml()
    {
        PlayingMediaState state(nullptr);
        // With the position still at 0, 61000 ms remain, which reads "00:01:01". Moving the
        // position to 1000 leaves 60000 ms, or "00:01:00".
        state.setDuration(61000);
        QQmlEngine engine;
        auto probe = create(engine, R"(
import QtQml
import Orlamo.Main
QtObject {
    property PlayingMediaState nowPlaying
    readonly property string remaining: nowPlaying ? nowPlaying.timeRemaining : ""
    function seekTo(ms) { nowPlaying.seek(ms) }
    function play() { nowPlaying.trySetPlaying(true) }
}
)");
        QVERIFY(probe);
        // The variant has to hold the pointer under its own type to fit the typed QML property.
        // The assignment also makes the "remaining" binding run again, now with an object behind
        // it.
        probe->setProperty("nowPlaying", QVariant::fromValue(&state));
        QCOMPARE(probe->property("remaining").toString(), QStringLiteral("00:01:01"));
        state.setPosition(1000);
        QCOMPARE(probe->property("remaining").toString(), QStringLiteral("00:01:00"));

        // The spies are attached after the position change above, so they count only what the two
        // QML calls below cause.
        QSignalSpy seeked(&state, &PlayingMediaState::userSeeked);
        QSignalSpy playingChanging(&state, &PlayingMediaState::playingChanging);
        // A QML function with untyped parameters is exposed as taking QVariant, so the argument
        // has to be wrapped as one for invokeMethod to find the function.
        QMetaObject::invokeMethod(probe.get(), "seekTo", Q_ARG(QVariant, 2000));
        QMetaObject::invokeMethod(probe.get(), "play");
        QCOMPARE(seeked.size(), 1);
        QCOMPARE(seeked.at(0).at(0).toInt(), 2000);
        // trySetPlaying(true) is checked through the playingChanging signal alone; nothing here
        // asserts that the state ends up playing.
        QCOMPARE(playingChanging.size(), 1);
    }

    // What the window controls, tile menu and player window logic do with the window state.
    void windowStateFromQml()
    {
        PlayerWindowState state;
        QQmlEngine engine;
        // The probe plays several roles at once: it reads the state through bindings, writes to
        // it, calls it and listens to its signal through Connections. Each received mode is
        // appended by assigning a new array, so the number of signals can be checked later.
        auto probe = create(engine, R"(
import QtQml
import QtQuick
import Orlamo.Main
QtObject {
    property PlayerWindowState window
    property Window playerWindow: Window {}
    property var arranged: []
    readonly property real left: window ? window.x : -1
    readonly property bool cropping: window ? window.aspectRatioMode === Qt.KeepAspectRatioByExpanding : false
    property Connections watcher: Connections {
        target: window
        function onArrangeWindowRequested(mode) { arranged = arranged.concat([mode]) }
    }
    function tile() { window.requestArrangeWindow(OrlamoEnum.ArrangeWindowMode.TileUpperLeft) }
    function identify(seconds) { window.identifyWindowFor(seconds) }
    function register() { window.windowHandle = playerWindow }
    function edit() {
        window.x = 0.5
        window.displayIndex = 2
        window.aspectRatioMode = Qt.KeepAspectRatioByExpanding
        window.geometry = Qt.rect(0.1, 0.2, 0.3, 0.4)
    }
}
)");
        QVERIFY(probe);
        probe->setProperty("window", QVariant::fromValue(&state));
        // The fallback is -1, so 0.25 shows both the default x of a fresh state and that the
        // binding ran again on assignment.
        QCOMPARE(probe->property("left").toDouble(), 0.25);

        // The player window registers itself once it has been created.
        QMetaObject::invokeMethod(probe.get(), "register");
        QVERIFY(state.windowHandle() != nullptr);
        // Both sides are compared as QObject pointers, because the QML property is read back as
        // one.
        QCOMPARE(static_cast<QObject*>(state.windowHandle()), probe->property("playerWindow").value<QObject*>());

        // edit() sets x to 0.5 and later assigns the whole geometry, whose x is 0.1. The last
        // write wins, so "left" has to end at 0.1, which also shows that setting the geometry
        // notifies the binding on x.
        QMetaObject::invokeMethod(probe.get(), "edit");
        QCOMPARE(state.geometry(), QRectF(0.1, 0.2, 0.3, 0.4));
        QCOMPARE(state.displayIndex(), qsizetype(2));
        QVERIFY(probe->property("cropping").toBool());
        QCOMPARE(probe->property("left").toDouble(), 0.1);

        // One request has two effects: the signal reaches the QML handler exactly once with the
        // enumeration value, and the identify flag is switched on.
        QMetaObject::invokeMethod(probe.get(), "tile");
        const QVariantList arranged = probe->property("arranged").toList();
        QCOMPARE(arranged.size(), 1);
        QCOMPARE(arranged.first().toInt(), int(OrlamoEnum::ArrangeWindowMode::TileUpperLeft));
        QVERIFY(state.identifyWindow());

        // A huge count from QML is clamped to what the timer can hold.
        state.setIdentifyWindow(false);
        // The flag was cleared just above because tile() had left it on, so seeing it set again
        // proves that this call did it. As milliseconds, 2147483647 seconds would be
        // 2147483647000, far beyond an int, so the interval has to stop at 2147483647.
        QMetaObject::invokeMethod(probe.get(), "identify", Q_ARG(QVariant, std::numeric_limits<int>::max()));
        QVERIFY(state.identifyWindow());
        // The timer is reached through the object tree, so this check depends on it being a
        // descendant of the state object.
        auto* timer = state.findChild<QTimer*>();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), std::numeric_limits<int>::max());
    }

    // The playlist view hands the entry it starts to the history; the previous button binds to it.
    void historyAndOptionsFromQml()
    {
        PlayHistoryState history;
        PlaylistOptions options;
        // The entry has no parent and lives on the stack. It is declared before the engine so that
        // it is still there when the probe holding a pointer to it is destroyed.
        PlaylistEntry entry(nullptr, 1);
        QQmlEngine engine;
        auto probe = create(engine, R"(
import QtQml
import Orlamo.Main
QtObject {
    property PlayHistoryState history
    property PlaylistOptions options
    property PlaylistEntry entry
    readonly property bool canGoBack: history ? history.hasPreviousEntries : false
    readonly property bool shuffling: options ? options.shuffle : false
    function start() { history.addEntry(entry) }
    function toggleShuffle() { options.shuffle = !options.shuffle }
}
)");
        QVERIFY(probe);
        probe->setProperty("history", QVariant::fromValue(&history));
        probe->setProperty("options", QVariant::fromValue(&options));
        probe->setProperty("entry", QVariant::fromValue(&entry));
        QCOMPARE(probe->property("canGoBack").toBool(), false);

        QMetaObject::invokeMethod(probe.get(), "start");
        QCOMPARE(history.previousEntries().size(), 1);
        // The pointers are compared, not the contents: the history has to refer to the very entry
        // that QML passed.
        QCOMPARE(history.previousEntries().first().data(), &entry);
        QCOMPARE(probe->property("canGoBack").toBool(), true);
        // Clearing from C++ has to notify as well, otherwise the binding would keep the true it
        // computed after start().
        history.clearAll();
        QCOMPARE(probe->property("canGoBack").toBool(), false);

        // The QML function negates the current value, so a result of true also relies on shuffle
        // being off by default.
        QMetaObject::invokeMethod(probe.get(), "toggleShuffle");
        QCOMPARE(options.shuffle(), true);
        QCOMPARE(probe->property("shuffling").toBool(), true);
    }

    // The playlist view: rows bound to the display role and the row, the playing entry, the
    // history, and drops from any program, which must never throw into the engine.
    void playlistFromQml()
    {
        orlamo::test::PlaylistFixture fixture;
        fixture.fill("a,b,c");
        QQmlEngine engine;
        // The root is an Item because the Repeater needs a visual parent for its delegates. Each
        // delegate declares "display" and "row" as required properties, which the view fills from
        // the model. labels() walks the delegates that were made, so it shows what the view
        // received and not merely what the model holds.
        auto probe = create(engine, R"(
import QtQml
import QtQuick
import Orlamo.Main
Item {
    property PlaylistState playlist
    readonly property int count: playlist ? playlist.count : -1
    readonly property string playingName: playlist && playlist.playingEntry ? playlist.playingEntry.displayName : ""
    readonly property bool canGoBack: playlist ? playlist.history.hasPreviousEntries : false
    readonly property bool looping: playlist ? playlist.options.loopAll : false
    Repeater {
        id: rows
        model: playlist
        delegate: Item {
            required property var display
            required property int row
            readonly property string label: row + ":" + display.displayName + ":" + display.trackNumber
        }
    }
    function labels() {
        var result = []
        for (var i = 0; i < rows.count; ++i)
            result.push(rows.itemAt(i).label)
        return result.join(",")
    }
    function start(row) {
        playlist.playingIndex = row
        playlist.history.addEntry(playlist.playingEntry)
    }
    function drop(row, json) {
        playlist.addFromEntryJson(row, json)
        return "survived"
    }
    function firstOfEntries() { return playlist.entries[0].displayName }
}
)");
        QVERIFY(probe);
        probe->setProperty("playlist", QVariant::fromValue(&fixture.playlist));
        QCOMPARE(probe->property("count").toInt(), 3);

        QVariant labels;
        QMetaObject::invokeMethod(probe.get(), "labels", Q_RETURN_ARG(QVariant, labels));
        // Each label is row, name and track number. Rows count from 0 and tracks from 1, so the
        // first entry gives "0:a:1".
        QCOMPARE(labels.toString(), QStringLiteral("0:a:1,1:b:2,2:c:3"));

        // start() sets the playing index before it adds to the history, because it passes on
        // playingEntry, which follows from that index.
        QMetaObject::invokeMethod(probe.get(), "start", Q_ARG(QVariant, 1));
        QCOMPARE(fixture.playlist.playingIndex(), 1);
        QCOMPARE(probe->property("playingName").toString(), QStringLiteral("b"));
        QVERIFY(probe->property("canGoBack").toBool());

        QVariant result;
        // An error thrown into the engine would end drop() before its return statement, and the
        // result would not be "survived". The malformed text must also leave the three entries as
        // they were.
        QMetaObject::invokeMethod(probe.get(), "drop", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, 0),
                                  Q_ARG(QVariant, QStringLiteral("{not a record")));
        QCOMPARE(result.toString(), QStringLiteral("survived"));
        QCOMPARE(fixture.playlist.count(), 3);

        // The record of "c", the entry at row 2, is dropped at row 0. That gives c, a, b, c with
        // tracks renumbered 1 to 4. The playing entry "b" moves from row 1 to row 2, and its name
        // has to stay the same in QML.
        QMetaObject::invokeMethod(probe.get(), "drop", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, 0),
                                  Q_ARG(QVariant, fixture.at(2)->json()));
        QCOMPARE(probe->property("count").toInt(), 4);
        QMetaObject::invokeMethod(probe.get(), "labels", Q_RETURN_ARG(QVariant, labels));
        QCOMPARE(labels.toString(), QStringLiteral("0:c:1,1:a:2,2:b:3,3:c:4"));
        QCOMPARE(probe->property("playingName").toString(), QStringLiteral("b"));
        QMetaObject::invokeMethod(probe.get(), "firstOfEntries", Q_RETURN_ARG(QVariant, result));
        QCOMPARE(result.toString(), QStringLiteral("c"));

        // The options object is reached through the playlist, so this checks a binding that
        // follows two properties in a row.
        fixture.playlist.options()->setLoopAll(true);
        QVERIFY(probe->property("looping").toBool());
    }

    // The control panel, the player window and the arranger: identity, the drag record,
    // navigation and the media status reports with the multimedia module's enumeration.
    void playerFromQml()
    {
        orlamo::state::PlayerState player;
        player.setIndex(2);
        orlamo::state::PlaylistEntryList list;
        // Only the URL differs between the entries, so the names a, b and c expected below come
        // from the file names. The files need not exist, since nothing is played here.
        for (const char* name : {"a", "b", "c"}) {
            list << QPointer<PlaylistEntry>(new PlaylistEntry(nullptr, QUrl::fromLocalFile(QString("/media/%1.mp4").arg(name)),
                                                              QString(), {}));
        }
        player.playlist()->moveEntriesFrom(list);
        QQmlEngine engine;
        auto probe = create(engine, R"(
import QtQml
import QtMultimedia
import Orlamo.Main
QtObject {
    property PlayerState player
    readonly property real playerId: player ? player.id : -1
    readonly property int position: player ? player.index : -1
    readonly property string title: player ? player.displayName : ""
    readonly property string dragRecord: player ? player.playerIdJson : ""
    readonly property string playingName: player && player.playlist.playingEntry ? player.playlist.playingEntry.displayName : ""
    function next() { player.nextTrack() }
    function back() { player.previousTrack() }
    function ended() { player.onMediaStatusChanged(MediaPlayer.EndOfMedia) }
    function rename(text) { player.name = text }
}
)");
        QVERIFY(probe);
        probe->setProperty("player", QVariant::fromValue(&player));
        // The probe holds the id as a real because a QML int has only 32 bits, while the id is
        // compared here as a 64-bit number.
        QCOMPARE(probe->property("playerId").toLongLong(), player.id());
        QCOMPARE(probe->property("position").toInt(), 2);
        QCOMPARE(probe->property("dragRecord").toString(), player.playerIdJson());

        // Nothing is playing yet, so the first step forward starts at "a". The end-of-media report
        // then advances to "b" just as nextTrack would, and going back returns to "a".
        QMetaObject::invokeMethod(probe.get(), "next");
        QCOMPARE(probe->property("playingName").toString(), QStringLiteral("a"));
        QMetaObject::invokeMethod(probe.get(), "ended");
        QCOMPARE(probe->property("playingName").toString(), QStringLiteral("b"));
        QMetaObject::invokeMethod(probe.get(), "back");
        QCOMPARE(probe->property("playingName").toString(), QStringLiteral("a"));

        // An empty name falls back to a title made from the id, so a player with id 7 would show
        // "Player 7".
        QMetaObject::invokeMethod(probe.get(), "rename", Q_ARG(QVariant, QString()));
        QCOMPARE(probe->property("title").toString(), QStringLiteral("Player %1").arg(player.id()));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
ORLAMO_TEST_MAIN(TestStateQmlTypes)
#include "tst_StateQmlTypes.moc"
