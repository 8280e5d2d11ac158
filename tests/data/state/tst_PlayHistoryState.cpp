/*
 * Checks how a play history moves entries between its previous and next stacks, and when it
 * signals that previous entries have appeared or gone. HistoryFixture turns short texts into
 * stacks using the history's public operations, and describe() turns the stacks back into such
 * texts for comparison. The stacks hold QPointers, so an entry deleted after being pushed stays
 * behind as a null element, which the moves have to skip. Where signals are checked, the recorder
 * starts after build(), because building emits signals of its own.
 */
#include "data/state/PlayHistoryState.h"
#include "data/state/PlaylistEntry.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"
#include "SignalRecorder.h"

#include <QTest>

#include <memory>
#include <vector>

using orlamo::state::PlayHistoryState;
using orlamo::state::PlaylistEntry;
using orlamo::test::LogCapture;
using orlamo::test::SignalRecorder;

namespace
{

// Has to equal the logging category of the history, since the log checks look for messages under
// this name.
const QString Category = QStringLiteral("orlamo.data.state.PlayHistoryState");

// Builds histories from short texts: "1,2,x" is a stack (top last) of the entries with track
// numbers 1 and 2 and an entry that has been deleted since it was pushed.
class HistoryFixture
{
public:
    // Declared before m_owner and therefore destroyed after it: the entries go first, and the
    // history's QPointers turn null while the history still exists.
    PlayHistoryState history;

    // The entry is given m_owner as its parent, so tests never delete live entries themselves.
    PlaylistEntry* entry(int trackNumber)
    {
        auto* made = new PlaylistEntry(&m_owner, trackNumber);
        return made;
    }

    // Lays out both stacks through the public operations only.
    void build(const QString& previous, const QString& next)
    {
        // The next entries have to come first, because addFutureEntry() empties the previous
        // stack. The previous entries cannot use addEntry(), which empties the next stack, so they
        // go in through moveForward(). For "1,x,2" and "3,4", the next stack grows to 3, 4 and
        // three fillers; three moves use up the fillers and leave 1,x,2 and 3,4.
        const QStringList previousTokens = tokens(previous);
        for (const QString& token : tokens(next)) {
            history.addFutureEntry(make(token));
        }
        // Each forward move takes one filler off the next entries and pushes one previous entry.
        QList<PlaylistEntry*> fillers;
        for (qsizetype i = 0; i < previousTokens.size(); ++i) {
            fillers << entry(0);
        }
        for (auto it = fillers.crbegin(); it != fillers.crend(); ++it) {
            history.addFutureEntry(*it);
        }
        for (const QString& token : previousTokens) {
            // QVERIFY leaves with a plain return on failure, so this helper has to return void.
            QVERIFY(history.moveForward(make(token)) != nullptr);
        }
        // The moves have taken the fillers off the stack, so deleting them leaves no null elements
        // behind. The "x" entries are deleted only now because they must be alive when pushed:
        // null entries are ignored by the add operations, and a move does not push a null current
        // entry.
        qDeleteAll(fillers);
        qDeleteAll(m_doomed);
        m_doomed.clear();
    }

    // "" is no entry, "x" a deleted one, a number a live entry with that track number.
    QPointer<PlaylistEntry> current(const QString& token)
    {
        if (token.isEmpty()) {
            return nullptr;
        }
        // The QPointer is taken before the deletion, so for "x" it turns null instead of dangling.
        // build() has already emptied m_doomed, so at most this one entry is deleted here.
        QPointer<PlaylistEntry> made = make(token);
        qDeleteAll(m_doomed);
        m_doomed.clear();
        return made;
    }

    // Lists the stack from bottom to top. An empty stack gives "", while a stack holding one
    // deleted entry gives "x", so the two stay distinguishable.
    static QString describe(const PlayHistoryState::EntryStack& stack)
    {
        QStringList parts;
        for (const QPointer<PlaylistEntry>& element : stack) {
            parts << (element.isNull() ? QStringLiteral("x") : QString::number(element->trackNumber()));
        }
        return parts.join(QLatin1Char(','));
    }

private:
    static QStringList tokens(const QString& text)
    {
        // Splitting an empty text would give one empty token, which make() would turn into an
        // entry with track number 0.
        return text.isEmpty() ? QStringList{} : text.split(QLatin1Char(','));
    }

    PlaylistEntry* make(const QString& token)
    {
        if (token == QLatin1String("x")) {
            // Stays alive until build() or current() deletes it; until then it is an ordinary
            // entry with track number 0.
            auto* doomed = entry(0);
            m_doomed << doomed;
            return doomed;
        }
        return entry(token.toInt());
    }

    QObject m_owner;
    QList<PlaylistEntry*> m_doomed;
};

} // namespace

class TestPlayHistoryState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The other tests rely on build(), so its result is checked on its own, including a deleted
    // entry between two live ones.
    void fixtureBuildsStacks()
    {
        HistoryFixture fixture;
        fixture.build(QStringLiteral("1,x,2"), QStringLiteral("3,4"));
        QCOMPARE(HistoryFixture::describe(fixture.history.previousEntries()), QStringLiteral("1,x,2"));
        QCOMPARE(HistoryFixture::describe(fixture.history.nextEntries()), QStringLiteral("3,4"));
        QVERIFY(fixture.history.hasPreviousEntries());
    }

    // With a live entry, addEntry() would empty the next stack and addFutureEntry() the previous
    // one. Null must return before that clearing, so both stacks are filled here.
    void nullEntriesChangeNothing()
    {
        HistoryFixture fixture;
        fixture.build(QStringLiteral("1"), QStringLiteral("2"));
        SignalRecorder recorder;
        recorder.watch(&fixture.history, QStringLiteral("history"));

        fixture.history.addEntry(nullptr);
        fixture.history.addFutureEntry(nullptr);
        QVERIFY(recorder.isEmpty());
        QCOMPARE(HistoryFixture::describe(fixture.history.previousEntries()), QStringLiteral("1"));
        QCOMPARE(HistoryFixture::describe(fixture.history.nextEntries()), QStringLiteral("2"));
    }

    void addEntry()
    {
        HistoryFixture fixture;
        fixture.build(QString(), QStringLiteral("5,6"));
        SignalRecorder recorder;
        recorder.watch(&fixture.history, QStringLiteral("history"));
        LogCapture capture;

        fixture.history.addEntry(fixture.entry(1));
        // The whole list is compared, so this also shows that emptying the next stack sends no
        // signal through the recorder.
        QCOMPARE(recorder.texts(), (QStringList{"history.hasPreviousEntriesChanged(true)"}));
        QCOMPARE(HistoryFixture::describe(fixture.history.nextEntries()), QString());
        // The log counts from zero: track number 1 appears as index 0.
        QVERIFY(capture.contains(QtDebugMsg, Category, QStringLiteral("Adding track index 0 to history")));

        // Further entries do not signal; the same entry may stand on the stack more than once.
        recorder.clear();
        PlaylistEntry* second = fixture.entry(2);
        fixture.history.addEntry(second);
        fixture.history.addEntry(second);
        QVERIFY(recorder.isEmpty());
        QCOMPARE(HistoryFixture::describe(fixture.history.previousEntries()), QStringLiteral("1,2,2"));
    }

    // The previous stack already holds an entry, so its state does not change from empty to filled
    // and nothing is signalled. The next entries are dropped all the same.
    void addEntryKeepsSignallingOnlyTransitions()
    {
        HistoryFixture fixture;
        fixture.build(QStringLiteral("1"), QStringLiteral("3"));
        SignalRecorder recorder;
        recorder.watch(&fixture.history, QStringLiteral("history"));

        fixture.history.addEntry(fixture.entry(2));
        QVERIFY(recorder.isEmpty());
        QCOMPARE(HistoryFixture::describe(fixture.history.previousEntries()), QStringLiteral("1,2"));
        QCOMPARE(HistoryFixture::describe(fixture.history.nextEntries()), QString());
    }

    void addFutureEntry()
    {
        HistoryFixture fixture;
        fixture.build(QStringLiteral("1,2"), QStringLiteral("3"));
        SignalRecorder recorder;
        recorder.watch(&fixture.history, QStringLiteral("history"));
        LogCapture capture;

        // Adding a next entry discards the previous stack, here 1,2, but keeps the existing next
        // entries and puts the new one on top: 3 becomes 3,4.
        fixture.history.addFutureEntry(fixture.entry(4));
        QCOMPARE(recorder.texts(), (QStringList{"history.hasPreviousEntriesChanged(false)"}));
        QCOMPARE(HistoryFixture::describe(fixture.history.previousEntries()), QString());
        QCOMPARE(HistoryFixture::describe(fixture.history.nextEntries()), QStringLiteral("3,4"));
        QVERIFY(capture.contains(QtDebugMsg, Category, QStringLiteral("Adding track index 3 to next entries")));

        recorder.clear();
        fixture.history.addFutureEntry(fixture.entry(5));
        QVERIFY(recorder.isEmpty());
    }

    // QTest runs this first and then calls moveBack() once per row. The texts list stacks with the
    // top last, so a move takes the rightmost live entry.
    void moveBack_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("returned"); // track number, 0 for none
        QTest::addColumn<QString>("previousAfter");
        QTest::addColumn<QString>("nextAfter");
        QTest::addColumn<QStringList>("signalsEmitted");

        const QStringList dropped{"history.hasPreviousEntriesChanged(false)"};
        QTest::newRow("empty: current not pushed") << "" << "" << "1" << 0 << "" << "" << QStringList{};
        // The deleted entry is removed although nothing can be returned, so the stack becomes
        // empty and the signal is due. The current entry stays off the next stack because no move
        // took place.
        QTest::newRow("only a deleted entry") << "x" << "" << "1" << 0 << "" << "" << dropped;
        QTest::newRow("only deleted entries") << "x,x" << "4" << "1" << 0 << "" << "4" << dropped;
        QTest::newRow("last live entry") << "2" << "" << "1" << 2 << "" << "1" << dropped;
        // Both deleted entries are discarded, then 2 is returned and 3 goes to the next stack.
        // Three elements are gone, yet only one signal is sent.
        QTest::newRow("skips deleted on top") << "2,x,x" << "" << "3" << 2 << "" << "3" << dropped;
        QTest::newRow("keeps older entries") << "1,2" << "" << "3" << 2 << "1" << "3" << QStringList{};
        QTest::newRow("without current") << "1,2" << "5" << "" << 2 << "1" << "5" << QStringList{};
        QTest::newRow("deleted current") << "1,2" << "" << "x" << 2 << "1" << "" << QStringList{};
        // The current entry lands on top of 3, so a following moveForward() would return to it
        // first.
        QTest::newRow("current on top of next") << "1" << "3" << "2" << 1 << "" << "3,2" << dropped;
        // The search stops at the first live entry, so the deleted one below remains. The stack
        // still counts as filled, hence no signal.
        QTest::newRow("deleted below stays") << "x,2" << "" << "" << 2 << "x" << "" << QStringList{};
    }

    void moveBack()
    {
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QFETCH(QString, current);
        QFETCH(int, returned);
        QFETCH(QString, previousAfter);
        QFETCH(QString, nextAfter);
        QFETCH(QStringList, signalsEmitted);

        HistoryFixture fixture;
        fixture.build(previous, next);
        // Has to follow build(), which works with the same m_doomed list. For an "x" token the
        // pointer is already null when it reaches moveBack().
        QPointer<PlaylistEntry> currentEntry = fixture.current(current);
        SignalRecorder recorder;
        recorder.watch(&fixture.history, QStringLiteral("history"));

        const QPointer<PlaylistEntry> result =
            current.isEmpty() ? fixture.history.moveBack() : fixture.history.moveBack(currentEntry);
        // 0 can stand for "no entry" because the live entries in the rows have track numbers from
        // 1 upwards.
        QCOMPARE(result.isNull() ? 0 : result->trackNumber(), returned);
        QCOMPARE(HistoryFixture::describe(fixture.history.previousEntries()), previousAfter);
        QCOMPARE(HistoryFixture::describe(fixture.history.nextEntries()), nextAfter);
        QCOMPARE(recorder.texts(), signalsEmitted);
        // A stack holding only a deleted entry still counts as having previous entries, as in the
        // "deleted below stays" row.
        QCOMPARE(fixture.history.hasPreviousEntries(), !previousAfter.isEmpty());
    }

    void moveForward_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("returned");
        QTest::addColumn<QString>("previousAfter");
        QTest::addColumn<QString>("nextAfter");
        QTest::addColumn<QStringList>("signalsEmitted");

        const QStringList gained{"history.hasPreviousEntriesChanged(true)"};
        QTest::newRow("empty: current not pushed") << "" << "" << "1" << 0 << "" << "" << QStringList{};
        // The deleted next entry is discarded, but without a live target the current entry is not
        // pushed, so the previous stack keeps just 2.
        QTest::newRow("only deleted: current not pushed") << "2" << "x" << "1" << 0 << "2" << "" << QStringList{};
        QTest::newRow("first previous entry") << "" << "3" << "1" << 3 << "1" << "" << gained;
        // 3 is the top of 4,3 and is returned; 1 goes on top of 2. The previous stack was already
        // filled, so there is no signal.
        QTest::newRow("more previous entries") << "2" << "4,3" << "1" << 3 << "2,1" << "4" << QStringList{};
        QTest::newRow("skips deleted on top") << "" << "2,x" << "1" << 2 << "1" << "" << gained;
        // The move succeeds, but with no current entry to push the previous stack stays empty and
        // nothing is signalled.
        QTest::newRow("without current") << "" << "3" << "" << 3 << "" << "" << QStringList{};
        QTest::newRow("deleted current") << "" << "3" << "x" << 3 << "" << "" << QStringList{};
    }

    void moveForward()
    {
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QFETCH(QString, current);
        QFETCH(int, returned);
        QFETCH(QString, previousAfter);
        QFETCH(QString, nextAfter);
        QFETCH(QStringList, signalsEmitted);

        HistoryFixture fixture;
        fixture.build(previous, next);
        QPointer<PlaylistEntry> currentEntry = fixture.current(current);
        SignalRecorder recorder;
        recorder.watch(&fixture.history, QStringLiteral("history"));

        const QPointer<PlaylistEntry> result =
            current.isEmpty() ? fixture.history.moveForward() : fixture.history.moveForward(currentEntry);
        QCOMPARE(result.isNull() ? 0 : result->trackNumber(), returned);
        QCOMPARE(HistoryFixture::describe(fixture.history.previousEntries()), previousAfter);
        QCOMPARE(HistoryFixture::describe(fixture.history.nextEntries()), nextAfter);
        QCOMPARE(recorder.texts(), signalsEmitted);
    }

    void moveLogLines()
    {
        HistoryFixture fixture;
        fixture.build(QStringLiteral("2"), QStringLiteral("4"));
        PlaylistEntry* current = fixture.entry(3);
        // Capturing starts after build(), whose operations write log lines too; the exact list
        // below would otherwise fail.
        LogCapture capture;

        QCOMPARE(fixture.history.moveBack(current)->trackNumber(), 2);
        // moveBack() left 4,3 on the next stack, so moving forward returns entry 3, the same one
        // passed as current. In both directions the push is logged before the move.
        QCOMPARE(fixture.history.moveForward(current)->trackNumber(), 3);
        QCOMPARE(capture.messages(), (QStringList{"Adding current track index 2 to next entries",
                                                  "Moving back to track index 1",
                                                  "Adding current track index 2 to previous entries",
                                                  "Moving forward to track index 2"}));
    }

    void clears_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("previousAfter");
        QTest::addColumn<QString>("nextAfter");
        QTest::addColumn<QStringList>("signalsEmitted");

        const QStringList dropped{"history.hasPreviousEntriesChanged(false)"};
        QTest::newRow("previous") << "1,2" << "3" << "previous" << "" << "3" << dropped;
        QTest::newRow("previous, empty") << "" << "3" << "previous" << "" << "3" << QStringList{};
        QTest::newRow("next") << "1" << "3,4" << "next" << "1" << "" << QStringList{};
        QTest::newRow("next, empty") << "1" << "" << "next" << "1" << "" << QStringList{};
        // Both stacks are emptied, but only the change of the previous one is signalled, and only
        // once.
        QTest::newRow("all") << "1,x" << "3" << "all" << "" << "" << dropped;
        QTest::newRow("all, previous empty") << "" << "3" << "all" << "" << "" << QStringList{};
    }

    void clears()
    {
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QFETCH(QString, operation);
        QFETCH(QString, previousAfter);
        QFETCH(QString, nextAfter);
        QFETCH(QStringList, signalsEmitted);

        HistoryFixture fixture;
        fixture.build(previous, next);
        SignalRecorder recorder;
        recorder.watch(&fixture.history, QStringLiteral("history"));

        if (operation == QLatin1String("previous")) {
            fixture.history.clearPreviousEntries();
        } else if (operation == QLatin1String("next")) {
            fixture.history.clearNextEntries();
        } else {
            // Reached for any operation text other than "previous" and "next"; the rows use "all".
            fixture.history.clearAll();
        }
        QCOMPARE(HistoryFixture::describe(fixture.history.previousEntries()), previousAfter);
        QCOMPARE(HistoryFixture::describe(fixture.history.nextEntries()), nextAfter);
        QCOMPARE(recorder.texts(), signalsEmitted);
    }
};

ORLAMO_TEST_MAIN(TestPlayHistoryState)
#include "tst_PlayHistoryState.moc"
