/*
 * Exercises PlayersListState, the item model that owns the players, counts the playing and paused
 * ones, and passes group operations on to them. Most tests build a ListFixture, which keeps a
 * QAbstractItemModelTester on the model, then act and compare recorded signals, counts or log
 * messages. Player ids are not reused between lists, so the shared fixture m_first has to be
 * filled before any other list adds a player; that gives it id 1. Removed players are deleted
 * later through the event loop, and cleanup() flushes those deletions between tests.
 */
#include "data/session/Player.h"
#include "data/state/PlayerState.h"
#include "data/state/PlayerWindowState.h"
#include "data/state/PlayersListState.h"
#include "data/state/PlayingMediaState.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"
#include "ui/constants/OrlamoEnum.h"
#include "PlaylistFixture.h"
#include "SignalRecorder.h"

#include <QAbstractItemModelTester>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using orlamo::state::PlayerState;
using orlamo::state::PlayerStateList;
using orlamo::state::PlayersListState;
using orlamo::test::describe;
using orlamo::test::LogCapture;
using orlamo::test::SignalRecorder;
using orlamo::ui::OrlamoEnum;

namespace
{

// The log category under which the list writes its warnings; warnings() filters by it unless told
// otherwise.
const QString Category = QStringLiteral("orlamo.data.state.PlayersListState");

// A list under QAbstractItemModelTester, so every structural change is checked for consistency.
struct ListFixture
{
    // Must stay ahead of the tester, which takes its address: members are built in this order and
    // destroyed in reverse, so the tester goes first.
    PlayersListState list;
    QAbstractItemModelTester tester{&list, QAbstractItemModelTester::FailureReportingMode::QtTest};

    // Adds a player and looks it up by the id that addPlayer() returns. The list is the player's
    // parent, so the caller must not delete it.
    PlayerState* add() { return list.getPlayerById(list.addPlayer()); }

    void addSeveral(int count)
    {
        for (int i = 0; i < count; ++i) {
            add();
        }
    }

    // The row counts from 0 and has to exist, whereas the players' own index counts from 1.
    PlayerState* at(int row) const { return list.players().at(row).data(); }

    // Gives the players' own numbers in list order, for example "1,2,3", so that a wrong order and
    // a missed renumbering both show up in one comparison.
    QString indices() const { return indicesOf(list.players()); }

    // Static so that it also serves the sorted lists the model hands out. A player that has been
    // deleted prints as "x" instead of being dereferenced.
    static QString indicesOf(const PlayerStateList& players)
    {
        QStringList result;
        for (const QPointer<PlayerState>& player : players) {
            result << (player ? QString::number(player->index()) : QStringLiteral("x"));
        }
        return result.join(QLatin1Char(','));
    }
};

// The model and list signals that tell views about players coming and going.
const QList<QByteArray> StructureSignals{"rowsAboutToBeInserted", "rowsInserted", "modelAboutToBeReset",
                                         "modelReset", "countChanged", "playingCountChanged",
                                         "pausedCountChanged", "playerAdded"};

// The warnings of the list's category, or of every category when none is given.
QStringList warnings(const LogCapture& capture, const QString& category = Category)
{
    QStringList result;
    for (const LogCapture::Entry& entry : capture.entries()) {
        if (entry.type == QtWarningMsg && (category.isEmpty() || entry.category == category)) {
            result << entry.message;
        }
    }
    return result;
}

// Turns a table cell such as "18,9,11" into numbers, one for each player. Text that is not a
// number becomes 0 without an error, so a typing mistake in a table can pass for a real 0.
QList<int> intList(const QString& text)
{
    QList<int> result;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        result << part.toInt();
    }
    return result;
}

} // namespace

class TestPlayersListState : public QObject
{
    Q_OBJECT

private:
    // Holds the run's first player, so that records naming id 1 have a player to find.
    std::unique_ptr<ListFixture> m_first;

private Q_SLOTS:
    // Qt Test runs this before the other tests. The comparison with 1 fails if something else in
    // the program has added a player earlier, and the id records rely on it.
    void initTestCase()
    {
        m_first = std::make_unique<ListFixture>();
        QCOMPARE(m_first->list.addPlayer(), qlonglong(1));
        // Two more, so that playerIdRecordOfThePlayer() can look for one that is not the first.
        m_first->addSeveral(2);
    }

    void cleanupTestCase() { m_first.reset(); }

    // Runs after each test function and table row, so players and windows still waiting for
    // deletion do not reach into the next one.
    void cleanup() { orlamo::test::PlaylistFixture::releaseDeleted(); }

    void emptyList()
    {
        ListFixture fixture;
        QCOMPARE(fixture.list.count(), 0);
        QCOMPARE(fixture.list.playingCount(), 0);
        QCOMPARE(fixture.list.pausedCount(), 0);
        QCOMPARE(fixture.list.identifyAllWindows(), false);
        QCOMPARE(fixture.list.identifyWindowsOnDisplay(), qsizetype(-1));
        // Player 1 exists, but in the list of m_first. A lookup is confined to the list it is
        // called on.
        QCOMPARE(fixture.list.getPlayerById(1), nullptr);
    }

    // The new row is in place before the count is announced, and playerAdded comes last, so its
    // receivers find the list complete.
    void addAnnouncesRowThenCountThenPlayer()
    {
        ListFixture fixture;
        fixture.addSeveral(2);
        SignalRecorder recorder;
        recorder.watch(&fixture.list, QStringLiteral("list"), StructureSignals);

        const qlonglong id = fixture.list.addPlayer();

        // Two players exist already, so the new one takes row 2, counted from 0, and the count
        // becomes 3.
        QCOMPARE(describe(recorder), QStringList({"list.rowsAboutToBeInserted(root,2,2)", "list.rowsInserted(root,2,2)",
                                                  "list.countChanged(3)", QStringLiteral("list.playerAdded(%1)").arg(id)}));
        QCOMPARE(fixture.indices(), QStringLiteral("1,2,3"));
        PlayerState* added = fixture.at(2);
        QCOMPARE(added->id(), id);
        QCOMPARE(added->parent(), &fixture.list);
        // The display role delivers the player object itself, not a text. The edit role has
        // nothing to offer, which matches the flags below: selectable and enabled, not editable.
        QCOMPARE(fixture.list.data(fixture.list.index(2), Qt::DisplayRole).value<PlayerState*>(), added);
        QVERIFY(!fixture.list.data(fixture.list.index(2), Qt::EditRole).isValid());
        QCOMPARE(fixture.list.flags(fixture.list.index(2)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }

    // A view reads a row's data as soon as rowsInserted arrives. If the record were loaded after
    // that, the view would first show the default name.
    void addFromRecordLoadsBeforeViewsSeeTheRow()
    {
        ListFixture fixture;
        orlamo::session::Player record;
        record.name("From the session");
        record.volume(0.25);
        QString nameSeenByView;
        // Reads the name in the middle of addPlayer(), at the moment a view would. If the signal
        // does not come, the name stays empty and the test fails.
        connect(&fixture.list, &PlayersListState::rowsInserted, this,
                [&] { nameSeenByView = fixture.at(fixture.list.count() - 1)->name(); });

        fixture.list.addPlayer(&record);

        QCOMPARE(nameSeenByView, QStringLiteral("From the session"));
        QCOMPARE(fixture.at(0)->volume(), 0.25);
        QCOMPARE(fixture.at(0)->index(), qint64(1));
    }

    // The copy of the first of three players lands in row 3, behind the others and not next to its
    // source. It gets an id of its own and a name marked as a copy.
    void cloneAppendsDuplicateAtTheEnd()
    {
        ListFixture fixture;
        fixture.addSeveral(3);
        PlayerState* source = fixture.at(0);
        source->setName(QStringLiteral("Front"));
        // Makes the source play, so that the count below can show whether this was copied too.
        source->nowPlaying()->setPlaying(true);
        SignalRecorder recorder;
        recorder.watch(&fixture.list, QStringLiteral("list"), StructureSignals);

        const qlonglong id = fixture.list.clonePlayerById(source->id());

        QCOMPARE(describe(recorder), QStringList({"list.rowsAboutToBeInserted(root,3,3)", "list.rowsInserted(root,3,3)",
                                                  "list.countChanged(4)", QStringLiteral("list.playerAdded(%1)").arg(id)}));
        PlayerState* clone = fixture.at(3);
        QCOMPARE(clone->id(), id);
        QVERIFY(id != source->id());
        QCOMPARE(clone->name(), QStringLiteral("Front (Copy)"));
        QCOMPARE(clone->parent(), &fixture.list);
        QCOMPARE(fixture.indices(), QStringLiteral("1,2,3,4"));
        // The duplicate starts stopped, and its own changes count like anyone's.
        QCOMPARE(fixture.list.playingCount(), 1);
        // Shows that the list follows the duplicate as it follows players made by addPlayer(); the
        // count would stay at 1 otherwise.
        clone->nowPlaying()->setPlaying(true);
        QCOMPARE(fixture.list.playingCount(), 2);
    }

    // An id that belongs to a different list is as unknown as a made-up one. The calls answer with
    // false, -1 or null and send no signal.
    void unknownIdsChangeNothing()
    {
        ListFixture fixture;
        fixture.addSeveral(2);
        SignalRecorder recorder;
        recorder.watch(&fixture.list, QStringLiteral("list"));

        QCOMPARE(fixture.list.removePlayerById(-5), false);
        QCOMPARE(fixture.list.removePlayerById(m_first->at(0)->id()), false);
        QCOMPARE(fixture.list.clonePlayerById(m_first->at(0)->id()), qlonglong(-1));
        QCOMPARE(fixture.list.getPlayerById(m_first->at(0)->id()), nullptr);

        QVERIFY(recorder.isEmpty());
        QCOMPARE(fixture.list.count(), 2);
    }

    // Removal is announced as a model reset, not as removed rows. The remaining players close the
    // gap: 1,2,3 becomes 1,2.
    void removeResetsAndRenumbers()
    {
        ListFixture fixture;
        fixture.addSeveral(3);
        PlayerState* second = fixture.at(1);
        // The player to be removed counts as playing and as paused, and the third as playing too.
        // Removal must therefore take the paused count from 1 to 0 and the playing count from 2 to
        // 1.
        second->nowPlaying()->setPlaying(true);
        second->nowPlaying()->setPaused(true);
        fixture.at(2)->nowPlaying()->setPlaying(true);
        // Becomes null by itself once the player is deleted, which the end of the test waits for.
        QPointer<PlayerState> removed(second);
        SignalRecorder recorder;
        recorder.watch(&fixture.list, QStringLiteral("list"), StructureSignals);

        QVERIFY(fixture.list.removePlayerById(second->id()));

        // The counts are announced inside the reset, between its two signals. clearAll() differs
        // and announces them after it.
        QCOMPARE(describe(recorder),
                 QStringList({"list.modelAboutToBeReset()", "list.pausedCountChanged(0)", "list.playingCountChanged(1)",
                              "list.countChanged(2)", "list.modelReset()"}));
        QCOMPARE(fixture.indices(), QStringLiteral("1,2"));
        QCOMPARE(fixture.list.getPlayerById(removed->id()), nullptr);

        // Still alive until the event loop runs, but no longer counted.
        QVERIFY(removed);
        // If the list still listened to the removed player, this would lower the playing count
        // from 1 to 0.
        removed->nowPlaying()->setPlaying(false);
        QCOMPARE(fixture.list.playingCount(), 1);
        orlamo::test::PlaylistFixture::releaseDeleted();
        QVERIFY(removed.isNull());
    }

    void removeAndClearCloseTheWindows_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("remove") << false;
        QTest::newRow("clear") << true;
    }

    // Both ways of dropping a player hide its window at once and delete it later. The window has
    // to come from the heap, as the list's side ends up deleting it.
    void removeAndClearCloseTheWindows()
    {
        QFETCH(bool, clear);
        ListFixture fixture;
        PlayerState* player = fixture.add();
        QPointer<QQuickWindow> window(new QQuickWindow);
        player->window()->setWindowHandle(window);
        window->show();
        QVERIFY(window->isVisible());

        if (clear) {
            fixture.list.clearAll();
        } else {
            QVERIFY(fixture.list.removePlayerById(player->id()));
        }

        // Hidden but not yet deleted: code that is still running may hold the pointer until the
        // event loop gets its turn.
        QVERIFY(window);
        QVERIFY(!window->isVisible());
        orlamo::test::PlaylistFixture::releaseDeleted();
        QVERIFY(window.isNull());
    }

    void clearAll_data()
    {
        QTest::addColumn<int>("players");
        QTest::addColumn<int>("playing");
        QTest::addColumn<int>("paused");
        QTest::addColumn<QStringList>("expected");

        // The player count is announced even though it was 0 before. The playing and paused counts
        // are silent unless they change.
        QTest::newRow("empty list") << 0 << 0 << 0
                                    << QStringList{"list.modelAboutToBeReset()", "list.modelReset()", "list.countChanged(0)"};
        QTest::newRow("two playing") << 2 << 2 << 0
                                     << QStringList{"list.modelAboutToBeReset()", "list.modelReset()",
                                                    "list.playingCountChanged(0)", "list.countChanged(0)"};
        // Three players with two playing, the first of which is paused as well. The paused count
        // goes to 0 before the playing count, and the player count comes last.
        QTest::newRow("playing and paused")
            << 3 << 2 << 1
            << QStringList{"list.modelAboutToBeReset()", "list.modelReset()", "list.pausedCountChanged(0)",
                           "list.playingCountChanged(0)", "list.countChanged(0)"};
    }

    void clearAll()
    {
        QFETCH(int, players);
        QFETCH(int, playing);
        QFETCH(int, paused);
        QFETCH(QStringList, expected);

        ListFixture fixture;
        fixture.addSeveral(players);
        // The first players of the list are set to playing, and the pausing below starts from the
        // first again, so the two groups overlap.
        for (int i = 0; i < playing; ++i) {
            fixture.at(i)->nowPlaying()->setPlaying(true);
        }
        for (int i = 0; i < paused; ++i) {
            fixture.at(i)->nowPlaying()->setPaused(true);
        }
        SignalRecorder recorder;
        recorder.watch(&fixture.list, QStringLiteral("list"), StructureSignals);

        fixture.list.clearAll();

        QCOMPARE(describe(recorder), expected);
        QCOMPARE(fixture.list.count(), 0);
        QCOMPARE(fixture.list.playingCount(), 0);
        QCOMPARE(fixture.list.pausedCount(), 0);
    }

    // A cleared player lives until the event loop runs; its window stopping the media then reports
    // the change, which must not take the counts below zero.
    void clearedPlayersNoLongerCount()
    {
        ListFixture fixture;
        fixture.addSeveral(2);
        QPointer<PlayerState> player(fixture.at(0));
        player->nowPlaying()->setPlaying(true);
        player->nowPlaying()->setPaused(true);

        fixture.list.clearAll();
        QVERIFY(player);
        // Either of these two calls would take a count from 0 to -1 if the list were still
        // connected to the player.
        player->nowPlaying()->setPaused(false);
        player->nowPlaying()->setPlaying(false);

        QCOMPARE(fixture.list.playingCount(), 0);
        QCOMPARE(fixture.list.pausedCount(), 0);
    }

    // The playing count goes 1, 2, 1, which makes three signals, and the last one carries 1.
    void countsFollowThePlayers()
    {
        ListFixture fixture;
        fixture.addSeveral(3);
        QSignalSpy playingSpy(&fixture.list, &PlayersListState::playingCountChanged);
        fixture.at(0)->nowPlaying()->setPlaying(true);
        fixture.at(2)->nowPlaying()->setPlaying(true);
        // A paused player still counts as playing, so the third player is part of both counts.
        fixture.at(2)->nowPlaying()->setPaused(true);
        fixture.at(2)->nowPlaying()->setPlaying(true); // no change, no count
        QCOMPARE(fixture.list.playingCount(), 2);
        QCOMPARE(fixture.list.pausedCount(), 1);
        fixture.at(0)->nowPlaying()->setPlaying(false);
        QCOMPARE(fixture.list.playingCount(), 1);
        QCOMPARE(playingSpy.size(), 3);
        QCOMPARE(playingSpy.at(2).at(0).toInt(), 1);
    }

    void groupIntents_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");

        // Players: p1 stopped, p2 playing, p3 playing and paused. An intent that asks for what a
        // player already is is not announced, so only the differences show.
        QTest::newRow("play all") << "playAll"
                                  << QStringList{"p1.playingChanging(true)", "p3.pausedChanging(false)"};
        // Only p2 is left to ask: p1 is stopped and p3 is paused already.
        QTest::newRow("pause all leaves stopped players") << "pauseAll" << QStringList{"p2.pausedChanging(true)"};
        // p3 is asked to leave the paused state before it is asked to stop.
        QTest::newRow("stop all, paused intent first")
            << "stopAll"
            << QStringList{"p2.playingChanging(false)", "p3.pausedChanging(false)", "p3.playingChanging(false)"};
    }

    void groupIntents()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);

        ListFixture fixture;
        fixture.addSeveral(3);
        fixture.at(1)->nowPlaying()->setPlaying(true);
        fixture.at(2)->nowPlaying()->setPlaying(true);
        fixture.at(2)->nowPlaying()->setPaused(true);
        SignalRecorder recorder;
        for (int i = 0; i < 3; ++i) {
            // Watches the completed changes as well as the intents. None of the expected lists
            // contains playingChanged or pausedChanged, so a group operation asks the players and
            // does not set their state itself.
            recorder.watch(fixture.at(i)->nowPlaying(), QStringLiteral("p%1").arg(i + 1),
                           {"playingChanging", "pausedChanging", "playingChanged", "pausedChanged"});
        }

        // Calling by name covers what QML needs: the operation must be known to the meta-object
        // system. If it is not, invokeMethod() returns false.
        QVERIFY(QMetaObject::invokeMethod(&fixture.list, operation.toLatin1().constData()));

        QCOMPARE(describe(recorder), expected);
    }

    void identifyAllWindowsFor_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("identifies");
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("negative") << -3 << false;
        QTest::newRow("five") << 5 << true;
    }

    // A duration of zero or less does nothing at all: no flag, no signal, no timer. Otherwise the
    // list's flag is passed on to the window state of each player.
    void identifyAllWindowsFor()
    {
        QFETCH(int, seconds);
        QFETCH(bool, identifies);

        ListFixture fixture;
        fixture.addSeveral(2);
        QSignalSpy changed(&fixture.list, &PlayersListState::identifyAllWindowsChanged);

        fixture.list.identifyAllWindowsFor(seconds);

        QCOMPARE(fixture.list.identifyAllWindows(), identifies);
        QCOMPARE(changed.size(), identifies ? 1 : 0);
        QCOMPARE(fixture.at(0)->window()->identifyWindow(), identifies);
        QCOMPARE(fixture.at(1)->window()->identifyWindow(), identifies);
        QTimer* timer = allWindowsTimer(fixture.list);
        QCOMPARE(timer->isActive(), identifies);
        if (identifies) {
            // Seconds become milliseconds, so 5 gives an interval of 5000.
            QCOMPARE(timer->interval(), seconds * 1000);
            QVERIFY(timer->isSingleShot());
        }
    }

    void identifyAllWindowsRestartsAndEnds()
    {
        ListFixture fixture;
        fixture.addSeveral(1);
        QSignalSpy changed(&fixture.list, &PlayersListState::identifyAllWindowsChanged);
        QTimer* timer = allWindowsTimer(fixture.list);

        // The timer is coarse (up to 5% off), so the wait is long enough to tell a restart apart.
        fixture.list.identifyAllWindowsFor(5);
        QTest::qWait(1000);
        // After one second about 4000 ms remain. A deviation of 5% of 5000 ms is 250 ms, so an
        // unrestarted timer stays under 4300 and a restarted one above 4700.
        QVERIFY2(timer->remainingTime() < 4300, qPrintable(QString::number(timer->remainingTime())));
        fixture.list.identifyAllWindowsFor(5);
        QVERIFY2(timer->remainingTime() > 4700, qPrintable(QString::number(timer->remainingTime())));
        // The second call found the flag already set, so it renewed the countdown without a
        // signal.
        QCOMPARE(changed.size(), 1);

        // Setting the flag directly stops the timer.
        fixture.list.setIdentifyAllWindows(false);
        QVERIFY(!timer->isActive());
        QCOMPARE(fixture.at(0)->window()->identifyWindow(), false);

        fixture.list.identifyAllWindowsFor(1);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.list.identifyAllWindows(), false, 3000);
        QCOMPARE(fixture.at(0)->window()->identifyWindow(), false);
        // The flag went up and down twice: once ended by the setter, once by the timer.
        QCOMPARE(changed.size(), 4);
    }

    // The last three columns give the identify flags of the four windows, 1 for shown, after each
    // step.
    void identifyWindowsOnDisplay_data()
    {
        QTest::addColumn<bool>("allWindows");
        QTest::addColumn<QString>("afterFirst");
        QTest::addColumn<QString>("afterMove");
        QTest::addColumn<QString>("afterEnd");

        // Players 1 and 2 on display 0, players 3 and 4 on display 1; first display 0, then 1, then -1.
        QTest::newRow("alone") << false << "1,1,0,0" << "0,0,1,1" << "0,0,0,0";
        // Identifying all windows takes precedence: moving or ending the identification of one
        // display must not switch off a window that is shown for the other reason.
        QTest::newRow("with all windows identified") << true << "1,1,1,1" << "1,1,1,1" << "1,1,1,1";
    }

    void identifyWindowsOnDisplay()
    {
        QFETCH(bool, allWindows);
        QFETCH(QString, afterFirst);
        QFETCH(QString, afterMove);
        QFETCH(QString, afterEnd);

        ListFixture fixture;
        fixture.addSeveral(4);
        for (int i = 0; i < 4; ++i) {
            // Integer division puts the first two players on display 0 and the other two on
            // display 1.
            fixture.at(i)->window()->setDisplayIndex(i / 2);
        }
        fixture.list.setIdentifyAllWindows(allWindows);
        QSignalSpy changed(&fixture.list, &PlayersListState::identifyWindowsOnDisplayChanged);
        const auto flags = [&] {
            QStringList result;
            for (int i = 0; i < 4; ++i) {
                result << QString::number(int(fixture.at(i)->window()->identifyWindow()));
            }
            return result.join(QLatin1Char(','));
        };

        fixture.list.setIdentifyWindowsOnDisplay(0);
        QCOMPARE(flags(), afterFirst);
        // Moving from display 0 to 1 must switch off the windows of display 0 as well as switch on
        // those of display 1, and it starts the countdown.
        fixture.list.identifyWindowsOnDisplayFor(1, 5);
        QCOMPARE(flags(), afterMove);
        QCOMPARE(fixture.list.identifyWindowsOnDisplay(), qsizetype(1));
        QVERIFY(onDisplayTimer(fixture.list)->isActive());
        // Called directly so that the test need not wait five seconds.
        fixture.list.onIdentifyWindowsOnDisplayTimeout();
        QCOMPARE(flags(), afterEnd);
        QCOMPARE(fixture.list.identifyWindowsOnDisplay(), qsizetype(-1));
        // Three changes, to 0, to 1 and back to -1, the value for no display.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.at(2).at(0).value<qsizetype>(), qsizetype(-1));

        // Nothing for no time, and the same display again is no change.
        fixture.list.identifyWindowsOnDisplayFor(0, 0);
        fixture.list.setIdentifyWindowsOnDisplay(-1);
        QCOMPARE(changed.size(), 3);
    }

    // "%1" is replaced with the id of the first player. "warns" separates a record that is
    // malformed from one that is well formed but names nobody.
    void playerIdRecord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("warns");

        QTest::newRow("plain") << R"({"id": %1})" << true << false;
        QTest::newRow("extra keys") << R"({"name": "Player", "id": %1, "x": [1, 2]})" << true << false;
        // An id of 1.75 is cut to 1 and finds the player; it is not rejected.
        QTest::newRow("fraction truncated") << R"({"id": %1.75})" << true << false;
        QTest::newRow("white space around") << "\n  {\"id\":%1}  \n" << true << false;
        // The record is valid and the id merely unknown, so the answer is null without a warning.
        QTest::newRow("no such player") << R"({"id": 987654321})" << false << false;
        QTest::newRow("negative") << R"({"id": -1})" << false << true;
        QTest::newRow("string") << R"({"id": "%1"})" << false << true;
        QTest::newRow("boolean") << R"({"id": true})" << false << true;
        QTest::newRow("null") << R"({"id": null})" << false << true;
        // JSON keys are case-sensitive, so "ID" does not stand in for "id".
        QTest::newRow("missing") << R"({"ID": %1})" << false << true;
        QTest::newRow("array") << R"([%1])" << false << true;
        QTest::newRow("bare number") << "%1" << false << true;
        QTest::newRow("not json") << "id=%1" << false << true;
        QTest::newRow("empty") << "" << false << true;
        QTest::newRow("text after the value") << R"({"id": %1} {"id": %1})" << false << true;
        QTest::newRow("comment") << R"(/* drag */ {"id": %1})" << false << true;
        // The number is 2 to the power of 64, one more than an unsigned 64-bit integer can hold.
        QTest::newRow("beyond 64 bits") << R"({"id": 18446744073709551616})" << false << true;
        // A valid JSON number, but far outside the range of an id. In C++ converting such a double
        // to an integer is undefined, so the range has to be checked first. The next row does the
        // same below zero.
        QTest::newRow("huge real") << R"({"id": 1e300})" << false << true;
        QTest::newRow("below 64 bits") << R"({"id": -1e300})" << false << true;
    }

    // The arranger hands over whatever a drop carried, from any program.
    void playerIdRecord()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(bool, warns);

        PlayerState* first = m_first->at(0);
        QCOMPARE(first->id(), qint64(1));
        LogCapture capture;

        // arg() is skipped for texts without a placeholder, because Qt logs a warning of its own
        // when there is nothing to replace, and that would be counted below.
        const QString record = text.contains(QStringLiteral("%1")) ? text.arg(first->id()) : text;
        PlayerState* result = m_first->list.getPlayerByIdJson(record);

        QCOMPARE(result, found ? first : nullptr);
        // Counts the warnings of every category, so an unexpected one from elsewhere fails the row
        // too.
        QCOMPARE(warnings(capture, QString()).size(), warns ? 1 : 0);
    }

    // A player's own record must lead back to it. The third player is used because a lookup that
    // stopped at the first would otherwise go unnoticed.
    void playerIdRecordOfThePlayer()
    {
        PlayerState* third = m_first->at(2);
        QCOMPARE(m_first->list.getPlayerByIdJson(third->playerIdJson()), third);
    }

    // The quoted columns hold one number for each player in list order, except "raised", which
    // names players by their index in the order their windows are raised.
    void arrange_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("display"); // -1: all windows
        QTest::addColumn<QString>("displays");
        QTest::addColumn<QString>("zBefore");
        QTest::addColumn<QString>("tiles"); // 0: no request
        QTest::addColumn<QString>("zAfter");
        QTest::addColumn<QString>("raised");

        using L = OrlamoEnum::ArrangeAllWindowsMode;
        // Five tiles for six players: the sixth gets no request and keeps z level 0. The first
        // player is lifted to 2 and the next four to 1, so raising from the lowest level up starts
        // with player 6 and ends with player 1.
        QTest::newRow("centre and corners, six players")
            << int(L::TileCenterAndCorners) << -1 << "0,0,0,0,0,0" << "0,0,0,0,0,0" << "18,9,11,15,17,0"
            << "2,1,1,1,1,0" << "6,2,3,4,5,1";
        QTest::newRow("quarters, three players") << int(L::TileQuarters) << -1 << "0,0,0" << "0,0,0" << "5,6,7"
                                                 << "0,0,0" << "1,2,3";
        // With four quarters the fifth player is left where it is, though its window is still
        // raised.
        QTest::newRow("quarters, five players") << int(L::TileQuarters) << -1 << "0,0,0,0,0" << "0,0,0,0,0"
                                                << "5,6,7,8,0" << "0,0,0,0,0" << "1,2,3,4,5";
        // This layout does not touch the z levels, so player 2 with level 5 is raised last, after
        // 1 and 3.
        QTest::newRow("quarters keep the z levels") << int(L::TileQuarters) << -1 << "0,0,0" << "0,5,0" << "5,6,7"
                                                    << "0,5,0" << "1,3,2";
        // An unknown layout requests no tiles and changes no level, but the windows are still
        // raised by z level: player 2 at 0 before player 1 at 1.
        QTest::newRow("no such layout") << 9 << -1 << "0,0" << "1,0" << "0,0" << "1,0" << "2,1";
        // A tile goes with the player's place in the whole list, not among those on the display.
        // Halves serve the first two places, so players 3 and 4 get no request and are just
        // raised.
        QTest::newRow("halves on a display of players 3 and 4")
            << int(L::TileHalfVertically) << 1 << "0,0,1,1" << "0,0,0,0" << "0,0,0,0" << "0,0,0,0" << "3,4";
        // By the same rule players 3 and 4 receive the third and fourth quarter, 7 and 8, as they
        // do when all windows are arranged.
        QTest::newRow("quarters on a display of players 3 and 4")
            << int(L::TileQuarters) << 1 << "0,0,1,1" << "0,0,0,0" << "0,0,7,8" << "0,0,0,0" << "3,4";
        // Players 1, 3 and 5 get the tiles and z levels they have in the six-player row. Players 2
        // and 4 on the other display are neither changed nor raised.
        QTest::newRow("centre and corners on display 0")
            << int(L::TileCenterAndCorners) << 0 << "0,1,0,1,0" << "0,0,0,0,0" << "18,0,11,0,17" << "2,0,1,0,1"
            << "3,5,1";
    }

    void arrange()
    {
        QFETCH(int, layout);
        QFETCH(int, display);
        QFETCH(QString, displays);
        QFETCH(QString, zBefore);
        QFETCH(QString, tiles);
        QFETCH(QString, zAfter);
        QFETCH(QString, raised);

        const QList<int> displayOf = intList(displays);
        ListFixture fixture;
        fixture.addSeveral(int(displayOf.size()));
        // Starts at 0, the mark for "no request", and is filled by the handlers connected below.
        QList<int> requested(displayOf.size(), 0);
        for (int i = 0; i < displayOf.size(); ++i) {
            PlayerState* player = fixture.at(i);
            player->window()->setDisplayIndex(displayOf.at(i));
            player->window()->setZ(intList(zBefore).at(i));
            // The list just asks each window state to arrange itself, so the request signal is
            // where the chosen tile can be read.
            connect(player->window(), &orlamo::state::PlayerWindowState::arrangeWindowRequested, this,
                    [&requested, i](OrlamoEnum::ArrangeWindowMode mode) { requested[i] = int(mode); });
        }
        LogCapture capture;

        const auto mode = static_cast<OrlamoEnum::ArrangeAllWindowsMode>(layout);
        if (display < 0) {
            fixture.list.arrangeAllWindows(mode);
        } else {
            fixture.list.arrangeWindowsOnDisplay(mode, display);
        }

        QCOMPARE(requested, intList(tiles));
        QList<int> z;
        for (int i = 0; i < displayOf.size(); ++i) {
            z << fixture.at(i)->window()->z();
        }
        QCOMPARE(z, intList(zAfter));
        // No player here has a window, so the raising order shows in the warnings.
        QStringList expectedWarnings;
        // One warning is expected for each raised player, in raising order. A player of another
        // display must not appear, since the lists have to match completely.
        for (const int index : intList(raised)) {
            expectedWarnings << QStringLiteral("Player index %1 has no window handle...").arg(index);
        }
        QCOMPARE(warnings(capture), expectedWarnings);
    }

    // The counterpart to arrange(): with a window behind each player the missing-handle warning
    // must not be logged.
    void arrangeRaisesWindowsWithoutWarning()
    {
        ListFixture fixture;
        fixture.addSeveral(2);
        std::vector<std::unique_ptr<QQuickWindow>> windows;
        for (int i = 0; i < 2; ++i) {
            windows.push_back(std::make_unique<QQuickWindow>());
            fixture.at(i)->window()->setWindowHandle(windows.back().get());
        }
        LogCapture capture;
        fixture.list.arrangeAllWindows(OrlamoEnum::ArrangeAllWindowsMode::TileHalfHorizontally);
        QVERIFY(warnings(capture).isEmpty());
        for (int i = 0; i < 2; ++i) {
            // The windows belong to the unique_ptrs, so the players let go of them before they are
            // destroyed.
            fixture.at(i)->window()->setWindowHandle(nullptr);
        }
    }

    // Sorting goes from the lowest z level to the highest, which is the order for raising windows
    // so that the top one comes last.
    void sortedByZLevel()
    {
        ListFixture fixture;
        fixture.addSeveral(5);
        const QList<int> z{3, 1, 2, 1, 0};
        const QList<int> displays{0, 1, 0, 1, 2};
        for (int i = 0; i < 5; ++i) {
            fixture.at(i)->window()->setZ(z.at(i));
            fixture.at(i)->window()->setDisplayIndex(displays.at(i));
        }

        // Equal z levels keep their list order.
        QCOMPARE(ListFixture::indicesOf(fixture.list.getSortedByZLevel()), QStringLiteral("5,2,4,3,1"));
        QCOMPARE(ListFixture::indicesOf(fixture.list.getSortedByZLevelOnDisplay(1)), QStringLiteral("2,4"));
        QCOMPARE(ListFixture::indicesOf(fixture.list.getSortedByZLevelOnDisplay(0)), QStringLiteral("3,1"));
        // A display without players gives an empty list, not an error.
        QVERIFY(fixture.list.getSortedByZLevelOnDisplay(7).isEmpty());
        // The list itself stays in its order.
        QCOMPARE(fixture.indices(), QStringLiteral("1,2,3,4,5"));
    }

private:
    // The list's only timers, created in this order.
    static QTimer* allWindowsTimer(const PlayersListState& list)
    {
        // value() returns null if the timer does not exist, where at() would be out of range. A
        // further timer created earlier in the list would shift both positions.
        return list.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    }

    static QTimer* onDisplayTimer(const PlayersListState& list)
    {
        // The second timer in creation order ends the identification of a single display.
        return list.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly).value(1);
    }
};

ORLAMO_TEST_MAIN(TestPlayersListState)
#include "tst_PlayersListState.moc"
