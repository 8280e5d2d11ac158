/*
 * Drives PlayerState through its public operations and compares the resulting values, signals and
 * log lines with exact expectations. NavigationFixture supplies a player with a numbered playlist
 * and lays out both history stacks from short texts, so the navigation, shuffle and media status
 * tests can state their start and end as table rows. SignalRecorder catches what an object emits
 * and LogCapture what it logs, and both are attached after set-up so that they hold the effect of
 * the tested call. Three things outlive a single test: the counter behind player ids, the shared
 * random generator and the working directory. The first test therefore depends on its place, and
 * the shuffle test seeds the generator right before it draws.
 */
#include "core/Orlamo.h"
#include "data/session/Player.h"
#include "data/session/PlaylistEntry.h"
#include "data/session/Session.h"
#include "data/session/ValueTooHighException.h"
#include "data/state/PlayerIdData.h"
#include "data/state/PlayerState.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"
#include "PlaylistFixture.h"
#include "SignalRecorder.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using orlamo::state::PlayerIdData;
using orlamo::state::PlayerState;
using orlamo::state::PlayerWindowState;
using orlamo::state::PlaylistEntry;
using orlamo::state::PlaylistEntryList;
using orlamo::state::PlaylistState;
using orlamo::test::describe;
using orlamo::test::LogCapture;
using orlamo::test::PlaylistFixture;
using orlamo::test::SignalRecorder;

namespace
{

// Has to match the category the player logs under, letter for letter. playerLines() compares
// against it, so with another text every expected list of lines would be met by an empty one.
const QString Category = QStringLiteral("orlamo.data.state.PlayerState");

// A player whose playlist holds the entries "0" to "n-1", with histories written as short texts:
// a number is the entry of that row, "o" an entry that lives outside the playlist and "d" one that
// has been deleted since it was pushed. A stack lists its elements oldest first (top last).
class NavigationFixture
{
public:
    // Row i gets the URL /media/i.mp4, so a row number is enough to name an entry in the tables. A
    // count of 0 leaves the playlist empty, which the first navigation rows rely on.
    explicit NavigationFixture(int count)
    {
        // The entries start without a parent and are handed over to the playlist as a whole list
        // below. Afterwards make() and describe() reach them through the playlist's own list, not
        // through pointers kept here.
        PlaylistEntryList list;
        for (int i = 0; i < count; ++i) {
            list << QPointer<PlaylistEntry>(
                new PlaylistEntry(nullptr, QUrl::fromLocalFile(QStringLiteral("/media/%1.mp4").arg(i)), QString(), {}));
        }
        playlist()->moveEntriesFrom(list);
    }

    // Declared before m_outside, so it is destroyed after it. The histories refer to entries
    // through QPointer, and those pointers turn null when the outside entries go first.
    PlayerState player;

    PlaylistState* playlist() const { return player.playlist(); }
    orlamo::state::PlayHistoryState* history() const { return playlist()->history(); }

    // Lays out both stacks through the public operations of the history only.
    void buildHistory(const QString& previous, const QString& next)
    {
        // The next stack is filled first, with the tokens in reading order, so the last one ends
        // on top. For previous "2,1" and next "3" the stack holds 3, then gets two fillers above
        // it. Moving forward to 2 and then to 1 uses up both fillers, leaving "3" as next and
        // "2,1" as previous.
        const QStringList previousTokens = split(previous);
        for (const QString& token : split(next)) {
            history()->addFutureEntry(make(token));
        }
        // Each forward move takes one filler off the next entries and pushes one previous entry.
        QList<PlaylistEntry*> fillers;
        // One filler per previous token, no more and no fewer: a missing one would cost a real
        // next entry, and a surplus one would stay on top of the stack and be the first thing
        // nextTrack() meets.
        for (qsizetype i = 0; i < previousTokens.size(); ++i) {
            fillers << new PlaylistEntry(&m_outside, 0);
        }
        for (auto it = fillers.crbegin(); it != fillers.crend(); ++it) {
            history()->addFutureEntry(*it);
        }
        for (const QString& token : previousTokens) {
            history()->moveForward(make(token));
        }
        // The fillers have left the next stack by now. Doomed entries may be deleted only here,
        // after both stacks are complete, because a move needs a live pointer to push. Deleting
        // them turns the stored QPointer null while its place on the stack remains, which is the
        // state that "d" stands for.
        qDeleteAll(fillers);
        qDeleteAll(m_doomed);
        m_doomed.clear();
    }

    // Turns a stack back into the notation buildHistory() reads, so a table cell can serve as
    // input and as expectation. Inside this class the name hides the describe() for recorders.
    QString describe(const QList<QPointer<PlaylistEntry>>& stack) const
    {
        QStringList parts;
        for (const QPointer<PlaylistEntry>& element : stack) {
            // The null test has to come before the lookup, since a deleted entry has no pointer
            // left to search for. A live entry with no row in the playlist gives a negative index
            // and becomes "o".
            if (element.isNull()) {
                parts << QStringLiteral("d");
                continue;
            }
            const qsizetype row = playlist()->entries().indexOfEntry(element.data());
            parts << (row >= 0 ? QString::number(row) : QStringLiteral("o"));
        }
        return parts.join(QLatin1Char(','));
    }

    QString previousStack() const { return describe(history()->previousEntries()); }
    QString nextStack() const { return describe(history()->nextEntries()); }

private:
    static QStringList split(const QString& text)
    {
        // Splitting an empty text would give one empty token instead of none. make() would read
        // that token as the number 0 and put the entry of row 0 on a stack that should be empty.
        return text.isEmpty() ? QStringList{} : text.split(QLatin1Char(','));
    }

    // Resolves one token to a pointer. A number must be a valid row, because at() requires an
    // index in range. The fixture's parent object or its playlist keeps the result, so callers
    // don't delete it, apart from the doomed entries that buildHistory() clears.
    PlaylistEntry* make(const QString& token)
    {
        if (token == QLatin1String("o")) {
            return new PlaylistEntry(&m_outside, 99);
        }
        // The entry is alive when it is returned and is noted in m_doomed, so that buildHistory()
        // can delete it once it has been pushed.
        if (token == QLatin1String("d")) {
            auto* doomed = new PlaylistEntry(&m_outside, 98);
            m_doomed << doomed;
            return doomed;
        }
        return playlist()->entries().at(token.toInt()).data();
    }

    // Parent of the entries that must not belong to the playlist. It keeps "o" entries alive for
    // the whole test, which makes them foreign rather than deleted; the player treats the two
    // cases differently.
    QObject m_outside;
    QList<PlaylistEntry*> m_doomed;
};

// Reduces a capture to the player's own lines in the order they were logged. Warnings get a
// prefix, so a table row can tell a warning from a debug line with the same text, while other
// types stay bare.
QStringList playerLines(const LogCapture& capture)
{
    QStringList lines;
    for (const LogCapture::Entry& entry : capture.entries()) {
        if (entry.category == Category) {
            lines << (entry.type == QtWarningMsg ? QStringLiteral("warning: ") : QString()) + entry.message;
        }
    }
    return lines;
}

// Takes the route through a session record instead of setting the generator directly, so the
// conversion from seed text to generator state is covered by the expected picks too. Calling it
// again with the same text restarts the sequence.
void seedFromSession(const std::string& seed)
{
    orlamo::session::Session session;
    session.seed(seed);
    orlamo::Orlamo::instance()->configureRNG(session);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each function from the
// _data slot that shares its name. Tests build their own players, so apart from the first one they
// read an id from the player instead of assuming a number.
class TestPlayerState : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Runs first: no other player has been made in this process yet.
    void idsCountFromOne()
    {
        // The numbers here are absolute, so this test must stay the first one that constructs a
        // player. Any earlier construction in the same process would shift 1, 2 and 3.
        PlayerState first;
        QCOMPARE(first.id(), qint64(1));
        QCOMPARE(first.name(), QStringLiteral("Player 1"));
        // A clone draws an id of its own from the same counter, which is why the next player gets
        // 3 and not 2. The clone's parent is the first player, which deletes it at the end of the
        // scope.
        const QPointer<PlayerState> clone = first.clone(&first);
        QCOMPARE(clone->id(), qint64(2));
        QCOMPARE(clone->name(), QStringLiteral("Player 1 (Copy)"));
        QCOMPARE(clone->parent(), &first);
        PlayerState third;
        QCOMPARE(third.id(), qint64(3));
        // The counter holds the last id given out, not the next one to give.
        QCOMPARE(PlayerState::idIndex.load(), 3);
    }

    // Qt Test calls this before the test functions wherever it is declared, so it precedes
    // idsCountFromOne() as well and must not create a player. If a check fails here, the test
    // functions are not run.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Relative media paths in session records are tied to this directory: "media/c.mp4" in
        // saveSession() is the file's path with the working directory taken off.
        orlamo::Orlamo::instance()->setWorkingDirectory(m_dir.path());
    }

    void initialState()
    {
        PlayerState player;
        QCOMPARE(player.index(), qint64(0));
        QCOMPARE(player.name(), QStringLiteral("Player %1").arg(player.id()));
        QCOMPARE(player.displayName(), player.name());
        QCOMPARE(player.muted(), false);
        QCOMPARE(player.volume(), 1.0);
        // Created in the order window, now-playing, playlist, all owned by the player.
        const QObjectList children = player.children();
        // The exact count matters as much as the order: a further QObject child of the player
        // would fail here, even one that no accessor returns.
        QCOMPARE(children.size(), qsizetype(3));
        QCOMPARE(children.at(0), player.window());
        QCOMPARE(children.at(1), player.nowPlaying());
        QCOMPARE(children.at(2), player.playlist());
    }

    void setters()
    {
        PlayerState player;
        SignalRecorder recorder;
        // No list of signal names is passed, so whatever the player emits is recorded. The empty
        // prefix leaves the signal names bare in the description.
        recorder.watch(&player, QString());

        // Each setter gets the value the player already has. None may emit, or a two-way binding
        // could bounce a value back and forth.
        player.setIndex(0);
        player.setMuted(false);
        player.setVolume(1.0);
        player.setName(player.name());
        QVERIFY(recorder.isEmpty());

        player.setIndex(4);
        player.setMuted(true);
        player.setVolume(0.25);
        // The value is kept and announced as it is. The upper limit of 1 applies on saving, as
        // saveSessionVolumeOutOfLimits() shows.
        player.setVolume(1.5); // not clamped
        player.setName(QStringLiteral("Lobby"));
        // One name change gives two signals, the name first and the display name second. With an
        // empty name the first carries an empty text, and the second carries the fallback built
        // from the id, since displayName() must not be empty.
        player.setName(QString());
        const QString fallback = QStringLiteral("Player %1").arg(player.id());
        QCOMPARE(describe(recorder), (QStringList{"indexChanged(4)", "mutedChanged(true)", "volumeChanged(0.25)",
                                                  "volumeChanged(1.5)", "nameChanged(Lobby)",
                                                  "displayNameChanged(Lobby)", "nameChanged()",
                                                  "displayNameChanged(" + fallback + ")"}));
        QCOMPARE(player.displayName(), fallback);

        // A NaN always counts as a change.
        recorder.clear();
        // NaN compares unequal even to itself, so the test for an unchanged value can't hold back
        // the second call, and two calls give two signals.
        player.setVolume(std::nan(""));
        player.setVolume(std::nan(""));
        QCOMPARE(recorder.count(), 2);
    }

    void replacingChildren()
    {
        PlayerState player;
        // Guarded pointers, because the test goes on to check when the old objects disappear. A
        // plain pointer could not show that.
        const QPointer<PlayerWindowState> oldWindow = player.window();
        const QPointer<PlaylistState> oldPlaylist = player.playlist();
        SignalRecorder recorder;
        recorder.watch(&player, QString(), {"windowChanged", "playlistChanged"});

        // Setting the current child again must be a no-op, as replacing it would delete the very
        // object being set. Null is ignored too, so window() and playlist() keep returning an
        // object.
        player.setWindow(oldWindow);
        player.setPlaylist(oldPlaylist);
        player.setWindow(nullptr);
        player.setPlaylist(nullptr);
        QVERIFY(recorder.isEmpty());
        QCOMPARE(player.window(), oldWindow.data());

        // Created without a parent; the setters make the player the parent, and with that the
        // owner.
        auto* window = new PlayerWindowState();
        auto* playlist = new PlaylistState();
        player.setWindow(window);
        player.setPlaylist(playlist);
        QCOMPARE(describe(recorder), (QStringList{"windowChanged(object)", "playlistChanged(object)"}));
        QCOMPARE(window->parent(), &player);
        QCOMPARE(playlist->parent(), &player);
        // The replaced children are still alive right after the swap and gone once pending
        // deletions have been carried out. Code that is still running inside the old object can
        // therefore finish.
        QVERIFY(!oldWindow.isNull() && !oldPlaylist.isNull());
        PlaylistFixture::releaseDeleted();
        QVERIFY(oldWindow.isNull() && oldPlaylist.isNull());
    }

    void playerIdJson()
    {
        PlayerState player;
        const QString expected = QStringLiteral("{\n  \"id\": %1\n}").arg(player.id());
        // Read twice, so that a text kept from the first call and one built anew must agree.
        QCOMPARE(player.playerIdJson(), expected);
        QCOMPARE(player.playerIdJson(), expected);
        const std::optional<PlayerIdData> read = PlayerIdData::fromJson(player.playerIdJson());
        QVERIFY(read.has_value());
        QCOMPARE(read->id, player.id());
    }

    // Drops from any program reach the reader: nothing but a readable record gives an id.
    void playerIdRecord_data()
    {
        // An empty warning marks a record that must be read. In rows with a warning, the id of -1
        // only fills the column and is not compared.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("warning");

        QTest::newRow("record") << "{\"id\": 7}" << qint64(7) << "";
        QTest::newRow("extra keys") << "{\"name\": \"x\", \"id\": 12}" << qint64(12) << "";
        QTest::newRow("zero") << "{\"id\": 0}" << qint64(0) << "";
        // A fractional number is accepted and cut towards zero, so 3.9 gives 3 and not 4.
        QTest::newRow("fraction truncated") << "{\"id\": 3.9}" << qint64(3) << "";
        // This row and "too large" sit on both sides of the limit: 9223372036854775807 is the
        // largest qint64 and is read exactly, while one more is refused instead of wrapping to a
        // negative id. Reading through a double could not tell the two apart.
        QTest::newRow("largest") << "{\"id\": 9223372036854775807}" << std::numeric_limits<qint64>::max() << "";
        QTest::newRow("negative") << "{\"id\": -1}" << qint64(-1) << "Value too low for id (-1<0)";
        QTest::newRow("too large") << "{\"id\": 9223372036854775808}" << qint64(-1) << "Value too high for id";
        QTest::newRow("huge float") << "{\"id\": 1e300}" << qint64(-1) << "Value too high for id";
        QTest::newRow("string id") << "{\"id\": \"7\"}" << qint64(-1) << "type must be number, but is string";
        QTest::newRow("missing id") << "{\"player\": 7}" << qint64(-1) << "key 'id' not found";
        QTest::newRow("array") << "[7]" << qint64(-1) << "cannot use at() with array";
        QTest::newRow("not JSON") << "player 7" << qint64(-1) << "parse error";
        QTest::newRow("empty") << "" << qint64(-1) << "parse error";
        QTest::newRow("trailing text") << "{\"id\": 7} x" << qint64(-1) << "parse error";
        QTest::newRow("comment") << "{\"id\": 7 /* c */}" << qint64(-1) << "parse error";
        // The length is given because the literal contains a NUL: 9 characters of record, the NUL
        // and the x make 11. Without it the text would end at the NUL and be a readable record,
        // and the row would test nothing.
        QTest::newRow("text after a NUL") << QString::fromUtf8("{\"id\": 7}\0x", 11) << qint64(-1) << "parse error";
        // A well-formed object of another kind, here with the keys of a playlist entry. It is
        // refused for the missing key, not for its syntax.
        QTest::newRow("playlist entry") << "{\"displayName\":\"x\",\"loops\":0,\"metadata\":{},\"trackNumber\":1,"
                                           "\"url\":\"file:///x.mp4\"}"
                                        << qint64(-1) << "key 'id' not found";
    }

    void playerIdRecord()
    {
        QFETCH(QString, text);
        QFETCH(qint64, id);
        QFETCH(QString, warning);

        LogCapture capture;
        const std::optional<PlayerIdData> read = PlayerIdData::fromJson(text);
        // A readable record must also leave the log empty, in whatever category.
        if (warning.isEmpty()) {
            QVERIFY(read.has_value());
            QCOMPARE(read->id, id);
            QVERIFY(capture.entries().isEmpty());
            return;
        }
        QVERIFY(!read.has_value());
        const QList<LogCapture::Entry> entries = capture.entries();
        // Exactly one warning per refused text. The fixed opening and the reason are checked
        // apart, as a row gives only the part of the reason that matters.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().type, QtWarningMsg);
        QCOMPARE(entries.first().category, QStringLiteral("orlamo.data.state.PlayerState"));
        QVERIFY2(entries.first().message.startsWith("Ignoring unreadable player id record:"),
                 qPrintable(entries.first().message));
        QVERIFY2(entries.first().message.contains(warning), qPrintable(entries.first().message));
    }

    // Next and previous over entry count, position, loop-all, shuffle and the history.
    void navigation_data()
    {
        // A playing index of -1 means that nothing plays. The stack columns use the fixture's
        // notation with the top last, and the lines column is the complete log of the player in
        // order, so an extra line fails a row as well.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("playing");
        QTest::addColumn<bool>("loopAll");
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("playingAfter");
        QTest::addColumn<QString>("previousAfter");
        QTest::addColumn<QString>("nextAfter");
        QTest::addColumn<QStringList>("lines");

        // Loop-all is on in both empty rows to show that the check for an empty playlist comes
        // before any wrapping.
        QTest::newRow("next, empty") << 0 << -1 << true << false << "" << "" << "next" << -1 << "" << ""
                                     << QStringList{"There is no next track because the playlist is empty."};
        QTest::newRow("previous, empty") << 0 << -1 << true << false << "" << "" << "previous" << -1 << "" << ""
                                         << QStringList{"There is no previous track because the playlist is empty."};
        QTest::newRow("one entry, nothing playing") << 1 << -1 << false << false << "" << "" << "next" << 0 << ""
                                                    << "" << QStringList{"Playlist contains only one track, playing that."};
        QTest::newRow("one entry playing, loop off")
            << 1 << 0 << false << false << "" << "" << "next" << -1 << "" << ""
            << QStringList{"Reached the end of the playlist while moving forward and loopAll is false, stopping."};
        // With one entry and loop-all on, the entry plays again. It is not pushed onto the
        // history, so the previous stack stays empty, and shuffle has no say.
        QTest::newRow("one entry playing, loop on") << 1 << 0 << true << true << "" << "" << "next" << 0 << "" << ""
                                                    << QStringList{"Playlist contains only one track, playing that."};
        QTest::newRow("next in order") << 4 << 1 << false << false << "" << "" << "next" << 2 << "1" << ""
                                       << QStringList{"Sequentially playing next track index 2"};
        QTest::newRow("next from nothing") << 4 << -1 << false << false << "" << "" << "next" << 0 << "" << ""
                                           << QStringList{"Starting play at track index 0"};
        // Stopping leaves no trace in the history: entry 3 was playing, yet the previous stack
        // stays empty. In the next row the wrap to 0 is a real move, and 3 is pushed.
        QTest::newRow("next at the end, loop off")
            << 4 << 3 << false << false << "" << "" << "next" << -1 << "" << ""
            << QStringList{"Reached the end of the playlist while moving forward and loopAll is false, stopping."};
        QTest::newRow("next at the end, loop on")
            << 4 << 3 << true << false << "" << "" << "next" << 0 << "3" << ""
            << QStringList{"Reached the end of the playlist, starting over at track index 0"};
        // Going back by playlist order counts as a new move, not as a step through the history.
        // From 2 to 1, entry 2 goes onto the previous stack and the waiting next entry 0 is
        // dropped.
        QTest::newRow("previous in order, next entries cleared")
            << 4 << 2 << false << false << "" << "0" << "previous" << 1 << "2" << ""
            << QStringList{"Sequentially playing previous track index 1"};
        QTest::newRow("previous from nothing") << 4 << -1 << false << false << "" << "" << "previous" << 0 << "" << ""
                                               << QStringList{"Starting play at track index 0"};
        QTest::newRow("previous at the start, loop on")
            << 4 << 0 << true << false << "" << "" << "previous" << 3 << "0" << ""
            << QStringList{"Reached beginning, looping to end index 3"};
        QTest::newRow("previous at the start, loop off")
            << 4 << 0 << false << false << "" << "" << "previous" << -1 << "" << ""
            << QStringList{"Reached the beginning of the playlist while moving back and loopAll is false, stopping."};
        // Shuffle doesn't lift the end stop. With loop-all off, a player on the last row stops
        // there, even though entries 0 to 2 could still be drawn.
        QTest::newRow("shuffle at the end, loop off")
            << 4 << 3 << false << true << "" << "" << "next" << -1 << "" << ""
            << QStringList{"Reached the end of the playlist while moving forward and loopAll is false, stopping."};
        // The playing entry is left out of the draw, so with two entries only one pick is
        // possible. That makes this row and the next independent of the seed.
        QTest::newRow("shuffle of two") << 2 << 0 << false << true << "" << "" << "next" << 1 << "0" << ""
                                        << QStringList{"Shuffle picked next track index 1"};
        QTest::newRow("shuffle of two, back") << 2 << 1 << false << true << "" << "" << "previous" << 0 << "1" << ""
                                              << QStringList{"Shuffle picked previous track index 0"};
        // The history is asked before the shuffle. The top of "3,1" is 1, so that entry plays, 3
        // stays waiting, and the entry just left, 0, goes onto the previous stack.
        QTest::newRow("history before shuffle")
            << 4 << 0 << false << true << "" << "3,1" << "next" << 1 << "0" << "3"
            << QStringList{"History can be moved forward, playing index 1 from history",
                           "Adding playing track index 0 to history"};
        // The history also comes before the end stop: entry 3 is the last row and loop-all is off,
        // but 1 is waiting on the next stack and plays.
        QTest::newRow("history before the end stop")
            << 4 << 3 << false << false << "2" << "1" << "next" << 1 << "2,3" << ""
            << QStringList{"History can be moved forward, playing index 1 from history",
                           "Adding playing track index 3 to history"};
        // Nothing was playing, so there is nothing to push, and the line about adding an entry to
        // the history is missing too.
        QTest::newRow("history forward from nothing") << 4 << -1 << false << false << "" << "2" << "next" << 2 << ""
                                                      << "" << QStringList{"History can be moved forward, playing "
                                                                           "index 2 from history"};
        // A step back through the history mirrors the forward one: 1 comes off "2,1", and the
        // playing entry 3 goes onto the next stack, from where nextTrack() can return to it.
        QTest::newRow("history back")
            << 4 << 3 << false << false << "2,1" << "" << "previous" << 1 << "2" << "3"
            << QStringList{"History can be moved backward, playing index 1 from history",
                           "Adding playing track index 3 to next entries"};
        // The top of the previous stack may be the entry that is already playing. It is used like
        // any other, so 2 plays again and is also put on the next stack.
        QTest::newRow("history back restarts the playing entry")
            << 4 << 2 << false << false << "0,2" << "" << "previous" << 2 << "0" << "2"
            << QStringList{"History can be moved backward, playing index 2 from history",
                           "Adding playing track index 2 to next entries"};
        // An entry that isn't in the playlist is taken off with a warning and the search goes on
        // below it. Here "o" is dropped and 1 is played.
        QTest::newRow("history entry outside the playlist")
            << 4 << 3 << false << false << "1,o" << "" << "previous" << 1 << "" << "3"
            << QStringList{"warning: History contained track that was not in playlist...",
                           "History can be moved backward, playing index 1 from history",
                           "Adding playing track index 3 to next entries"};
        // When the search uses up the stack, navigation falls back to playlist order as if there
        // had been no history: from 2 to 1, with 2 pushed. Each dropped entry has its own warning.
        QTest::newRow("only outside entries, then the rules")
            << 4 << 2 << false << false << "o,o" << "" << "previous" << 1 << "2" << ""
            << QStringList{"warning: History contained track that was not in playlist...",
                           "warning: History contained track that was not in playlist...",
                           "Sequentially playing previous track index 1"};
        // A deleted entry is dropped without a warning, unlike an outside one, so the two rows
        // differ only by that line.
        QTest::newRow("deleted history entry skipped")
            << 4 << 3 << false << false << "1,d" << "" << "previous" << 1 << "" << "3"
            << QStringList{"History can be moved backward, playing index 1 from history",
                           "Adding playing track index 3 to next entries"};
        QTest::newRow("outside entry on the next stack")
            << 4 << 0 << false << false << "" << "o" << "next" << 1 << "0" << ""
            << QStringList{"warning: History contained track that was not in playlist...",
                           "Sequentially playing next track index 1"};
    }

    void navigation()
    {
        QFETCH(int, count);
        QFETCH(int, playing);
        QFETCH(bool, loopAll);
        QFETCH(bool, shuffle);
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QFETCH(QString, direction);
        QFETCH(int, playingAfter);
        QFETCH(QString, previousAfter);
        QFETCH(QString, nextAfter);
        QFETCH(QStringList, lines);

        NavigationFixture fixture(count);
        fixture.playlist()->setPlayingIndex(playing);
        fixture.playlist()->options()->setLoopAll(loopAll);
        fixture.playlist()->options()->setShuffle(shuffle);
        fixture.buildHistory(previous, next);
        // Checks the fixture before the player: if the layout is not what the row says, the row
        // fails here and not with a misleading result after the move.
        QCOMPARE(fixture.previousStack(), previous);
        QCOMPARE(fixture.nextStack(), next);
        // Begins after the set-up, so lines logged while the playlist and history are prepared
        // stay out of the comparison.
        LogCapture capture;

        if (direction == "next") {
            fixture.player.nextTrack();
        } else {
            fixture.player.previousTrack();
        }

        QCOMPARE(fixture.playlist()->playingIndex(), playingAfter);
        QCOMPARE(fixture.previousStack(), previousAfter);
        QCOMPARE(fixture.nextStack(), nextAfter);
        // The flag has to agree with the stack in every row, also where outside or deleted entries
        // were dropped on the way.
        QCOMPARE(fixture.history()->hasPreviousEntries(), !previousAfter.isEmpty());
        // The history's own lines are its business; these are the player's.
        QCOMPARE(playerLines(capture), lines);
    }

    // The playlist is told anew even when the same row is asked for, so the window restarts it;
    // the history signals its transitions.
    void navigationSignals()
    {
        NavigationFixture fixture(1);
        fixture.playlist()->setPlayingIndex(0);
        fixture.playlist()->options()->setLoopAll(true);
        SignalRecorder recorder;
        recorder.watch(fixture.playlist(), QString(), {"playingIndexChanged", "playingEntryChanged"});
        recorder.watch(fixture.history(), QStringLiteral("history"));
        fixture.player.nextTrack();
        // Setting index 0 while 0 is current would emit nothing. The index passes through -1
        // first, which makes the return to 0 a visible change.
        QCOMPARE(describe(recorder), (QStringList{"playingIndexChanged(-1)", "playingEntryChanged(null)",
                                                  "playingIndexChanged(0)", "playingEntryChanged(0)"}));

        NavigationFixture four(4);
        four.playlist()->setPlayingIndex(0);
        four.buildHistory(QString(), QStringLiteral("2"));
        SignalRecorder history;
        history.watch(four.history(), QStringLiteral("history"));
        four.player.nextTrack();
        // Moving from 0 to 2 takes the only next entry and pushes 0 onto an empty previous stack,
        // so the flag turns true once. The step back empties that stack again and returns 2 to the
        // next stack.
        QCOMPARE(describe(history), QStringList{"history.hasPreviousEntriesChanged(true)"});
        history.clear();
        four.player.previousTrack();
        QCOMPARE(four.playlist()->playingIndex(), 0);
        QCOMPARE(describe(history), QStringList{"history.hasPreviousEntriesChanged(false)"});
        QCOMPARE(four.nextStack(), QStringLiteral("2"));
    }

    // The draw is fixed by the seed: a session's seed gives the same picks on every run and
    // platform (multiply-and-reject on MT19937-64, not a library distribution).
    void shuffleFollowsTheSeed_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QList<int>>("picks");

        // Twelve picks from five entries, starting with nothing playing. No number directly
        // follows itself, because the playing entry is excluded from each draw.
        QTest::newRow("orlamo") << "orlamo" << QList<int>{3, 0, 3, 1, 4, 3, 4, 1, 0, 1, 0, 2};
    }

    void shuffleFollowsTheSeed()
    {
        QFETCH(QString, seed);
        QFETCH(QList<int>, picks);

        NavigationFixture fixture(5);
        fixture.playlist()->options()->setShuffle(true);
        // Needed for a run of this length: the fifth pick is 4, the last row, and with loop-all
        // off the next call would stop playback instead of drawing.
        fixture.playlist()->options()->setLoopAll(true);
        // Seeded after the fixture is complete and right before the first draw. A draw in between
        // would shift all the picks that follow.
        seedFromSession(seed.toStdString());
        QList<int> played;
        for (qsizetype i = 0; i < picks.size(); ++i) {
            fixture.player.nextTrack();
            played << fixture.playlist()->playingIndex();
        }
        QCOMPARE(played, picks);

        // All players draw from the one generator, in the order they ask.
        NavigationFixture seven(7);
        // Unequal sizes make the order of draws visible. The pairs are (4,0), (1,2), (4,0), (0,1),
        // (1,0) and (4,1); with a generator per player, or with the two calls swapped, the numbers
        // would not be tied to this shared sequence.
        NavigationFixture three(3);
        for (NavigationFixture* each : {&seven, &three}) {
            each->playlist()->options()->setShuffle(true);
            each->playlist()->options()->setLoopAll(true);
        }
        seedFromSession(seed.toStdString());
        QStringList interleaved;
        for (int i = 0; i < 6; ++i) {
            seven.player.nextTrack();
            three.player.nextTrack();
            interleaved << QString::number(seven.playlist()->playingIndex())
                        << QString::number(three.playlist()->playingIndex());
        }
        QCOMPARE(interleaved.join(','), QStringLiteral("4,0,1,2,4,0,0,1,1,0,4,1"));
    }

    // The reaction to the window's media status reports.
    void mediaStatus_data()
    {
        // The test starts on row 1 of four with no media reported yet, so a playingAfter of 1
        // means that the player stayed and 2 that it moved on once.
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<bool>("wasPlaying");
        QTest::addColumn<int>("playingAfter");
        QTest::addColumn<QStringList>("nowPlaying");
        QTest::addColumn<QStringList>("lines");

        using S = QMediaPlayer;
        // The expected signal is playingChanging and not playingChanged: the player asks for
        // playback to start, and the playing value itself stays as it was. It takes LoadedMedia
        // directly after LoadingMedia; the next row reaches LoadedMedia from BufferedMedia and
        // asks for nothing.
        QTest::newRow("loaded after loading starts playback")
            << QList<int>{S::LoadingMedia, S::LoadedMedia} << false << 1 << QStringList{"playingChanging(true)"}
            << QStringList{"Media status changing: QMediaPlayer::NoMedia  ->  QMediaPlayer::LoadingMedia",
                           "Media status changing: QMediaPlayer::LoadingMedia  ->  QMediaPlayer::LoadedMedia",
                           "Trying to start loaded media"};
        QTest::newRow("loaded from elsewhere does not")
            << QList<int>{S::BufferedMedia, S::LoadedMedia} << false << 1 << QStringList{}
            << QStringList{"Media status changing: QMediaPlayer::NoMedia  ->  QMediaPlayer::BufferedMedia",
                           "Media status changing: QMediaPlayer::BufferedMedia  ->  QMediaPlayer::LoadedMedia"};
        QTest::newRow("end of media moves on")
            << QList<int>{S::BufferedMedia, S::EndOfMedia} << false << 2 << QStringList{}
            << QStringList{"Media status changing: QMediaPlayer::NoMedia  ->  QMediaPlayer::BufferedMedia",
                           "Media status changing: QMediaPlayer::BufferedMedia  ->  QMediaPlayer::EndOfMedia",
                           "Sequentially playing next track index 2"};
        // Only a change of status counts. The second EndOfMedia must not skip another entry, so
        // the index ends at 2 and not 3. NoMedia then clears paused before playing, and its repeat
        // emits and logs nothing.
        QTest::newRow("repeats do nothing")
            << QList<int>{S::EndOfMedia, S::EndOfMedia, S::NoMedia, S::NoMedia} << true << 2
            << QStringList{"pausedChanged(false)", "playingChanged(false)"}
            << QStringList{"Media status changing: QMediaPlayer::NoMedia  ->  QMediaPlayer::EndOfMedia",
                           "Sequentially playing next track index 2",
                           "Media status changing: QMediaPlayer::EndOfMedia  ->  QMediaPlayer::NoMedia"};
        QTest::newRow("invalid media does not move on")
            << QList<int>{S::LoadingMedia, S::InvalidMedia} << false << 1 << QStringList{}
            << QStringList{"Media status changing: QMediaPlayer::NoMedia  ->  QMediaPlayer::LoadingMedia",
                           "Media status changing: QMediaPlayer::LoadingMedia  ->  QMediaPlayer::InvalidMedia"};
        // The last known status starts as NoMedia, so this report equals it and isn't even logged.
        QTest::newRow("first report of no media is no change") << QList<int>{S::NoMedia} << false << 1 << QStringList{}
                                                               << QStringList{};
        QTest::newRow("stalled and buffering change nothing")
            << QList<int>{S::StalledMedia, S::BufferingMedia} << false << 1 << QStringList{}
            << QStringList{"Media status changing: QMediaPlayer::NoMedia  ->  QMediaPlayer::StalledMedia",
                           "Media status changing: QMediaPlayer::StalledMedia  ->  QMediaPlayer::BufferingMedia"};
    }

    void mediaStatus()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(bool, wasPlaying);
        QFETCH(int, playingAfter);
        QFETCH(QStringList, nowPlaying);
        QFETCH(QStringList, lines);

        NavigationFixture fixture(4);
        fixture.playlist()->setPlayingIndex(1);
        // Both flags are raised before the recorder is attached. The resets on NoMedia are then
        // real changes, and the raising itself is not recorded.
        if (wasPlaying) {
            fixture.player.nowPlaying()->setPlaying(true);
            fixture.player.nowPlaying()->setPaused(true);
        }
        SignalRecorder recorder;
        recorder.watch(fixture.player.nowPlaying(), QString(),
                       {"playingChanging", "playingChanged", "pausedChanged"});
        LogCapture capture;

        for (const int status : statuses) {
            fixture.player.onMediaStatusChanged(static_cast<QMediaPlayer::MediaStatus>(status));
        }
        QCOMPARE(fixture.playlist()->playingIndex(), playingAfter);
        QCOMPARE(describe(recorder), nowPlaying);
        QCOMPARE(playerLines(capture), lines);
    }

    // A report raised while the next entry is being set enters again on the same thread and
    // already sees the end of the medium as the last status.
    void mediaStatusReentersWhileMovingOn()
    {
        // Row 1 is the last of two and loop-all is not switched on, so the end of the medium stops
        // playback. The playing entry becomes null, which is what sets off the nested report.
        NavigationFixture fixture(2);
        fixture.playlist()->setPlayingIndex(1);
        fixture.player.nowPlaying()->setPlaying(true);
        QList<QMediaPlayer::MediaStatus> nested;
        // A direct connection in one thread runs the lambda inside the outer
        // onMediaStatusChanged() call, while the playlist is still being changed.
        connect(fixture.playlist(), &PlaylistState::playingEntryChanged, fixture.playlist(),
                [&fixture, &nested](PlaylistEntry* entry) {
                    if (entry == nullptr) {
                        nested << QMediaPlayer::NoMedia;
                        fixture.player.onMediaStatusChanged(QMediaPlayer::NoMedia);
                    }
                });
        LogCapture capture;
        fixture.player.onMediaStatusChanged(QMediaPlayer::EndOfMedia);
        QCOMPARE(nested.size(), 1);
        QCOMPARE(fixture.playlist()->playingIndex(), -1);
        QCOMPARE(fixture.player.nowPlaying()->playing(), false);
        // This line shows that the outer call stores EndOfMedia before it moves on. If it stored
        // it afterwards, it would overwrite the nested NoMedia, and the repeated report at the end
        // would count as a change.
        QVERIFY(capture.contains(QtDebugMsg, Category,
                                 "Media status changing: QMediaPlayer::EndOfMedia  ->  QMediaPlayer::NoMedia"));
        // The nested report was the last: the same status again changes nothing.
        capture.clear();
        fixture.player.onMediaStatusChanged(QMediaPlayer::NoMedia);
        QVERIFY(playerLines(capture).isEmpty());
    }

    void loadSession()
    {
        QDir(m_dir.path()).mkpath("media");
        // Members that are not set here stay unset in the record, so the load has to cope with
        // partly filled windows and entries. The media files themselves are never created, and
        // both entries are counted all the same.
        orlamo::session::Player record;
        record.name("Lobby");
        record.muted(true);
        record.volume(0.5);
        orlamo::session::PlayerWindow window;
        window.x(0.1);
        window.displayIndex(std::int64_t{1});
        record.window(window);
        orlamo::session::PlaylistEntry first;
        first.url("media/a.mp4");
        first.loops(std::int64_t{2});
        orlamo::session::PlaylistEntry second;
        second.url("media/b.mp4");
        record.playlist({first, second});
        record.shuffle(true);

        PlayerState player;
        SignalRecorder recorder;
        recorder.watch(&player, QString());
        LogCapture capture;
        player.loadSession(record);

        // The signals follow the order in which the members are applied: name, mute, volume.
        QCOMPARE(describe(recorder), (QStringList{"nameChanged(Lobby)", "displayNameChanged(Lobby)",
                                                  "mutedChanged(true)", "volumeChanged(0.5)"}));
        QCOMPARE(player.window()->x(), 0.1);
        QCOMPARE(player.window()->displayIndex(), qsizetype(1));
        QCOMPARE(player.playlist()->count(), 2);
        QCOMPARE(player.playlist()->entries().at(0)->loops(), 2);
        QVERIFY(player.playlist()->options()->shuffle());
        QVERIFY(capture.contains(QtDebugMsg, Category, "\"Lobby\" loaded 2 total playable entries"));

        // Unset members: the name stays, mute and volume go back to their defaults.
        recorder.clear();
        // An empty record is a full load, not a merge: the playlist is emptied as well. The name
        // is the exception, as an unset one gives the player nothing to take over.
        player.loadSession(orlamo::session::Player());
        QCOMPARE(player.name(), QStringLiteral("Lobby"));
        QCOMPARE(describe(recorder), (QStringList{"mutedChanged(false)", "volumeChanged(1)"}));
        QCOMPARE(player.playlist()->count(), 0);
    }

    void saveSession()
    {
        PlayerState player;
        player.setName(QStringLiteral("Stage"));
        player.setVolume(0.75);
        player.window()->setX(0.3);
        player.playlist()->addFile(QUrl::fromLocalFile(m_dir.filePath("media/c.mp4")));
        player.playlist()->options()->setAutoPlay(true);

        // Mute was left at its default and is still written, as false and not as unset. The record
        // thus restores the value without relying on a default.
        orlamo::session::Player record;
        player.saveSession(&record);
        QCOMPARE(record.name(), std::optional<std::string>("Stage"));
        QCOMPARE(record.muted(), std::optional<bool>(false));
        QCOMPARE(record.volume(), std::optional<double>(0.75));
        QCOMPARE(record.window().x(), std::optional<double>(0.3));
        QCOMPARE(record.playlist().size(), std::size_t(1));
        QCOMPARE(record.playlist().front().url(), std::string("media/c.mp4"));
        QCOMPARE(record.autoPlay(), std::optional<bool>(true));

        // What was saved loads into an equal player, which saves the same record.
        PlayerState reloaded;
        reloaded.loadSession(record);
        orlamo::session::Player again;
        reloaded.saveSession(&again);
        QVERIFY(again == record);

        // An empty name leaves the record's name as it was.
        player.setName(QString());
        orlamo::session::Player fresh;
        player.saveSession(&fresh);
        QVERIFY(!fresh.name().has_value());
    }

    // A volume outside the limits reaches the caller as the session's constraint exception; the
    // record holds the name and the mute only.
    void saveSessionVolumeOutOfLimits()
    {
        PlayerState player;
        player.setName(QStringLiteral("Loud"));
        player.setMuted(true);
        player.setVolume(1.5);
        player.window()->setX(0.3);
        player.playlist()->addFile(QUrl::fromLocalFile(m_dir.filePath("media/c.mp4")));
        orlamo::session::Player record;
        // The exception passes through saveSession() without being wrapped. The second call is
        // there to read the message, and writing the same name and mute again leaves the record as
        // it was.
        QVERIFY_THROWS_EXCEPTION(orlamo::session::ValueTooHighException, player.saveSession(&record));
        try {
            player.saveSession(&record);
        } catch (const orlamo::session::ValueTooHighException& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Value too high for volume (1.500000>1.000000)"));
        }
        QCOMPARE(record.name(), std::optional<std::string>("Loud"));
        QCOMPARE(record.muted(), std::optional<bool>(true));
        QVERIFY(!record.volume().has_value());
        // Window and playlist are written after the volume, so the exception leaves them at their
        // defaults although the player has values for both. A caller that catches it holds a
        // partial record.
        QVERIFY(record.window() == orlamo::session::PlayerWindow());
        QVERIFY(record.playlist().empty());
    }

    void copyToClone()
    {
        PlayerState player;
        player.setName(QStringLiteral("Main"));
        player.setMuted(true);
        player.setVolume(0.4);
        // Index and playing position are set to non-default values so that the checks below can
        // show they are not copied: the target keeps index 0 and has nothing playing.
        player.setIndex(3);
        player.window()->setGeometry(QRectF(0.1, 0.2, 0.3, 0.4));
        player.playlist()->addFile(QUrl::fromLocalFile(m_dir.filePath("media/a.mp4")));
        player.playlist()->setPlayingIndex(0);

        PlayerState target;
        const QPointer<PlayerWindowState> targetWindow = target.window();
        const QPointer<PlaylistState> targetPlaylist = target.playlist();
        SignalRecorder recorder;
        recorder.watch(&target, QString());
        player.copyToClone(&target);

        // Name, mute and volume arrive without their signals; just the two replaced children are
        // announced. Listeners attached to the target before the copy have to read the plain
        // values again.
        QCOMPARE(describe(recorder), (QStringList{"windowChanged(object)", "playlistChanged(object)"}));
        QCOMPARE(target.name(), QStringLiteral("Main (Copy)"));
        QCOMPARE(target.muted(), true);
        QCOMPARE(target.volume(), 0.4);
        QCOMPARE(target.index(), qint64(0));
        QVERIFY(target.id() != player.id());
        // The clone gets its own objects with equal contents. A shared window or playlist would
        // have two owners, and a change in one player would show in the other.
        QVERIFY(target.window() != player.window());
        QCOMPARE(target.window()->geometry(), QRectF(0.1, 0.2, 0.3, 0.4));
        QCOMPARE(target.window()->parent(), &target);
        QVERIFY(target.playlist() != player.playlist());
        QCOMPARE(target.playlist()->parent(), &target);
        QCOMPARE(target.playlist()->count(), 1);
        QCOMPARE(target.playlist()->playingIndex(), -1);
        QVERIFY(target.nowPlaying() != player.nowPlaying());
        // The record text must carry the target's own id. A text copied along with the other
        // values would lead a drop to the wrong player.
        QCOMPARE(target.playerIdJson(), QStringLiteral("{\n  \"id\": %1\n}").arg(target.id()));
        // The target's original children go the same way as in replacingChildren(): deletion is
        // pending after the copy and done after this call.
        PlaylistFixture::releaseDeleted();
        QVERIFY(targetWindow.isNull() && targetPlaylist.isNull());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its meta-object code is included at the
// end, where the class is already known.
ORLAMO_TEST_MAIN(TestPlayerState)
#include "tst_PlayerState.moc"
