#include <QSignalSpy>
#include "data/state/PlayHistoryState.h"
#include "data/state/PlayerWindowState.h"
#include "data/state/PlayingMediaState.h"
#include "data/state/PlaylistEntry.h"
#include "data/state/PlaylistOptions.h"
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
using orlamo::ui::OrlamoEnum;

// How the QML sees the state objects: it may bind to them and call their invokables, never create them.
class TestStateQmlTypes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml, QStringList* errors = nullptr)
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
    void notCreatable_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("reason");

        for (const char* type : {"PlayHistoryState", "PlayerWindowState", "PlayingMediaState", "PlaylistOptions"}) {
            QTest::newRow(type) << QByteArray(type)
                                << QString::fromLatin1(type) + " objects must only be bound to in QML, not created";
        }
    }

    void notCreatable()
    {
        QFETCH(QByteArray, type);
        QFETCH(QString, reason);

        QQmlEngine engine;
        QStringList errors;
        auto object = create(engine, "import Orlamo.Main 254.0\n" + type + " {}\n", &errors);
        QVERIFY(object == nullptr);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first(), reason);
    }

    void nowPlayingFromQml()
    {
        PlayingMediaState state(nullptr);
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
        probe->setProperty("nowPlaying", QVariant::fromValue(&state));
        QCOMPARE(probe->property("remaining").toString(), QStringLiteral("00:01:01"));
        state.setPosition(1000);
        QCOMPARE(probe->property("remaining").toString(), QStringLiteral("00:01:00"));

        QSignalSpy seeked(&state, &PlayingMediaState::userSeeked);
        QSignalSpy playingChanging(&state, &PlayingMediaState::playingChanging);
        QMetaObject::invokeMethod(probe.get(), "seekTo", Q_ARG(QVariant, 2000));
        QMetaObject::invokeMethod(probe.get(), "play");
        QCOMPARE(seeked.size(), 1);
        QCOMPARE(seeked.at(0).at(0).toInt(), 2000);
        QCOMPARE(playingChanging.size(), 1);
    }

    // What the window controls, tile menu and player window logic do with the window state.
    void windowStateFromQml()
    {
        PlayerWindowState state;
        QQmlEngine engine;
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
        QCOMPARE(probe->property("left").toDouble(), 0.25);

        // The player window registers itself once it has been created.
        QMetaObject::invokeMethod(probe.get(), "register");
        QVERIFY(state.windowHandle() != nullptr);
        QCOMPARE(static_cast<QObject*>(state.windowHandle()), probe->property("playerWindow").value<QObject*>());

        QMetaObject::invokeMethod(probe.get(), "edit");
        QCOMPARE(state.geometry(), QRectF(0.1, 0.2, 0.3, 0.4));
        QCOMPARE(state.displayIndex(), qsizetype(2));
        QVERIFY(probe->property("cropping").toBool());
        QCOMPARE(probe->property("left").toDouble(), 0.1);

        QMetaObject::invokeMethod(probe.get(), "tile");
        const QVariantList arranged = probe->property("arranged").toList();
        QCOMPARE(arranged.size(), 1);
        QCOMPARE(arranged.first().toInt(), int(OrlamoEnum::ArrangeWindowMode::TileUpperLeft));
        QVERIFY(state.identifyWindow());

        // A huge count from QML is clamped to what the timer can hold.
        state.setIdentifyWindow(false);
        QMetaObject::invokeMethod(probe.get(), "identify", Q_ARG(QVariant, std::numeric_limits<int>::max()));
        QVERIFY(state.identifyWindow());
        auto* timer = state.findChild<QTimer*>();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), std::numeric_limits<int>::max());
    }

    // The playlist view hands the entry it starts to the history; the previous button binds to it.
    void historyAndOptionsFromQml()
    {
        PlayHistoryState history;
        PlaylistOptions options;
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
        QCOMPARE(history.previousEntries().first().data(), &entry);
        QCOMPARE(probe->property("canGoBack").toBool(), true);
        history.clearAll();
        QCOMPARE(probe->property("canGoBack").toBool(), false);

        QMetaObject::invokeMethod(probe.get(), "toggleShuffle");
        QCOMPARE(options.shuffle(), true);
        QCOMPARE(probe->property("shuffling").toBool(), true);
    }
};

ORLAMO_TEST_MAIN(TestStateQmlTypes)
#include "tst_StateQmlTypes.moc"
