/*
 * Drives a PlaylistState through its public calls and checks rows, track numbers, selected and
 * playing index, ownership and the exact order of the signals. Most cases are table-driven: a slot
 * ending in _data supplies rows of input and expected result, and the slot of the same name
 * fetches them. The usual path is to fill a PlaylistFixture, set the starting indexes, connect a
 * SignalRecorder and only then make the call under test, since signals from the setup would
 * otherwise show up in the compared sequence. File and session tests share one temporary directory
 * that is also the application's working directory. Removed objects are deleted late, so checks
 * that they are gone must come after PlaylistFixture::releaseDeleted().
 */
#include "core/Orlamo.h"
#include "data/session/Player.h"
#include "data/session/PlaylistEntry.h"
#include "data/state/PlaylistState.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"
#include "util/QUrlUtils.h"
#include "PlaylistFixture.h"
#include "SignalRecorder.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

using orlamo::state::PlaylistEntry;
using orlamo::state::PlaylistEntryList;
using orlamo::state::PlaylistOptions;
using orlamo::state::PlaylistState;
using orlamo::test::describe;
using orlamo::test::LogCapture;
using orlamo::test::PlaylistFixture;
using orlamo::test::SignalRecorder;

namespace
{

// Logging category that the warning about a refused drop must carry; malformedDropIsRefused
// compares it literally.
const QString Category = QStringLiteral("orlamo.data.state.PlaylistState");

// Creates missing parent directories and replaces existing contents. The result is false if the
// file cannot be opened or fewer bytes are written than given; a write error returns -1, which
// never equals a size. Callers wrap it in QVERIFY, so a failed setup stops the run instead of
// producing misleading results later.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

// An M3U8 playlist of the named tracks (t1 gives t1.mp4 beside the playlist).
QByteArray playlistOf(const QStringList& tracks)
{
    // For {"u1", "u2"} the text is "#EXTM3U", "u1.mp4" and "u2.mp4", one per line. The media files
    // are only named here and not written: the tests depend on entries being made for media paths
    // that do not exist, while a missing playlist file gives no entries.
    QByteArray text = "#EXTM3U\n";
    for (const QString& track : tracks) {
        text += track.toUtf8() + ".mp4\n";
    }
    return text;
}

// Builds one entry of a session record. Leaving out loops keeps the optional unset, which is
// different from storing 0 in the record; loadSession checks that such an entry is loaded with 0
// loops.
orlamo::session::PlaylistEntry recordEntry(const QString& url, std::optional<std::int64_t> loops = std::nullopt)
{
    orlamo::session::PlaylistEntry entry;
    // In the record classes the same name sets with an argument and reads without one, as
    // saveSession does with entry.url() and entry.loops().
    entry.url(url.toStdString());
    entry.loops(loops);
    return entry;
}

} // namespace

class TestPlaylistState : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is removed with it, so the files of initTestCase serve
    // every later test. Tests must not change p5.m3u8, p2.m3u8 or notes.txt, because others count
    // on their contents.
    QTemporaryDir m_dir;

    // Joins the name to the directory without looking whether such a file exists, so it also
    // serves for names that are meant to be missing.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QUrl fileUrl(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

private Q_SLOTS:
    // Qt Test runs this once before the other slots, and if a check fails here it runs none of
    // them.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Relative texts in session records resolve against this directory. loadLongSession in
        // particular builds its PlaylistState without a fixture, so it has only this setting to
        // rely on.
        orlamo::Orlamo::instance()->setWorkingDirectory(m_dir.path());
        // p5 expands to five tracks, p2 to two; "missing.m3u8" does not exist.
        QVERIFY(writeFile(path("p5.m3u8"), playlistOf({"t1", "t2", "t3", "t4", "t5"})));
        QVERIFY(writeFile(path("p2.m3u8"), playlistOf({"u1", "u2"})));
        // This file does exist, so when the file tests expect no entry for it, the reason is its
        // type and not its absence.
        QVERIFY(writeFile(path("notes.txt"), "plain text\n"));
    }

    // A new playlist marks "no row" with -1 in all three indexes, and the width is 1 and not 0,
    // because the count 0 is itself written with one digit.
    void initialState()
    {
        PlaylistFixture fixture;
        PlaylistState& playlist = fixture.playlist;
        QCOMPARE(playlist.count(), 0);
        QCOMPARE(playlist.rowCount(), 0);
        QCOMPARE(playlist.selectedIndex(), -1);
        QCOMPARE(playlist.playingIndex(), -1);
        QCOMPARE(playlist.dropTargetRow(), -1);
        QCOMPARE(playlist.orderOfMagnitude(), 1);
        QVERIFY(playlist.playingEntry() == nullptr);
        QVERIFY(playlist.options() != nullptr);
        // Options and history are children of the playlist and so are destroyed with it.
        // manyRemovalsInOneGo counts on these two when it checks the number of children.
        QCOMPARE(playlist.options()->parent(), &playlist);
        QVERIFY(playlist.history() != nullptr);
        QCOMPARE(playlist.history()->parent(), &playlist);
        QVERIFY(playlist.entriesAsVariants().isEmpty());
        // Section 3 gets the title although the rows have a single column; a vertical header or
        // another role gives an invalid variant.
        QCOMPARE(playlist.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Entries"));
        QVERIFY(!playlist.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!playlist.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    // The display role carries the row's entry for the QML delegate and reads as its name as text.
    void modelData()
    {
        PlaylistFixture fixture;
        fixture.fill("a,b,c");
        PlaylistState& playlist = fixture.playlist;
        const QVariant display = playlist.data(playlist.index(1));
        QCOMPARE(display.value<PlaylistEntry*>(), fixture.at(1));
        // The variant holds a pointer, and a pointer turns into text only through a conversion
        // registered with Qt's meta-type system. Without that conversion toString() would be empty
        // while the line above still passed.
        QCOMPARE(display.toString(), QStringLiteral("b"));
        QVERIFY(!playlist.data(playlist.index(1), Qt::ToolTipRole).isValid());
        // index(3) is past the last row and therefore an invalid index, which data() has to answer
        // with an invalid variant. displayDataAt takes a plain row number, so it needs its own
        // check at both ends, tried next with -1 and 3.
        QVERIFY(!playlist.data(playlist.index(3)).isValid());
        QVERIFY(!playlist.displayDataAt(-1).isValid());
        QVERIFY(!playlist.displayDataAt(3).isValid());
        // The comparison is exact: an additional flag, such as ItemIsDragEnabled or the
        // ItemNeverHasChildren that a Qt list model reports by default, would fail it.
        QCOMPARE(playlist.flags(playlist.index(0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(playlist.flags(QModelIndex()), Qt::NoItemFlags);
        QCOMPARE(playlist.entriesAsVariants().size(), 3);
        QCOMPARE(playlist.entriesAsVariants().at(2).value<PlaylistEntry*>(), fixture.at(2));
        QCOMPARE(fixture.trackNumbers(), QStringLiteral("1,2,3"));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(fixture.at(row)->parent(), &playlist);
        }
    }

    // The width is the number of decimal digits of the count. The rows sit on both sides of the
    // steps: 9 needs one digit, 10 needs two, 99 still two, 100 three.
    void orderOfMagnitude_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");

        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("9") << 9 << 1;
        QTest::newRow("10") << 10 << 2;
        QTest::newRow("11") << 11 << 2;
        QTest::newRow("99") << 99 << 2;
        QTest::newRow("100") << 100 << 3;
        QTest::newRow("1000") << 1000 << 4;
    }

    void orderOfMagnitude()
    {
        QFETCH(int, count);
        QFETCH(int, width);

        PlaylistFixture fixture;
        QStringList names;
        // With count 0 the joined text is empty, and the fixture adds no entry for an empty text.
        for (int i = 0; i < count; ++i) {
            names << QString::number(i);
        }
        SignalRecorder recorder;
        // The second argument is a prefix for the recorded texts and stays empty for the playlist
        // itself; the list limits recording to the named signals. Recorders created without a list
        // are compared against whole sequences of model and property signals.
        recorder.watch(&fixture.playlist, QString(), {"orderOfMagnitudeChanged"});
        fixture.fill(names.join(QLatin1Char(',')));
        QCOMPARE(fixture.playlist.orderOfMagnitude(), width);
        // One batch, one count change, so at most one width change.
        QCOMPARE(recorder.count(), width == 1 ? 0 : 1);
        // The argument alone decides the width: even with 1000 rows present, -3 sets it back to 1.
        // Zero and negative counts share the smallest width.
        fixture.playlist.calculateOrderOfMagnitude(-3);
        QCOMPARE(fixture.playlist.orderOfMagnitude(), 1);
    }

    // The width follows the count through the count signal, before receivers connected later.
    void orderOfMagnitudeFollowsCount()
    {
        // Nine rows are one short of the step in width, so a single added or removed entry crosses
        // it in either direction.
        PlaylistFixture fixture;
        fixture.fill("0,1,2,3,4,5,6,7,8");
        SignalRecorder recorder;
        recorder.watch(&fixture.playlist, QString(), {"countChanged", "orderOfMagnitudeChanged"});
        // A second fill adds to the rows already there, which is why the count signal below says
        // 10 and not 1.
        fixture.fill("9");
        // Direct connections run in the order they were made. The playlist's own reaction to
        // countChanged comes before the recorder's, and the width signal it emits is delivered
        // completely inside it, so the recorder notes the consequence before the cause. A receiver
        // of countChanged can thus already read the new width.
        QCOMPARE(describe(recorder), (QStringList{"orderOfMagnitudeChanged(2)", "countChanged(10)"}));
        recorder.clear();
        QVERIFY(fixture.playlist.removeEntry(0));
        QCOMPARE(describe(recorder), (QStringList{"orderOfMagnitudeChanged(1)", "countChanged(9)"}));
    }

    // Too large a value is cut to the last row for playing and selected, but to the count for the
    // drop target, since dropping behind the last row is a valid position. With three rows, 5
    // becomes 2 as playing index and 10 becomes 3 as drop target. Values below -1 are stored as
    // they are.
    void indexSetters_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("setter");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("expected");

        // With no rows the upper limit is 0 - 1 = -1, which is also the starting value, so nothing
        // changes and no signal is sent.
        QTest::newRow("playing on empty") << "" << "playing" << 0 << -1 << QStringList{};
        QTest::newRow("selected on empty") << "" << "selected" << 0 << -1 << QStringList{};
        // The limit for a drop is the count, here 0, so row 0 is accepted even in an empty
        // playlist and differs from the initial -1.
        QTest::newRow("drop on empty") << "" << "drop" << 0 << 0 << QStringList{"dropTargetRowChanged(0)"};
        QTest::newRow("playing limited") << "a,b,c" << "playing" << 5 << 2
                                         << QStringList{"playingIndexChanged(2)", "playingEntryChanged(c)"};
        QTest::newRow("playing row") << "a,b,c" << "playing" << 1 << 1
                                     << QStringList{"playingIndexChanged(1)", "playingEntryChanged(b)"};
        QTest::newRow("playing unchanged") << "a,b,c" << "playing" << -1 << -1 << QStringList{};
        // -7 is kept and announced, though there is no entry for it. Code that tests for "nothing
        // plays" must therefore compare with < 0 and not with == -1.
        QTest::newRow("playing below -1") << "a,b,c" << "playing" << -7 << -7
                                          << QStringList{"playingIndexChanged(-7)", "playingEntryChanged(null)"};
        QTest::newRow("selected limited") << "a,b,c" << "selected" << 9 << 2 << QStringList{"selectedIndexChanged(2)"};
        QTest::newRow("selected below -1") << "a,b,c" << "selected" << -4 << -4
                                           << QStringList{"selectedIndexChanged(-4)"};
        QTest::newRow("drop after last") << "a,b,c" << "drop" << 3 << 3 << QStringList{"dropTargetRowChanged(3)"};
        QTest::newRow("drop limited") << "a,b,c" << "drop" << 10 << 3 << QStringList{"dropTargetRowChanged(3)"};
        QTest::newRow("drop unchanged") << "a,b,c" << "drop" << -1 << -1 << QStringList{};
    }

    void indexSetters()
    {
        QFETCH(QString, rows);
        QFETCH(QString, setter);
        QFETCH(int, value);
        QFETCH(int, stored);
        QFETCH(QStringList, expected);

        PlaylistFixture fixture;
        fixture.fill(rows);
        PlaylistState& playlist = fixture.playlist;
        SignalRecorder recorder;
        // Connected after fill, so the signals of the insertion do not appear in the expected
        // lists.
        recorder.watch(&playlist, QString());

        if (setter == "playing") {
            playlist.setPlayingIndex(value);
            QCOMPARE(playlist.playingIndex(), stored);
            // Every negative stored value goes with a null playing entry, -7 as well as -1.
            QCOMPARE(playlist.playingEntry(), stored >= 0 ? fixture.at(stored) : nullptr);
        } else if (setter == "selected") {
            playlist.setSelectedIndex(value);
            QCOMPARE(playlist.selectedIndex(), stored);
        } else {
            playlist.setDropTargetRow(value);
            QCOMPARE(playlist.dropTargetRow(), stored);
        }
        QCOMPARE(describe(recorder), expected);

        // The same value again changes nothing.
        recorder.clear();
        // This holds for the stored values below -1 too: setting -7 over -7 is silent, so the
        // setters compare the exact value and do not treat all negative numbers as equal.
        playlist.setPlayingIndex(playlist.playingIndex());
        playlist.setSelectedIndex(playlist.selectedIndex());
        playlist.setDropTargetRow(playlist.dropTargetRow());
        QVERIFY(recorder.isEmpty());
    }

    // Asking again for the row that plays reports it anew, so that the window restarts it.
    void clearAndSetPlayingIndex_data()
    {
        QTest::addColumn<int>("playing");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("expected");

        // Setting 2 over 2 with setPlayingIndex would be silent. Going through -1 first turns the
        // same request into two changes, each with its index signal followed by its entry signal.
        QTest::newRow("same row") << 2 << 2 << 2
                                  << QStringList{"playingIndexChanged(-1)", "playingEntryChanged(null)",
                                                 "playingIndexChanged(2)", "playingEntryChanged(c)"};
        // The clearing step finds -1 already in place and says nothing, so only the second half is
        // seen.
        QTest::newRow("from nothing") << -1 << 0 << 0
                                      << QStringList{"playingIndexChanged(0)", "playingEntryChanged(a)"};
        // Unlike setPlayingIndex, which stores -7 as it is, this call leaves -1 for every negative
        // value tried: the clearing is all that happens.
        QTest::newRow("negative only clears") << 1 << -3 << -1
                                              << QStringList{"playingIndexChanged(-1)", "playingEntryChanged(null)"};
        QTest::newRow("clear from nothing") << -1 << -1 << -1 << QStringList{};
        // The limit of the plain setter applies after the clearing: 9 on three rows ends at 2.
        QTest::newRow("past the end") << 0 << 9 << 2
                                      << QStringList{"playingIndexChanged(-1)", "playingEntryChanged(null)",
                                                     "playingIndexChanged(2)", "playingEntryChanged(c)"};
    }

    void clearAndSetPlayingIndex()
    {
        QFETCH(int, playing);
        QFETCH(int, value);
        QFETCH(int, stored);
        QFETCH(QStringList, expected);

        PlaylistFixture fixture;
        fixture.fill("a,b,c");
        // The starting state is set before the recorder is connected, so that only the signals of
        // the call under test are compared.
        fixture.playlist.setPlayingIndex(playing);
        SignalRecorder recorder;
        recorder.watch(&fixture.playlist, QString());
        fixture.playlist.clearAndSetPlayingIndex(value);
        QCOMPARE(fixture.playlist.playingIndex(), stored);
        QCOMPARE(describe(recorder), expected);
    }

    // The insertion roads: single entries and batches, inserted or appended; the selection and
    // the playing row follow their entries, and the rows behind are renumbered once.
    void insertion_data()
    {
        // atIndex means nothing to the two append operations, whose rows just carry 0 there. The
        // expected lists also fix the frame: indexes move between rowsAboutToBeInserted and
        // rowsInserted, then come the entry list, the count and last the renumbered range.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("atIndex");
        QTest::addColumn<QString>("added");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("playing");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<int>("playingAfter");
        QTest::addColumn<QStringList>("expected");

        // An index equal to the insertion row moves as well, because its entry is pushed down:
        // selected 1 becomes 2 and playing 2 becomes 3. playingEntryChanged(c) is sent although c
        // still plays, since it accompanies each change of the index. dataChanged starts at the
        // new row itself.
        QTest::newRow("one at the selected row")
            << "insert" << 1 << "x" << 1 << 2 << "a,x,b,c" << 2 << 3
            << QStringList{"rowsAboutToBeInserted(root,1,1)", "selectedIndexChanged(2)", "playingIndexChanged(3)",
                           "playingEntryChanged(c)", "rowsInserted(root,1,1)", "entriesChanged([a,x,b,c])",
                           "countChanged(4)", "dataChanged(1,3)"};
        // Row -3 is raised to 0. The playing entry a goes from 0 to 1, but a selection of -1 means
        // no row and must not be shifted to 0.
        QTest::newRow("one at a negative row goes to the top")
            << "insert" << -3 << "x" << -1 << 0 << "x,a,b,c" << -1 << 1
            << QStringList{"rowsAboutToBeInserted(root,0,0)", "playingIndexChanged(1)", "playingEntryChanged(a)",
                           "rowsInserted(root,0,0)", "entriesChanged([x,a,b,c])", "countChanged(4)",
                           "dataChanged(0,3)"};
        // Row 99 is cut to the count, 3. The indexes at 2 lie before it and stay. Inserting at a
        // row reports dataChanged even for the lone new row 3, which the append operation below
        // does not.
        QTest::newRow("one past the end goes to the end")
            << "insert" << 99 << "x" << 2 << 2 << "a,b,c,x" << 2 << 2
            << QStringList{"rowsAboutToBeInserted(root,3,3)", "rowsInserted(root,3,3)", "entriesChanged([a,b,c,x])",
                           "countChanged(4)", "dataChanged(3,3)"};
        QTest::newRow("one behind the playing row")
            << "insert" << 2 << "x" << 0 << 1 << "a,b,x,c" << 0 << 1
            << QStringList{"rowsAboutToBeInserted(root,2,2)", "rowsInserted(root,2,2)", "entriesChanged([a,b,x,c])",
                           "countChanged(4)", "dataChanged(2,3)"};
        QTest::newRow("one appended")
            << "append" << 0 << "x" << 0 << 0 << "a,b,c,x" << 0 << 0
            << QStringList{"rowsAboutToBeInserted(root,3,3)", "rowsInserted(root,3,3)", "entriesChanged([a,b,c,x])",
                           "countChanged(4)"};
        // The indexes advance once for each entry of the batch, 1 to 2 to 3 and 2 to 3 to 4, while
        // the model announces one insertion of rows 1 to 2. dataChanged covers only the rows
        // behind the batch, from 1 + 2 = 3 to 4; the new rows already arrive with their numbers.
        QTest::newRow("batch at the selected row")
            << "batch" << 1 << "x,y" << 1 << 2 << "a,x,y,b,c" << 3 << 4
            << QStringList{"rowsAboutToBeInserted(root,1,2)", "selectedIndexChanged(2)", "playingIndexChanged(3)",
                           "playingEntryChanged(c)", "selectedIndexChanged(3)", "playingIndexChanged(4)",
                           "playingEntryChanged(c)", "rowsInserted(root,1,2)", "entriesChanged([a,x,y,b,c])",
                           "countChanged(5)", "dataChanged(3,4)"};
        QTest::newRow("batch at the top, negative row")
            << "batch" << -5 << "x,y" << -1 << -1 << "x,y,a,b,c" << -1 << -1
            << QStringList{"rowsAboutToBeInserted(root,0,1)", "rowsInserted(root,0,1)", "entriesChanged([x,y,a,b,c])",
                           "countChanged(5)", "dataChanged(2,4)"};
        // Nothing lies behind the batch, so there are no rows to renumber and dataChanged is left
        // out.
        QTest::newRow("batch past the end")
            << "batch" << 100 << "x,y" << 2 << 2 << "a,b,c,x,y" << 2 << 2
            << QStringList{"rowsAboutToBeInserted(root,3,4)", "rowsInserted(root,3,4)", "entriesChanged([a,b,c,x,y])",
                           "countChanged(5)"};
        QTest::newRow("batch appended")
            << "appendBatch" << 0 << "x,y" << 0 << 0 << "a,b,c,x,y" << 0 << 0
            << QStringList{"rowsAboutToBeInserted(root,3,4)", "rowsInserted(root,3,4)", "entriesChanged([a,b,c,x,y])",
                           "countChanged(5)"};
        // An empty batch returns before any model signal. Announcing an insertion here would give
        // a range whose last row lies before its first.
        QTest::newRow("empty batch") << "batch" << 1 << "" << 1 << 1 << "a,b,c" << 1 << 1 << QStringList{};
        QTest::newRow("empty batch appended") << "appendBatch" << 0 << "" << 1 << 1 << "a,b,c" << 1 << 1
                                              << QStringList{};
    }

    void insertion()
    {
        QFETCH(QString, operation);
        QFETCH(int, atIndex);
        QFETCH(QString, added);
        QFETCH(int, selected);
        QFETCH(int, playing);
        QFETCH(QString, rows);
        QFETCH(int, selectedAfter);
        QFETCH(int, playingAfter);
        QFETCH(QStringList, expected);

        PlaylistFixture fixture;
        fixture.fill("a,b,c");
        PlaylistState& playlist = fixture.playlist;
        // Both indexes are set while a, b and c are the only rows, so their values refer to
        // positions before the insertion.
        playlist.setSelectedIndex(selected);
        playlist.setPlayingIndex(playing);
        SignalRecorder recorder;
        recorder.watch(&playlist, QString());

        PlaylistEntryList list = fixture.make(added);
        if (operation == "insert") {
            playlist.addEntry(atIndex, std::move(list.first()));
        } else if (operation == "append") {
            playlist.addEntry(std::move(list.first()));
        } else if (operation == "batch") {
            // The list is taken by reference and is empty afterwards, which shows that the entries
            // have changed owner. The parent check at the end confirms that they now belong to the
            // playlist.
            playlist.moveEntriesFrom(list, atIndex);
            QVERIFY(list.isEmpty());
        } else {
            playlist.moveEntriesFrom(list);
            QVERIFY(list.isEmpty());
        }

        QCOMPARE(fixture.names(), rows);
        QStringList numbers;
        // The numbers always run from 1 to the count without gaps, whatever the operation.
        for (int row = 1; row <= playlist.count(); ++row) {
            numbers << QString::number(row);
        }
        QCOMPARE(fixture.trackNumbers(), numbers.join(QLatin1Char(',')));
        QCOMPARE(playlist.selectedIndex(), selectedAfter);
        QCOMPARE(playlist.playingIndex(), playingAfter);
        QCOMPARE(describe(recorder), expected);
        for (int row = 0; row < playlist.count(); ++row) {
            QCOMPARE(fixture.at(row)->parent(), &playlist);
            // The model must hand out the very entry that the list holds at this row, so a view
            // and the playlist never disagree after an edit.
            QCOMPARE(playlist.data(playlist.index(row)).value<PlaylistEntry*>(), fixture.at(row));
        }
    }

    // A long playlist renumbers the entries that somebody watches at once, with their signals in
    // row order, and every other entry when its number is read; either way the number of row r is
    // r + 1, in the number itself and in the drag record. The edits reach beyond the rows that a
    // stale number is looked for near.
    void trackNumbersFollowEdits_data()
    {
        QTest::addColumn<QStringList>("edits"); // i<row>, b<row>x<count>, a (append), r<row>
        QTest::addColumn<QList<int>>("watchedRows");
        QTest::addColumn<int>("watchAfter"); // watchers connect after this many edits

        // Spells out long runs of one edit, so that rows such as 150 times "i0" stay readable.
        const auto repeat = [](const QString& edit, int times) {
            QStringList edits;
            for (int i = 0; i < times; ++i) {
                edits << edit;
            }
            return edits;
        };
        // Each insertion at row 0 moves all four watched entries, so 150 edits must give 150 * 4 =
        // 600 signals, in row order within each edit.
        QTest::newRow("inserts at the top") << repeat("i0", 150) << QList<int>{0, 1, 99, 299} << 0;
        // The entries watched at rows 0, 1 and 149 are removed along the way, the last of them by
        // the final edit, and must fall silent then. The one from row 150 ends at row 0.
        QTest::newRow("removals from the top") << repeat("r0", 150) << QList<int>{0, 1, 149, 150, 299} << 0;
        // Row 99 lies before the insertion point and never moves, while the entries from rows 100
        // and 150 jump by 7 with each batch and must send one signal for the jump, not seven.
        QTest::newRow("batches in the middle") << repeat("b100x7", 30) << QList<int>{99, 100, 150} << 0;
        QTest::newRow("mixed") << (repeat("i10", 80) + QStringList{"r0", "b0x3", "a", "r250", "i300"} + repeat("r5", 90))
                               << QList<int>{0, 5, 9, 10, 11, 200} << 0;
        // The 100 insertions pass while nobody watches. The watchers then attach to the entries
        // that stand at rows 0, 60 and 200 at that moment, whose numbers may not have been brought
        // up to date yet.
        QTest::newRow("watched only after many edits")
            << (repeat("i0", 100) + repeat("r50", 30) + repeat("i0", 20)) << QList<int>{0, 60, 200} << 100;
        // Without watchers no signal may be recorded; only the number checks during and after the
        // edits apply.
        QTest::newRow("nobody watching") << (repeat("i0", 100) + repeat("r7", 100)) << QList<int>{} << 0;
    }

    void trackNumbersFollowEdits()
    {
        QFETCH(QStringList, edits);
        QFETCH(QList<int>, watchedRows);
        QFETCH(int, watchAfter);

        PlaylistFixture fixture;
        QStringList names;
        for (int i = 0; i < 300; ++i) {
            names << QStringLiteral("e%1").arg(i);
        }
        fixture.fill(names.join(','));
        PlaylistState& playlist = fixture.playlist;

        SignalRecorder recorder;
        // Plain pointers are enough: removeEntry deletes late and no events are processed inside
        // the loop, so a removed entry stays in memory until the test ends. For the same reason
        // its address cannot be reused by a new entry.
        QList<const PlaylistEntry*> watched;
        // The entry's name becomes the prefix of the recorded text, for example
        // "e0.trackNumberChanged(2)" once an insertion has pushed e0 from row 0 to row 1.
        const auto watch = [&] {
            for (const int row : watchedRows) {
                recorder.watch(fixture.at(row), fixture.at(row)->displayName(), {"trackNumberChanged"});
                watched << fixture.at(row);
            }
        };
        QStringList expected;
        int made = 0;
        for (int step = 0; step < edits.size(); ++step) {
            // Checked before the edit of this step is made, so watchAfter 0 sees every edit and
            // 100 sees the 101st as its first.
            if (step == watchAfter) {
                watch();
            }
            // The rows of the watched entries before the edit tell which signals it must give.
            QHash<const PlaylistEntry*, int> before;
            for (const PlaylistEntry* entry : std::as_const(watched)) {
                before.insert(entry, int(playlist.entries().indexOfEntry(entry)));
            }
            const QString& edit = edits.at(step);
            // Takes the digits between the letter and a possible x: "b100x7" gives 100, "i0" gives
            // 0. For "a" nothing is left and the result 0 is not used.
            const int row = edit.mid(1).section('x', 0, 0).toInt();
            if (edit.startsWith('i')) {
                PlaylistEntryList one = fixture.make(QStringLiteral("n%1").arg(made++));
                playlist.addEntry(row, std::move(one.first()));
            } else if (edit.startsWith('b')) {
                QStringList added;
                // The part behind the x is the batch size, 7 for "b100x7". The counter made runs
                // on across edits, which keeps the names of the new entries distinct.
                for (int i = 0; i < edit.section('x', 1).toInt(); ++i) {
                    added << QStringLiteral("n%1").arg(made++);
                }
                PlaylistEntryList batch = fixture.make(added.join(','));
                playlist.moveEntriesFrom(batch, row);
            } else if (edit == "a") {
                PlaylistEntryList one = fixture.make(QStringLiteral("n%1").arg(made++));
                playlist.addEntry(std::move(one.first()));
            } else {
                QVERIFY(playlist.removeEntry(row));
            }
            QList<std::pair<int, QString>> moved;
            for (const PlaylistEntry* entry : std::as_const(watched)) {
                // indexOfEntry gives a negative row for an entry that has been removed, so neither
                // the edit that removes an entry nor a later one adds an expected signal for it.
                // Entries whose row is unchanged are left out as well; the others announce their
                // new row plus one.
                const int now = int(playlist.entries().indexOfEntry(entry));
                if (now >= 0 && now != before.value(entry)) {
                    moved.append({now, QStringLiteral("%1.trackNumberChanged(%2)").arg(entry->displayName()).arg(now + 1)});
                }
            }
            // Pairs compare by row first, so the expected texts come in the order of the rows
            // after the edit, independent of the order in which the entries were watched.
            std::sort(moved.begin(), moved.end());
            for (const auto& [now, text] : moved) {
                expected << text;
            }
            // Reading one number in the midst of the edits brings that entry up to date while
            // others may still wait. Later edits must cope with such a mixture.
            if (step % 25 == 0) {
                QCOMPARE(fixture.at(playlist.count() / 2)->trackNumber(), playlist.count() / 2 + 1);
            }
        }
        // The loop never reaches a step equal to or beyond the number of edits, so watchers meant
        // for after the last edit are connected here.
        if (watchAfter >= edits.size()) {
            watch();
        }
        QCOMPARE(recorder.texts(), expected);

        // Every record and every number tells the row, whatever was read before.
        for (int row = playlist.count() - 1; row >= 0; row -= 7) {
            QVERIFY(fixture.at(row)->json().contains(QStringLiteral("\"trackNumber\": %1,").arg(row + 1)));
        }
        QStringList numbers;
        for (int row = 1; row <= playlist.count(); ++row) {
            numbers << QString::number(row);
        }
        QCOMPARE(fixture.trackNumbers(), numbers.join(','));
        // A removed entry keeps the number of the row it left.
        const QPointer<PlaylistEntry> leaving = fixture.at(42);
        QVERIFY(playlist.removeEntry(42));
        QCOMPARE(leaving->trackNumber(), 43);
    }

    // Entries that died on their way in are not inserted as empty rows.
    void deadEntriesAreSkipped()
    {
        PlaylistFixture fixture;
        fixture.fill("a");
        PlaylistEntryList list = fixture.make("x,y,z");
        // Deleting the object turns the QPointer inside the list to null, while the list still has
        // three elements.
        delete list.at(1).data();
        fixture.playlist.moveEntriesFrom(list, 0);
        QCOMPARE(fixture.names(), QStringLiteral("x,z,a"));
        // z gets row 1 and number 2: positions are counted over the entries really inserted, not
        // over their places in the list.
        QCOMPARE(fixture.trackNumbers(), QStringLiteral("1,2,3"));
        // A null pointer is ignored by both single-entry calls, at a row and at the end, so the
        // count stays at 3.
        fixture.playlist.addEntry(0, QPointer<PlaylistEntry>());
        fixture.playlist.addEntry(QPointer<PlaylistEntry>());
        QCOMPARE(fixture.playlist.count(), 3);
    }

    void removal_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("playing");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<int>("playingAfter");
        QTest::addColumn<QStringList>("expected");

        // A row outside 0 to count - 1 makes removeEntry return false before any signal. Row 4
        // with four entries is the first invalid one at the upper end.
        QTest::newRow("negative row") << 1 << 1 << -1 << false << "a,b,c,d" << 1 << 1 << QStringList{};
        QTest::newRow("row past the end") << 1 << 1 << 4 << false << "a,b,c,d" << 1 << 1 << QStringList{};
        // The indexes are cleared and do not pass to the neighbour that moves up. This happens
        // before rowsRemoved, so no receiver of that signal sees them pointing at the removed
        // entry. The renumbered rows 1 to 2 are the former 2 and 3.
        QTest::newRow("the playing and selected row")
            << 1 << 1 << 1 << true << "a,c,d" << -1 << -1
            << QStringList{"rowsAboutToBeRemoved(root,1,1)", "selectedIndexChanged(-1)", "playingIndexChanged(-1)",
                           "playingEntryChanged(null)", "rowsRemoved(root,1,1)", "entriesChanged([a,c,d])",
                           "countChanged(3)", "dataChanged(1,2)"};
        // Both indexes drop by one to stay with their entries, 3 to 2 and 2 to 1. As with
        // insertion, playingEntryChanged accompanies the index even though c keeps playing.
        QTest::newRow("a row before the playing one")
            << 3 << 2 << 0 << true << "b,c,d" << 2 << 1
            << QStringList{"rowsAboutToBeRemoved(root,0,0)", "selectedIndexChanged(2)", "playingIndexChanged(1)",
                           "playingEntryChanged(c)", "rowsRemoved(root,0,0)", "entriesChanged([b,c,d])",
                           "countChanged(3)", "dataChanged(0,2)"};
        QTest::newRow("a row after the playing one")
            << 0 << 1 << 2 << true << "a,b,d" << 0 << 1
            << QStringList{"rowsAboutToBeRemoved(root,2,2)", "rowsRemoved(root,2,2)", "entriesChanged([a,b,d])",
                           "countChanged(3)", "dataChanged(2,2)"};
        // No row follows the removed one, so dataChanged is not sent; its range would be empty.
        QTest::newRow("the last row")
            << -1 << -1 << 3 << true << "a,b,c" << -1 << -1
            << QStringList{"rowsAboutToBeRemoved(root,3,3)", "rowsRemoved(root,3,3)", "entriesChanged([a,b,c])",
                           "countChanged(3)"};
    }

    void removal()
    {
        QFETCH(int, selected);
        QFETCH(int, playing);
        QFETCH(int, row);
        QFETCH(bool, removed);
        QFETCH(QString, rows);
        QFETCH(int, selectedAfter);
        QFETCH(int, playingAfter);
        QFETCH(QStringList, expected);

        PlaylistFixture fixture;
        fixture.fill("a,b,c,d");
        PlaylistState& playlist = fixture.playlist;
        playlist.setSelectedIndex(selected);
        playlist.setPlayingIndex(playing);
        // For the invalid rows there is no entry to fetch, so the pointer stays null and the
        // release checks at the end are skipped.
        QPointer<PlaylistEntry> target = row >= 0 && row < playlist.count() ? fixture.at(row) : nullptr;
        playlist.history()->addEntry(target);
        SignalRecorder recorder;
        recorder.watch(&playlist, QString());
        // None of the expected lists contains a text with the prefix "history.", so a removal must
        // leave the history silent.
        recorder.watch(playlist.history(), QStringLiteral("history"));

        QCOMPARE(playlist.removeEntry(row), removed);
        QCOMPARE(fixture.names(), rows);
        QCOMPARE(playlist.selectedIndex(), selectedAfter);
        QCOMPARE(playlist.playingIndex(), playingAfter);
        QCOMPARE(describe(recorder), expected);
        // The first count numbers of 1 to 4 are expected, for example "1,2,3" after one removal.
        QCOMPARE(fixture.trackNumbers(), QStringList({"1", "2", "3", "4"}).mid(0, playlist.count()).join(','));

        // Released later, not at once; the history's pointer then turns null by itself.
        if (removed) {
            // Receivers that still hold the entry while the removal signals are handled depend on
            // this delay. The history keeps its slot and does not drop the entry, so code that
            // walks previousEntries() has to expect null pointers.
            QVERIFY(!target.isNull());
            PlaylistFixture::releaseDeleted();
            QVERIFY(target.isNull());
            QCOMPARE(playlist.history()->previousEntries().size(), 1);
            QVERIFY(playlist.history()->previousEntries().first().isNull());
        }
    }

    // Many removals in one go: the removed entries stay alive until their deferred deletion, the
    // others keep the playlist as parent, and nothing else changes hands.
    void manyRemovalsInOneGo()
    {
        PlaylistFixture fixture;
        QStringList names;
        for (int i = 0; i < 700; ++i) {
            names << QString::number(i);
        }
        fixture.fill(names.join(QLatin1Char(',')));
        PlaylistState& playlist = fixture.playlist;
        // A child of the playlist that is not an entry. It must survive the removals and keep its
        // parent.
        auto* other = new QObject(&playlist);
        QList<QPointer<PlaylistEntry>> removed;
        // Takes 600 entries off the end and leaves 100.
        while (playlist.count() > 100) {
            removed << fixture.at(playlist.count() - 1);
            QVERIFY(playlist.removeEntry(playlist.count() - 1));
        }
        // Removed from the middle as well, and one in front of the rest.
        removed << fixture.at(50) << fixture.at(0);
        QVERIFY(playlist.removeEntry(50));
        QVERIFY(playlist.removeEntry(0));
        for (const QPointer<PlaylistEntry>& entry : std::as_const(removed)) {
            QVERIFY(!entry.isNull());
        }
        // 700 - 600 - 2 = 98 rows remain. The former row 0 is gone, so the entry named "1" comes
        // first and the last row, 97, has number 98.
        QCOMPARE(fixture.trackNumbers().split(QLatin1Char(',')).size(), 98);
        QCOMPARE(fixture.at(0)->displayName(), QStringLiteral("1"));
        QCOMPARE(fixture.at(97)->trackNumber(), 98);

        PlaylistFixture::releaseDeleted();
        for (const QPointer<PlaylistEntry>& entry : std::as_const(removed)) {
            QVERIFY(entry.isNull());
        }
        QCOMPARE(playlist.options()->parent(), &playlist);
        QCOMPARE(playlist.history()->parent(), &playlist);
        QCOMPARE(other->parent(), &playlist);
        for (int row = 0; row < playlist.count(); ++row) {
            QCOMPARE(fixture.at(row)->parent(), &playlist);
        }
        // Options and history, the extra object and the 98 entries: 101 children. One more would
        // be a removed entry that was not released, one fewer something deleted by mistake.
        QCOMPARE(playlist.children().size(), qsizetype(2 + 1 + 98));
        // The options were a child before any entry was, and handling many removals must not
        // disturb that order.
        QCOMPARE(playlist.children().first(), playlist.options());

        // Clearing releases the rest the same way.
        const QPointer<PlaylistEntry> last = fixture.at(97);
        // Clearing defers the deletion like a single removal does: the entry still exists right
        // after the call, and only the three other children remain once it is released.
        playlist.clearAll();
        QVERIFY(!last.isNull());
        PlaylistFixture::releaseDeleted();
        QVERIFY(last.isNull());
        QCOMPARE(playlist.children().size(), qsizetype(3));
    }

    void clearAll_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("playing");
        QTest::addColumn<QStringList>("expected");

        // Even with nothing to clear, the model is reset and the entry list and count are
        // announced. The indexes already are -1 and send nothing.
        QTest::newRow("empty") << "" << -1 << -1
                               << QStringList{"modelAboutToBeReset()", "modelReset()", "entriesChanged([])",
                                              "countChanged(0)"};
        // History, selection and playing row are cleared in this order inside the reset, so a view
        // that reads them on modelReset() finds nothing that points to old entries.
        QTest::newRow("selected and playing")
            << "a,b,c" << 0 << 2
            << QStringList{"modelAboutToBeReset()",
                           "history.hasPreviousEntriesChanged(false)",
                           "selectedIndexChanged(-1)",
                           "playingIndexChanged(-1)",
                           "playingEntryChanged(null)",
                           "modelReset()",
                           "entriesChanged([])",
                           "countChanged(0)"};
        // A playing index of -7 is also brought back to -1, which counts as a change and is
        // announced. Ten rows had width 2, so the width signal appears, again ahead of the count
        // signal.
        QTest::newRow("ten rows, playing below -1")
            << "0,1,2,3,4,5,6,7,8,9" << -1 << -7
            << QStringList{"modelAboutToBeReset()",
                           "history.hasPreviousEntriesChanged(false)",
                           "playingIndexChanged(-1)",
                           "playingEntryChanged(null)",
                           "modelReset()",
                           "entriesChanged([])",
                           "orderOfMagnitudeChanged(1)",
                           "countChanged(0)"};
    }

    void clearAll()
    {
        QFETCH(QString, rows);
        QFETCH(int, selected);
        QFETCH(int, playing);
        QFETCH(QStringList, expected);

        PlaylistFixture fixture;
        fixture.fill(rows);
        PlaylistState& playlist = fixture.playlist;
        playlist.setSelectedIndex(selected);
        playlist.setPlayingIndex(playing);
        // Copies the pointers before clearAll empties the list; afterwards they are the only way
        // to see whether the entries were deleted.
        QList<QPointer<PlaylistEntry>> released(playlist.entries().cbegin(), playlist.entries().cend());
        // An empty playlist has no entry to remember, which is why its expected list has no
        // history signal.
        if (!released.isEmpty()) {
            playlist.history()->addEntry(released.first());
        }
        SignalRecorder recorder;
        recorder.watch(&playlist, QString());
        recorder.watch(playlist.history(), QStringLiteral("history"));

        playlist.clearAll();
        QCOMPARE(describe(recorder), expected);
        QCOMPARE(playlist.count(), 0);
        QCOMPARE(playlist.selectedIndex(), -1);
        QCOMPARE(playlist.playingIndex(), -1);
        QVERIFY(playlist.entriesAsVariants().isEmpty());
        QVERIFY(!playlist.history()->hasPreviousEntries());
        PlaylistFixture::releaseDeleted();
        for (const QPointer<PlaylistEntry>& entry : released) {
            QVERIFY(entry.isNull());
        }
    }

    // Files through the application's file discrimination: one entry per media file, one per
    // track of a playlist file, nothing for what is not admitted.
    void addFiles_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("atIndex");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("rowsAfter");
        QTest::addColumn<QString>("trackNumbers");
        QTest::addColumn<int>("batches");
        QTest::addColumn<int>("selectedAfter");

        QTest::newRow("past the end appends") << "a,b,c" << -1 << 100 << QStringList{"x.mp4", "y.mp4"}
                                              << "a,b,c,x,y" << "1,2,3,4,5" << 2 << -1;
        // The row advances behind what was just inserted, so x and y keep their order at the top
        // and do not end up reversed. The selection moves from 1 to 3 with its entry.
        QTest::newRow("negative row inserts at the top") << "a,b,c" << 1 << -5 << QStringList{"x.mp4", "y.mp4"}
                                                         << "x,y,a,b,c" << "1,2,3,4,5" << 2 << 3;
        // One playlist file with five tracks arrives as a single insertion.
        QTest::newRow("playlist file at row 1") << "a,b,c" << -1 << 1 << QStringList{"p5.m3u8"}
                                                << "a,t1,t2,t3,t4,t5,b,c" << "1,2,3,4,5,6,7,8" << 1 << -1;
        // x goes to row 1, u1 and u2 to rows 2 and 3, y to row 4; the files that give nothing do
        // not advance the row. The selected entry b is pushed by 1, 2 and 1, from row 1 to 5.
        QTest::newRow("mixed, in order, skipping what gives nothing")
            << "a,b" << 1 << 1
            << QStringList{"x.mp4", "notes.txt", "p2.m3u8", "missing.m3u8", "folder", "y.mp4"} << "a,x,u1,u2,y,b"
            << "1,2,3,4,5,6" << 3 << 5;
        QTest::newRow("nothing admitted") << "a" << -1 << 0 << QStringList{"notes.txt", "missing.m3u8"} << "a"
                                          << "1" << 0 << -1;
    }

    void addFiles()
    {
        QFETCH(QString, rows);
        QFETCH(int, selected);
        QFETCH(int, atIndex);
        QFETCH(QStringList, files);
        QFETCH(QString, rowsAfter);
        QFETCH(QString, trackNumbers);
        QFETCH(int, batches);
        QFETCH(int, selectedAfter);

        // Makes "folder" a real directory, so it is turned down for being one and not for being
        // absent. Repeating this for every row does no harm, since mkpath also succeeds when the
        // directory exists.
        QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
        PlaylistFixture fixture(m_dir.path());
        fixture.fill(rows);
        fixture.playlist.setSelectedIndex(selected);
        SignalRecorder recorder;
        recorder.watch(&fixture.playlist, QString(), {"rowsInserted"});
        QList<QUrl> urls;
        for (const QString& file : files) {
            urls << fileUrl(file);
        }
        fixture.playlist.addFiles(atIndex, urls);
        QCOMPARE(fixture.names(), rowsAfter);
        QCOMPARE(fixture.trackNumbers(), trackNumbers);
        QCOMPARE(recorder.count(), batches);
        QCOMPARE(fixture.playlist.selectedIndex(), selectedAfter);
    }

    // The add-files dialog: in front of the selected entry, else at the end.
    void addFile_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("rowsAfter");
        QTest::addColumn<int>("selectedAfter");

        QTest::newRow("no selection appends") << -1 << "x.mp4" << "a,b,c,x" << -1;
        // Any negative selection counts as none, and the stored -3 is left as it is.
        QTest::newRow("selection below -1 appends") << -3 << "x.mp4" << "a,b,c,x" << -3;
        QTest::newRow("at the selected row") << 1 << "x.mp4" << "a,x,b,c" << 2;
        // Both tracks go in front of the selected entry a, which then stands at row 2 and stays
        // selected.
        QTest::newRow("playlist at the selected row") << 0 << "p2.m3u8" << "u1,u2,a,b,c" << 2;
        QTest::newRow("unsupported adds nothing") << 1 << "notes.txt" << "a,b,c" << 1;
    }

    void addFile()
    {
        QFETCH(int, selected);
        QFETCH(QString, file);
        QFETCH(QString, rowsAfter);
        QFETCH(int, selectedAfter);

        PlaylistFixture fixture(m_dir.path());
        fixture.fill("a,b,c");
        fixture.playlist.setSelectedIndex(selected);
        fixture.playlist.addFile(fileUrl(file));
        QCOMPARE(fixture.names(), rowsAfter);
        QCOMPARE(fixture.playlist.selectedIndex(), selectedAfter);
        // The last row must have the count as its number, both when entries were added in front of
        // it and when nothing was added.
        QCOMPARE(fixture.at(fixture.playlist.count() - 1)->trackNumber(), fixture.playlist.count());
    }

    // A dropped record is inserted at its row and takes the track number of that row.
    void addFromEntryJson()
    {
        // The record comes from another playlist, where x has track number 1. Dropped at row 1 it
        // must get 2, so the recorded number is not taken over.
        PlaylistFixture source;
        source.fill("x");
        PlaylistEntry* dragged = source.at(0);
        dragged->setLoops(3);
        // The value is read as milliseconds: 61000 is 61 seconds and shows as 00:01:01 below,
        // which proves that the metadata travelled with the record.
        dragged->setMetadataValue(QStringLiteral("TrackLength"), 61000);

        PlaylistFixture fixture;
        fixture.fill("a,b,c");
        fixture.playlist.setSelectedIndex(1);
        fixture.playlist.addFromEntryJson(1, dragged->json());
        QCOMPARE(fixture.names(), QStringLiteral("a,x,b,c"));
        QCOMPARE(fixture.trackNumbers(), QStringLiteral("1,2,3,4"));
        PlaylistEntry* dropped = fixture.at(1);
        // The drop creates a new entry owned by the target playlist; the dragged one stays with
        // its source.
        QVERIFY(dropped != dragged);
        QCOMPARE(dropped->parent(), &fixture.playlist);
        QCOMPARE(dropped->url(), dragged->url());
        QCOMPARE(dropped->loops(), 3);
        QCOMPARE(dropped->time(), QStringLiteral("00:01:01"));
        QCOMPARE(fixture.playlist.selectedIndex(), 2);
    }

    // A drop from another program may carry anything: it is refused with a warning and nothing
    // reaches the caller, which is the QML engine.
    void malformedDropIsRefused_data()
    {
        // The reason is only a part of the expected warning, so the text around it may change
        // without breaking these rows.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("reason");

        // A complete record. Several rows below copy it and change a single member, which ties
        // each refusal to that member.
        const QString valid =
            QStringLiteral("{\"displayName\":\"x\",\"loops\":0,\"metadata\":{},\"trackNumber\":1,\"url\":\"file:///x.mp4\"}");
        QTest::newRow("not JSON") << "drop me" << "parse error";
        QTest::newRow("empty") << "" << "parse error";
        // The first part alone would be accepted, so the reader has to insist that nothing follows
        // the record.
        QTest::newRow("trailing text") << valid + " {}" << "parse error";
        QTest::newRow("array") << "[1,2]" << "cannot use at() with array";
        QTest::newRow("missing member") << "{\"displayName\":\"x\"}" << "key 'loops' not found";
        QTest::newRow("mistyped member") << QString(valid).replace("\"displayName\":\"x\"", "\"displayName\":5")
                                         << "type must be string, but is number";
        QTest::newRow("negative loops") << QString(valid).replace("\"loops\":0", "\"loops\":-1")
                                        << "Value too low for loops (-1<0)";
        // 1e300 is a valid JSON number but fits no integer type, so the range has to be checked
        // before it is converted.
        QTest::newRow("huge loops") << QString(valid).replace("\"loops\":0", "\"loops\":1e300")
                                    << "Value too high for loops";
        QTest::newRow("metadata not text") << QString(valid).replace("\"metadata\":{}", "\"metadata\":{\"a\":1}")
                                           << "type must be string, but is number";
        // One hundred thousand arrays are opened and none is closed. The input has to end as an
        // ordinary parse error and not by using up the call stack, one level for each bracket.
        QTest::newRow("deeply nested") << QString(100000, QLatin1Char('[')) << "parse error";
    }

    void malformedDropIsRefused()
    {
        QFETCH(QString, json);
        QFETCH(QString, reason);

        PlaylistFixture fixture;
        fixture.fill("a,b");
        SignalRecorder recorder;
        recorder.watch(&fixture.playlist, QString());
        // Starts after the playlist is filled, so the single expected message can only come from
        // the drop.
        LogCapture capture;
        const int childrenBefore = int(fixture.playlist.children().size());

        fixture.playlist.addFromEntryJson(1, json);

        QCOMPARE(fixture.names(), QStringLiteral("a,b"));
        QVERIFY(recorder.isEmpty());
        // An entry that was already created as a child before the record proved unusable would
        // show up here, although no row was added.
        QCOMPARE(int(fixture.playlist.children().size()), childrenBefore);
        const QList<LogCapture::Entry> entries = capture.entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().type, QtWarningMsg);
        QCOMPARE(entries.first().category, Category);
        QVERIFY2(entries.first().message.startsWith(
                     "Refusing dropped playlist entry because its record cannot be read:"),
                 qPrintable(entries.first().message));
        QVERIFY2(entries.first().message.contains(reason), qPrintable(entries.first().message));
    }

    // Loading replaces the entries; a record entry that gives nothing is skipped and the rest load.
    void loadSession()
    {
        PlaylistFixture fixture(m_dir.path());
        fixture.fill("old1,old2");
        PlaylistState& playlist = fixture.playlist;
        playlist.setSelectedIndex(1);
        playlist.setPlayingIndex(0);
        // The record below leaves autoPlay unset, and loading must then switch it back to false
        // and not keep the value from before.
        playlist.options()->setAutoPlay(true);
        const QPointer<PlaylistEntry> old = fixture.at(0);

        orlamo::session::Player record;
        // Only three of the six entries give something: a.mp4 with 2 loops, b.mp4 with the default
        // 0, and p2.m3u8, whose 1 loop goes to both u1 and u2. The result is therefore 2,0,1,1.
        record.playlist({recordEntry("a.mp4", 2), recordEntry("missing.m3u8", 4), recordEntry("notes.txt"),
                         recordEntry(path("b.mp4")), recordEntry("p2.m3u8", 1),
                         recordEntry("http://example.com/c.mp4", 1)});
        record.shuffle(true);

        SignalRecorder recorder;
        recorder.watch(&playlist, QString(),
                       {"optionsChanged", "modelReset", "rowsInserted", "countChanged", "selectedIndexChanged",
                        "playingIndexChanged"});
        recorder.watch(playlist.options(), QStringLiteral("options"));
        playlist.loadSession(record);

        QCOMPARE(fixture.names(), QStringLiteral("a,b,u1,u2"));
        QCOMPARE(fixture.trackNumbers(), QStringLiteral("1,2,3,4"));
        QStringList loops;
        for (const QPointer<PlaylistEntry>& entry : playlist.entries()) {
            loops << QString::number(entry->loops());
        }
        QCOMPARE(loops.join(','), QStringLiteral("2,0,1,1"));
        QCOMPARE(fixture.at(0)->url(), fileUrl("a.mp4"));
        // The options are changed first, in the same object that is watched here, then the old
        // rows are cleared in a reset, and after that each usable record entry is inserted on its
        // own. The two tracks of p2.m3u8 share one insertion, rows 2 to 3.
        QCOMPARE(describe(recorder),
                 (QStringList{"options.shuffleChanged(true)", "options.autoPlayChanged(false)", "optionsChanged(object)",
                              "selectedIndexChanged(-1)", "playingIndexChanged(-1)", "modelReset()",
                              "countChanged(0)", "rowsInserted(root,0,0)", "countChanged(1)",
                              "rowsInserted(root,1,1)", "countChanged(2)", "rowsInserted(root,2,3)",
                              "countChanged(4)"}));
        QCOMPARE(playlist.selectedIndex(), -1);
        QCOMPARE(playlist.playingIndex(), -1);
        PlaylistFixture::releaseDeleted();
        QVERIFY(old.isNull());

        // Options are announced even when the record changes none of them.
        recorder.clear();
        // On the second load shuffle and autoPlay already have the recorded values, so no
        // "options." text comes before the announcement.
        playlist.loadSession(record);
        QCOMPARE(describe(recorder).first(), QStringLiteral("optionsChanged(object)"));
    }

    // A record long enough for the lookups as one batch, with its texts resolved on several
    // threads and its files looked at ahead: every text resolves against the working directory
    // as alone, and the entries come in record order.
    void loadLongSession()
    {
        // No model tester here: it looks at every row after each of the many inserts.
        PlaylistState playlist;
        orlamo::session::Player record;
        std::vector<orlamo::session::PlaylistEntry> items;
        QStringList expected;
        // Of the 21000 texts, five name a playlist with two tracks and five give nothing, so 20990
        // + 10 = 21000 entries are expected. The size alone could not tell a skipped entry from an
        // expanded one; the comparison row by row does.
        for (int i = 0; i < 21000; ++i) {
            const QString name = QStringLiteral("clip %1.final.mp4").arg(i);
            QString text;
            // Three spellings alternate: a full path, a path with a "sub/.." detour that has to be
            // folded away, and a bare name.
            switch (i % 7) {
            case 0:
                text = path(name);
                break;
            case 1:
                text = QStringLiteral("sub/../") + name;
                break;
            default:
                text = name;
            }
            // True for 4, 5004, 10004, 15004 and 20004, which spreads the playlists over the
            // record. The web addresses follow directly behind them, so an expansion and a skip
            // lie next to each other.
            if (i % 5000 == 4) {
                text = QStringLiteral("p2.m3u8");
            } else if (i % 5000 == 5) {
                text = QStringLiteral("https://example.com/") + name; // gives nothing
            }
            items.push_back(recordEntry(text, i % 3));
            if (text.startsWith(QStringLiteral("https:"))) {
                continue;
            }
            if (text == QStringLiteral("p2.m3u8")) {
                // Both tracks take over the loops of the record entry that named the playlist.
                for (const char* track : {"u1", "u2"}) {
                    expected << QStringLiteral("%1|%2|%3").arg(fileUrl(QStringLiteral("%1.mp4").arg(track)).toString(),
                                                            QString::fromLatin1(track), QString::number(i % 3));
                }
            } else {
                // Each text is resolved here on its own, as the reference for the load of the
                // whole record. Only the last suffix is dropped from the name, so "clip
                // 7.final.mp4" shows as "clip 7.final". Passing all values to one arg() call keeps
                // a percent sign inside a URL from being taken for a placeholder.
                expected << QStringLiteral("%1|clip %2.final|%3")
                                .arg(orlamo::util::QUrlUtils::fromString(text).toString(), QString::number(i),
                                     QString::number(i % 3));
            }
        }
        record.playlist(std::move(items));

        LogCapture log;
        playlist.loadSession(record);

        // Exactly one message for this entry: looking at files ahead must not report a skipped
        // file a second time.
        QCOMPARE(log.count(QStringLiteral("Skipping unsupported file QUrl(\"https://example.com/clip 5.final.mp4\")")), 1);
        QStringList loaded;
        for (const QPointer<PlaylistEntry>& entry : playlist.entries()) {
            loaded << QStringLiteral("%1|%2|%3").arg(entry->url().toString(), entry->displayName(),
                                                     QString::number(entry->loops()));
        }
        // Has to come first, because the loop below indexes both lists with the same position.
        QCOMPARE(loaded.size(), expected.size());
        for (qsizetype i = 0; i < loaded.size(); ++i) {
            QCOMPARE(loaded.at(i), expected.at(i));
        }
    }

    void saveSession()
    {
        PlaylistFixture fixture(m_dir.path());
        PlaylistState& playlist = fixture.playlist;
        // The four files make five entries. They cover a file in the working directory, one in a
        // subdirectory, one outside of it and a playlist.
        playlist.addFiles(0, {fileUrl("a.mp4"), fileUrl("sub/b.mp4"), QUrl::fromLocalFile("/elsewhere/c.mp4"),
                              fileUrl("p2.m3u8")});
        QCOMPARE(playlist.count(), 5);
        fixture.at(1)->setLoops(7);
        playlist.options()->setLoopAll(true);

        orlamo::session::Player record;
        // This entry must be gone afterwards, since saving replaces the list in the record and
        // does not append to it.
        record.playlist({recordEntry("stale.mp4")});
        playlist.saveSession(&record);

        std::vector<std::string> urls;
        std::vector<std::int64_t> loops;
        for (const orlamo::session::PlaylistEntry& entry : record.playlist()) {
            urls.push_back(entry.url());
            // The loops are written even when they are 0, so a saved record does not depend on the
            // default for unset values.
            QVERIFY(entry.loops().has_value());
            loops.push_back(*entry.loops());
        }
        // Paths inside the working directory are saved relative to it, and the one outside keeps
        // its full path. A playlist file is saved as its tracks, not under its own name.
        QCOMPARE(urls, (std::vector<std::string>{"a.mp4", "sub/b.mp4", "/elsewhere/c.mp4", "u1.mp4", "u2.mp4"}));
        QCOMPARE(loops, (std::vector<std::int64_t>{0, 7, 0, 0, 0}));
        QCOMPARE(record.loopForever(), std::optional<bool>(true));
        // Options that are off are stored as false and not left unset.
        QCOMPARE(record.shuffle(), std::optional<bool>(false));
        QCOMPARE(record.autoPlay(), std::optional<bool>(false));

        // Loading what was saved gives the same entries back, track by track.
        PlaylistFixture reloaded(m_dir.path());
        reloaded.playlist.loadSession(record);
        QCOMPARE(reloaded.names(), QStringLiteral("a,b,c,u1,u2"));
        orlamo::session::Player again;
        reloaded.playlist.saveSession(&again);
        // Saving, loading and saving again must give an equal record, so repeated sessions neither
        // lose entries nor change how their paths are written.
        QVERIFY(again == record);
    }

    void setOptions()
    {
        PlaylistFixture fixture;
        PlaylistState& playlist = fixture.playlist;
        const QPointer<PlaylistOptions> previous = playlist.options();
        SignalRecorder recorder;
        recorder.watch(&playlist, QString(), {"optionsChanged"});

        // Both the current object and null are ignored. The playlist thus always has an options
        // object, and setting the same one again cannot send it to its own deletion.
        playlist.setOptions(previous);
        playlist.setOptions(nullptr);
        QVERIFY(recorder.isEmpty());
        QCOMPARE(playlist.options(), previous.data());

        // Created without a parent; setOptions takes ownership, so the test does not delete it.
        auto* replacement = new PlaylistOptions();
        playlist.setOptions(replacement);
        QCOMPARE(playlist.options(), replacement);
        QCOMPARE(replacement->parent(), &playlist);
        QCOMPARE(describe(recorder), QStringList{"optionsChanged(object)"});
        // The replaced object is released late like the entries, so receivers of optionsChanged
        // may still touch it.
        QVERIFY(!previous.isNull());
        PlaylistFixture::releaseDeleted();
        QVERIFY(previous.isNull());
    }

    // A copy for a cloned player: equal but distinct entries and options, nothing selected,
    // playing or remembered, filled without model signals.
    void copyToClone()
    {
        PlaylistFixture fixture;
        // Eleven entries need two digits, so the target's width has to change from 1 to 2 during
        // the copy.
        fixture.fill("0,1,2,3,4,5,6,7,8,9,10");
        PlaylistState& playlist = fixture.playlist;
        fixture.at(3)->setLoops(2);
        fixture.at(4)->setMetadataValue(QStringLiteral("TrackTitle"), QStringLiteral("Four"));
        playlist.options()->setShuffle(true);
        playlist.setSelectedIndex(2);
        playlist.setPlayingIndex(4);
        playlist.history()->addEntry(fixture.at(1));

        PlaylistState target;
        // Held to show that the copy replaces the target's options object and releases the old
        // one, instead of writing the values into it.
        const QPointer<PlaylistOptions> targetOptions = target.options();
        SignalRecorder recorder;
        recorder.watch(&target, QString());
        playlist.copyToClone(&target);

        // Neither an insertion nor a count change is announced. A view already attached to the
        // target would not learn of the rows, so the target should not be on display yet when it
        // is filled.
        QCOMPARE(describe(recorder), (QStringList{"optionsChanged(object)", "orderOfMagnitudeChanged(2)"}));
        QCOMPARE(target.count(), 11);
        QCOMPARE(target.rowCount(), 11);
        for (int row = 0; row < 11; ++row) {
            PlaylistEntry* copy = target.entries().at(row).data();
            // The copies must be separate objects, because each playlist owns and later deletes
            // its own entries.
            QVERIFY(copy != fixture.at(row));
            QCOMPARE(copy->parent(), &target);
            QCOMPARE(copy->url(), fixture.at(row)->url());
            QCOMPARE(copy->trackNumber(), row + 1);
            QCOMPARE(copy->displayName(), fixture.at(row)->displayName());
            QCOMPARE(copy->loops(), fixture.at(row)->loops());
            QCOMPARE(copy->metadata(), fixture.at(row)->metadata());
            QCOMPARE(target.data(target.index(row)).value<PlaylistEntry*>(), copy);
        }
        QVERIFY(target.options() != playlist.options());
        QCOMPARE(target.options()->parent(), &target);
        QVERIFY(target.options()->shuffle());
        QCOMPARE(target.selectedIndex(), -1);
        QCOMPARE(target.playingIndex(), -1);
        QCOMPARE(target.dropTargetRow(), -1);
        QVERIFY(!target.history()->hasPreviousEntries());
        PlaylistFixture::releaseDeleted();
        QVERIFY(targetOptions.isNull());

        // clone() makes the new playlist itself and gives it the passed parent, here the very
        // playlist it was copied from. Deleting it by hand at the end also takes it off that
        // parent's list of children.
        const QPointer<PlaylistState> clone = playlist.clone(&fixture.playlist);
        QCOMPARE(clone->parent(), &fixture.playlist);
        QCOMPARE(clone->count(), 11);
        QCOMPARE(clone->orderOfMagnitude(), 2);
        delete clone.data();
    }
};

// The Q_OBJECT class is defined in this source file, so the moc file has to be included after it;
// without that its meta-object, through which Qt Test finds the slots, would be undefined at link
// time.
ORLAMO_TEST_MAIN(TestPlaylistState)
#include "tst_PlaylistState.moc"
