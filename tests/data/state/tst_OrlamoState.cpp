/*
 * Tests OrlamoState together with the application object it works with, Orlamo::instance():
 * loading a session into live players and globals, writing them back into a session record, and
 * the requests to open, save and export. Some cases call loadSession(), syncStateToSession() or
 * saveSession(&record) directly and check the result at once. Others send a request and need
 * settle() before they look, because the application object answers in later events. The
 * application object and the temporary folder are shared by all cases, so cleanup() resets the
 * session after each one.
 */
#include "core/Orlamo.h"
#include "data/session/Player.h"
#include "data/session/PlaylistEntry.h"
#include "data/session/Session.h"
#include "data/state/OrlamoState.h"
#include "data/state/PlayerState.h"
#include "data/state/PlayerWindowState.h"
#include "data/state/PlayersListState.h"
#include "data/state/PlayingMediaState.h"
#include "data/state/PlaylistState.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"
#include "PlaylistFixture.h"
#include "SignalRecorder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>

using orlamo::Orlamo;
using orlamo::session::Session;
using orlamo::state::OrlamoState;
using orlamo::state::PlayerState;
using orlamo::state::PlayersListState;
using orlamo::test::describe;
using orlamo::test::LogCapture;
using orlamo::test::SignalRecorder;

// Lets the optional values be columns of a data table, where an empty optional stands for a member
// the session leaves unset.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace
{

// Log checks compare this category too, so the same text logged under another category does not
// satisfy them.
const QString Category = QStringLiteral("orlamo.data.state.OrlamoState");

orlamo::session::Player namedPlayer(const std::string& name)
{
    orlamo::session::Player player;
    player.name(name);
    return player;
}

// Dereferences each pointer unchecked, so the players in the list must still be alive.
QString namesOf(const PlayersListState& list)
{
    QStringList names;
    for (const QPointer<PlayerState>& player : list.players()) {
        names << player->name();
    }
    return names.join(QLatin1Char(','));
}

// A player without a name shows as "-", which keeps its place in the text: an unnamed second
// player gives "One,-".
QString namesOf(const Session& session)
{
    QStringList names;
    for (const orlamo::session::Player& player : session.players()) {
        names << QString::fromStdString(player.name().value_or("-"));
    }
    return names.join(QLatin1Char(','));
}

// A file that cannot be opened reads as empty, just like an empty one. A caller that compares two
// reads must first make sure that the first one held something.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the missing folders first, because QFile does not. A short write counts as a failure.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

// Lets the queued hand-overs between the state and the application object run.
void settle()
{
    // One handled event may queue the next, as a request leads to work in the application object
    // and then to an answer. Several rounds leave room for such a chain. Deletions queued by
    // deleteLater are not run by processEvents() here, so cleanup() asks for them separately.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// A session as the writer leaves it: every member set, so a load and a save give back the same text.
const char* const FullDocument = R"({
  "globalOpacity": 0.75,
  "globalVolume": 0.5,
  "globallyMuted": true,
  "players": [
    {
      "autoPlay": true,
      "loopForever": false,
      "muted": false,
      "name": "Left",
      "playlist": [
        { "loops": 2, "url": "media/a.mp4" },
        { "loops": 0, "url": "media/b.webm" }
      ],
      "shuffle": true,
      "volume": 0.25,
      "window": { "aspectRatioMode": "Crop", "displayIndex": 0, "height": 0.5, "opacity": 0.5,
                  "width": 0.5, "x": 0.0, "y": 0.5 }
    },
    {
      "autoPlay": false,
      "loopForever": true,
      "muted": true,
      "name": "Right",
      "playlist": [],
      "shuffle": false,
      "volume": 1.0,
      "window": { "aspectRatioMode": "Stretch", "displayIndex": 1, "height": 1.0, "opacity": 1.0,
                  "width": 0.5, "x": 0.5, "y": 0.0 }
    },
    {
      "autoPlay": false,
      "loopForever": false,
      "muted": false,
      "name": "Third",
      "playlist": [
        { "loops": 1, "url": "media/b.webm" }
      ],
      "shuffle": false,
      "volume": 0.0,
      "window": { "aspectRatioMode": "Scale", "displayIndex": 0, "height": 0.25, "opacity": 0.5,
                  "width": 0.25, "x": 0.25, "y": 0.25 }
    }
  ],
  "seed": "repeatable"
})";

} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row. cleanup() follows each of these runs, by which time the OrlamoState local to the
// case is already gone.
class TestOrlamoState : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run: files written by one case are still there for the next, so a
    // case that reads a file back has to write it itself first.
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // These lie beside round.orlamo under the relative paths that FullDocument names. The
        // contents are never meant to play.
        QVERIFY(writeFile(path("media/a.mp4"), "not really a video"));
        QVERIFY(writeFile(path("media/b.webm"), "not really a video"));
    }

    void cleanup()
    {
        // Each case starts from a new session with no file.
        Orlamo::instance()->newSession();
        // The queued events run before the deletions are released, so that objects they hand to
        // deleteLater are freed as well and do not reach into the next case.
        settle();
        orlamo::test::PlaylistFixture::releaseDeleted();
    }

    void constructorShowsTheApplicationsSession()
    {
        Session session;
        session.players({namedPlayer("One"), namedPlayer("Two")});
        session.globalVolume(0.25);
        // Set before the state is constructed, since the constructor is what must pick it up. The
        // opacity is left unset on purpose: the check below expects its default of 1.0.
        Orlamo::instance()->session() = session;

        OrlamoState state;
        // The spy can attach only after the constructor has run, so it misses a load done there
        // and would catch just a second one that was queued.
        QSignalSpy loaded(&state, &OrlamoState::sessionLoaded);

        QCOMPARE(namesOf(*state.players()), QStringLiteral("One,Two"));
        QCOMPARE(state.globalVolume(), 0.25);
        QCOMPARE(state.globalOpacity(), 1.0);
        QCOMPARE(state.players()->parent(), &state);
        // Loaded directly, not once more through the event loop.
        settle();
        QCOMPARE(loaded.size(), 0);
        QCOMPARE(state.sessionFile(), QUrl());
    }

    void loadGlobals_data()
    {
        QTest::addColumn<std::optional<bool>>("muted");
        QTest::addColumn<std::optional<double>>("volume");
        QTest::addColumn<std::optional<double>>("opacity");
        QTest::addColumn<QStringList>("expected");

        // The state holds muted, 0.5 and 0.5 before each load.
        QTest::newRow("unset gives the defaults")
            << std::optional<bool>() << std::optional<double>() << std::optional<double>()
            << QStringList{"state.globallyMutedChanged(false)", "state.globalVolumeChanged(1)",
                           "state.globalOpacityChanged(1)", "state.sessionLoaded()"};
        // Muted and volume equal what the state already holds, so only the opacity, going from 0.5
        // to 0.75, is announced. sessionLoaded follows whether or not a value differs.
        QTest::newRow("only what differs") << std::optional<bool>(true) << std::optional<double>(0.5)
                                           << std::optional<double>(0.75)
                                           << QStringList{"state.globalOpacityChanged(0.75)", "state.sessionLoaded()"};
    }

    void loadGlobals()
    {
        QFETCH(std::optional<bool>, muted);
        QFETCH(std::optional<double>, volume);
        QFETCH(std::optional<double>, opacity);
        QFETCH(QStringList, expected);

        OrlamoState state;
        state.setGloballyMuted(true);
        state.setGlobalVolume(0.5);
        state.setGlobalOpacity(0.5);
        Session session;
        session.globallyMuted(muted);
        session.globalVolume(volume);
        session.globalOpacity(opacity);
        // Attached after the three setters, so that the changes which prepare the state stay out
        // of the log.
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("state"));
        LogCapture capture;

        state.loadSession(session);

        QCOMPARE(describe(recorder), expected);
        // An unset member must end up at its default, not keep the value from before the load:
        // with an unset volume the state goes from 0.5 to 1.0.
        QCOMPARE(state.globallyMuted(), muted.value_or(false));
        QCOMPARE(state.globalVolume(), volume.value_or(1.0));
        QCOMPARE(state.globalOpacity(), opacity.value_or(1.0));
        QVERIFY(capture.contains(QtDebugMsg, Category, QStringLiteral("Reloading OrlamoState from session file")));
        QVERIFY(capture.contains(QtDebugMsg, Category, QStringLiteral("Loaded 0 player(s) from session file")));
    }

    void loadReplacesThePlayers()
    {
        OrlamoState state;
        state.loadSession([] {
            Session session;
            session.players({namedPlayer("A"), namedPlayer("B"), namedPlayer("C")});
            return session;
        }());
        QCOMPARE(namesOf(*state.players()), QStringLiteral("A,B,C"));
        // The index counts from one: the player at position 2 has index 3.
        QCOMPARE(state.players()->players().at(2)->index(), qint64(3));

        SignalRecorder recorder;
        // Only the named signals are recorded, so other signals of the list do not disturb the
        // exact sequence expected below.
        recorder.watch(state.players(), QStringLiteral("list"), {"countChanged", "playerAdded"});
        recorder.watch(&state, QStringLiteral("state"), {"sessionLoaded"});
        LogCapture capture;
        Session two;
        two.players({namedPlayer("D"), namedPlayer("E")});
        state.loadSession(two);

        // The old players go first, with a single countChanged that carries 0, although three are
        // removed. Each new player then gives countChanged before playerAdded, which makes 1 + 2 *
        // 2 entries, and sessionLoaded closes the sequence once the list is complete.
        QCOMPARE(recorder.names(), QStringList({"list.countChanged", "list.countChanged", "list.playerAdded",
                                                 "list.countChanged", "list.playerAdded", "state.sessionLoaded"}));
        QCOMPARE(recorder.events().first().arguments.first().toInt(), 0);
        QCOMPARE(namesOf(*state.players()), QStringLiteral("D,E"));
        QVERIFY(capture.contains(QtDebugMsg, Category, QStringLiteral("Loaded 2 player(s) from session file")));

        // A session without players empties the list and still reports the load.
        recorder.clear();
        state.loadSession(Session());
        QCOMPARE(recorder.texts(), QStringList({"list.countChanged(0)", "state.sessionLoaded()"}));
    }

    // The emitted column counts the signals over two writes of the same value to a fresh state. A
    // new value gives 1, because the second write changes nothing, and a value equal to the
    // default gives 0.
    void setters_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("emitted"); // when written twice

        QTest::newRow("volume") << QByteArray("globalVolume") << QVariant(0.5) << 1;
        QTest::newRow("volume above one, not clamped") << QByteArray("globalVolume") << QVariant(1.5) << 1;
        // NaN is not equal even to itself, so the second write counts as a change again and the
        // signal comes twice.
        QTest::newRow("volume NaN always changes")
            << QByteArray("globalVolume") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 2;
        QTest::newRow("opacity") << QByteArray("globalOpacity") << QVariant(0.3) << 1;
        QTest::newRow("opacity unchanged") << QByteArray("globalOpacity") << QVariant(1.0) << 0;
        QTest::newRow("muted") << QByteArray("globallyMuted") << QVariant(true) << 1;
        QTest::newRow("muted unchanged") << QByteArray("globallyMuted") << QVariant(false) << 0;
    }

    void setters()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(int, emitted);

        OrlamoState state;
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("state"));
        // setProperty() returns false for a name that is not a declared property, so a misspelt
        // row fails here instead of creating a dynamic property.
        QVERIFY(state.setProperty(property.constData(), value));
        QVERIFY(state.setProperty(property.constData(), value));

        QCOMPARE(recorder.count(), emitted);
        const QVariant stored = state.property(property.constData());
        // For the same reason a stored NaN cannot be checked by comparing it with the value
        // written.
        if (value.typeId() == QMetaType::Double && std::isnan(value.toDouble())) {
            QVERIFY(std::isnan(stored.toDouble()));
        } else {
            QCOMPARE(stored, value);
        }
    }

    void requestsOnlyAsk_data()
    {
        QTest::addColumn<QByteArray>("invokable");
        QTest::addColumn<bool>("withUrl");
        QTest::addColumn<QString>("expected");

        // The %1 stands for the URL, filled in when the row runs. arg() returns the texts without
        // a marker unchanged.
        QTest::newRow("new") << QByteArray("newSession") << false << "newSessionRequested()";
        QTest::newRow("open") << QByteArray("openSession") << true << "openSessionRequested(%1)";
        QTest::newRow("save") << QByteArray("saveSession") << false << "saveSessionRequested()";
        QTest::newRow("save as") << QByteArray("saveSessionAs") << true << "saveSessionAsRequested(%1)";
        QTest::newRow("export") << QByteArray("exportSessionBundleAs") << true << "exportSessionBundleAsRequested(%1)";
    }

    // The request goes out at once; the application object acts on it only in a later event.
    void requestsOnlyAsk()
    {
        QFETCH(QByteArray, invokable);
        QFETCH(bool, withUrl);
        QFETCH(QString, expected);

        OrlamoState state;
        const QUrl url = QUrl::fromLocalFile(path("nowhere/unknown.txt"));
        SignalRecorder stateSignals;
        // Watched without a list of names, so the count of 1 below also shows that the request
        // changed no property that would signal. The empty label makes describe() leave out the
        // prefix.
        stateSignals.watch(&state, QString());
        SignalRecorder appSignals;
        appSignals.watch(Orlamo::instance(), QStringLiteral("app"),
                         {"beforeSaveSession", "beforeExportSessionBundleAs", "sessionChanged", "sessionFileChanged"});

        const bool invoked = withUrl ? QMetaObject::invokeMethod(&state, invokable.constData(), Q_ARG(QUrl, url))
                                     : QMetaObject::invokeMethod(&state, invokable.constData());
        // Checks that the method can be called by its name, as QML does it. A wrong name or
        // argument type makes invokeMethod() return false.
        QVERIFY(invoked);

        QCOMPARE(stateSignals.count(), 1);
        QCOMPARE(describe(stateSignals), QStringList{expected.arg(url.toString())});
        QVERIFY(appSignals.isEmpty());
        settle();
        // Opening a .txt file only warns; every other request reaches the application object.
        QCOMPARE(appSignals.isEmpty(), invokable == "openSession");
    }

    void bareFilePathsReachTheRoadAsFileUrls_data()
    {
        QTest::addColumn<QByteArray>("invokable");
        QTest::addColumn<QString>("given"); // as QML turns a dialog's text into a URL
        QTest::addColumn<QString>("expectedPath"); // below the test folder; empty: the URL unchanged

        // Every method that takes a URL runs through the same six inputs, so all three have to
        // treat them alike.
        for (const QByteArray invokable : {QByteArray("openSession"), QByteArray("saveSessionAs"),
                                           QByteArray("exportSessionBundleAs")}) {
            const char* name = invokable.constData();
            QTest::addRow("%s: bare path", name) << invokable << "%1/Plain.orlamo" << "Plain.orlamo";
            QTest::addRow("%s: blank and umlaut", name) << invokable << "%1/My Säve.orlamo" << "My Säve.orlamo";
            QTest::addRow("%s: percent sign", name) << invokable << "%1/100% sure.orlamo" << "100% sure.orlamo";
            // Parsed as a URL, this text breaks at the hash: the path ends in "a" and "b?c.orlamo"
            // becomes the fragment. The request must still carry the whole file name.
            QTest::addRow("%s: hash and question mark", name) << invokable << "%1/a#b?c.orlamo" << "a#b?c.orlamo";
            QTest::addRow("%s: file URL unchanged", name) << invokable << "file://%1/x%20y.orlamo" << "";
            QTest::addRow("%s: empty unchanged", name) << invokable << "" << "";
        }
    }

    // The Quick file dialog can hand a typed name back without the "file" scheme.
    void bareFilePathsReachTheRoadAsFileUrls()
    {
        QFETCH(QByteArray, invokable);
        QFETCH(QString, given);
        QFETCH(QString, expectedPath);

        OrlamoState state;
        const QUrl url(given.contains(QStringLiteral("%1")) ? given.arg(m_dir.path()) : given);
        using Request = void (OrlamoState::*)(const QUrl&);
        // Picks the one signal that belongs to the method called, so a request sent through the
        // wrong signal leaves the spy empty. The last branch stands for exportSessionBundleAs.
        const Request request = invokable == "openSession"     ? &OrlamoState::openSessionRequested
                                : invokable == "saveSessionAs" ? &OrlamoState::saveSessionAsRequested
                                                               : &OrlamoState::exportSessionBundleAsRequested;
        QSignalSpy requests(&state, request);
        QVERIFY(QMetaObject::invokeMethod(&state, invokable.constData(), Q_ARG(QUrl, url)));
        QCOMPARE(requests.count(), 1);
        // An empty expected path means that the URL must arrive exactly as given, which covers
        // both the complete file URL and the empty one.
        const QUrl expected = expectedPath.isEmpty() ? url : QUrl::fromLocalFile(path(expectedPath));
        QCOMPARE(requests.at(0).at(0).toUrl(), expected);
    }

    void syncWritesPlayersInListOrder()
    {
        OrlamoState state;
        state.loadSession([] {
            Session session;
            session.players({namedPlayer("A"), namedPlayer("B"), namedPlayer("C")});
            return session;
        }());
        // The clone goes to the end, giving A, B, C, A (Copy). Position 1 is then B, and removing
        // it leaves A, C, A (Copy), an order that differs from the one loaded.
        state.players()->clonePlayerById(state.players()->players().at(0)->id());
        state.players()->removePlayerById(state.players()->players().at(1)->id());
        state.setGloballyMuted(true);
        state.setGlobalOpacity(0.25);
        Session record;
        // Five old players against three live ones: had the sync only overwritten entries in
        // place, "old 4" and "old 5" would remain.
        record.players({namedPlayer("old 1"), namedPlayer("old 2"), namedPlayer("old 3"), namedPlayer("old 4"),
                        namedPlayer("old 5")});
        record.seed("kept");
        LogCapture capture;

        state.syncStateToSession(&record);

        QCOMPARE(namesOf(record), QStringLiteral("A,C,A (Copy)"));
        QCOMPARE(record.globallyMuted(), std::optional<bool>(true));
        // The volume was never touched, yet it is written as an explicit 1.0 rather than left
        // unset. The seed, in contrast, must keep what the record held before.
        QCOMPARE(record.globalVolume(), std::optional<double>(1.0));
        QCOMPARE(record.globalOpacity(), std::optional<double>(0.25));
        QCOMPARE(record.seed(), std::optional<std::string>("kept"));
        // The filter leaves out the first letter so that it matches both "Syncing" and "Done
        // syncing".
        QCOMPARE(capture.messages().filter(QStringLiteral("yncing OrlamoState")),
                 QStringList({"Syncing OrlamoState to session", "Done syncing OrlamoState to session"}));
    }

    void syncFailsOnLimits_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("playerVolume");
        QTest::addColumn<QString>("member");

        // Each row breaks one limit and keeps the other two values valid, so the member named in
        // the message can only be the one under test.
        QTest::newRow("global volume too high") << 1.5 << 1.0 << 1.0 << "globalVolume";
        QTest::newRow("global opacity too low") << 1.0 << -0.5 << 1.0 << "globalOpacity";
        QTest::newRow("player volume too high") << 1.0 << 1.0 << 2.0 << "volume";
    }

    // A failed save is caught in its slot and completes nothing, so the application writes nothing.
    void syncFailsOnLimits()
    {
        QFETCH(double, volume);
        QFETCH(double, opacity);
        QFETCH(double, playerVolume);
        QFETCH(QString, member);

        OrlamoState state;
        state.players()->addPlayer();
        state.players()->players().at(0)->setVolume(playerVolume);
        state.setGlobalVolume(volume);
        state.setGlobalOpacity(opacity);
        QSignalSpy saved(&state, &OrlamoState::saveSessionComplete);
        QSignalSpy exported(&state, &OrlamoState::exportSessionComplete);
        Session record;
        LogCapture capture;

        // Called directly with a local record, without a request to the application object, so the
        // outcome can be checked without settle().
        state.saveSession(&record);
        state.exportSession(QUrl::fromLocalFile(path("out.orbundle")), &record);

        QCOMPARE(saved.size(), 0);
        QCOMPARE(exported.size(), 0);
        QStringList critical;
        for (const LogCapture::Entry& entry : capture.entries()) {
            // Other messages may be logged on the way. Only critical ones of this category count,
            // and there must be two, the save's first and the export's second.
            if (entry.type == QtCriticalMsg && entry.category == Category) {
                critical << entry.message;
            }
        }
        QCOMPARE(critical.size(), 2);
        // The blank before the name and the bracket after it make the match a whole word, so
        // "volume" is not satisfied by a message about globalVolume. A full message ends like "for
        // globalVolume (1.500000>1.000000)".
        QVERIFY2(critical.at(0).startsWith(QStringLiteral("Session not saved: Value too ")) &&
                     critical.at(0).contains(QStringLiteral(" for ") + member + QStringLiteral(" (")),
                 qPrintable(critical.at(0)));
        QVERIFY2(critical.at(1).startsWith(QStringLiteral("Session bundle not exported: Value too ")),
                 qPrintable(critical.at(1)));
    }

    void failedSaveKeepsTheFile()
    {
        const QString file = path("kept.orlamo");
        OrlamoState state;
        state.players()->addPlayer();
        state.saveSessionAs(QUrl::fromLocalFile(file));
        settle();
        const QByteArray good = readAll(file);
        // Guards the comparison further down: if the first save had written nothing, both reads
        // would be empty and equal.
        QVERIFY(good.contains("\"players\""));

        // This player is added before the save that fails, so the file, which must stay as it was,
        // still lists only one.
        state.players()->addPlayer();
        state.setGlobalVolume(1.5);
        LogCapture capture;
        state.saveSession();
        settle();

        QCOMPARE(readAll(file), good);
        QCOMPARE(capture.count(QStringLiteral("Session not saved: Value too high for globalVolume (1.500000>1.000000)")),
                 1);

        // Back within its limits, the next save writes everything again.
        state.setGlobalVolume(0.5);
        state.saveSession();
        settle();
        // parse() throws on empty or broken text, so a damaged file fails the case here. Two
        // players show that the one added before the failed save was kept in the state.
        const nlohmann::json written = nlohmann::json::parse(readAll(file).toStdString());
        QCOMPARE(written.at("players").size(), std::size_t(2));
        QCOMPARE(written.at("globalVolume").get<double>(), 0.5);
    }

    void exportHandsTheSyncedRecordOn()
    {
        OrlamoState state;
        state.players()->addPlayer();
        state.players()->players().at(0)->setName(QStringLiteral("Exported"));
        // One spy sits at each end of the road: the state reports that its record is complete, and
        // the application object then announces the writing with the URL and that record. The
        // player's name in the second argument proves that the record was synced first.
        QSignalSpy writing(Orlamo::instance(), &Orlamo::writingSessionBundleAs);
        QSignalSpy complete(&state, &OrlamoState::exportSessionComplete);
        const QUrl bundle = QUrl::fromLocalFile(path("out.orbundle"));

        state.exportSessionBundleAs(bundle);
        settle();

        QCOMPARE(complete.size(), 1);
        QCOMPARE(complete.at(0).at(0).toUrl(), bundle);
        QCOMPARE(writing.size(), 1);
        QCOMPARE(writing.at(0).at(0).toUrl(), bundle);
        QCOMPARE(namesOf(writing.at(0).at(1).value<Session>()), QStringLiteral("Exported"));
    }

    // From a document on disk to live players and back to the same document.
    void sessionRoadRoundTrip()
    {
        const QString original = path("round.orlamo");
        // Parsing and dumping brings the text into the library's own form, with sorted keys and an
        // indent of two. The saved copy can then be compared as plain text, not only by its
        // values.
        const QByteArray text = QByteArray::fromStdString(nlohmann::json::parse(FullDocument).dump(2));
        QVERIFY(writeFile(original, text));
        OrlamoState state;
        QSignalSpy fileChanged(&state, &OrlamoState::sessionFileChanged);
        QSignalSpy loaded(&state, &OrlamoState::sessionLoaded);

        state.openSession(QUrl::fromLocalFile(original));
        settle();

        QCOMPARE(loaded.size(), 1);
        QCOMPARE(fileChanged.size(), 1);
        QCOMPARE(fileChanged.at(0).at(0).toUrl(), QUrl::fromLocalFile(original));
        QCOMPARE(state.sessionFile(), QUrl::fromLocalFile(original));
        QCOMPARE(namesOf(*state.players()), QStringLiteral("Left,Right,Third"));
        QCOMPARE(state.globallyMuted(), true);
        QCOMPARE(state.globalVolume(), 0.5);
        QCOMPARE(state.globalOpacity(), 0.75);
        const PlayerState* left = state.players()->players().at(0);
        QCOMPARE(left->playlist()->count(), 2);
        QCOMPARE(left->volume(), 0.25);
        QCOMPARE(left->window()->x(), 0.0);

        const QString copy = path("copy.orlamo");
        // The copy goes into the same folder as the original, so the relative media paths in it
        // have to come out the same.
        state.saveSessionAs(QUrl::fromLocalFile(copy));
        settle();

        QCOMPARE(QString::fromUtf8(readAll(copy)), QString::fromUtf8(text));
        // Saving under another name changes the session file a second time but loads nothing. The
        // next load is the one from newSession(), which brings that count to 2.
        QCOMPARE(fileChanged.size(), 2);

        // A new session unsets the file and empties the players.
        state.newSession();
        settle();
        QCOMPARE(fileChanged.size(), 3);
        QCOMPARE(fileChanged.at(2).at(0).toUrl(), QUrl());
        QCOMPARE(state.players()->count(), 0);
        QCOMPARE(loaded.size(), 2);
    }

    void emergencyStop_data()
    {
        QTest::addColumn<int>("players");
        QTest::newRow("no players") << 0;
        QTest::newRow("two players") << 2;
    }

    void emergencyStop()
    {
        QFETCH(int, players);
        OrlamoState state;
        for (int i = 0; i < players; ++i) {
            state.players()->addPlayer();
            // Players are added one at a time, so the new one is at position i when it is set to
            // playing.
            state.players()->players().at(i)->nowPlaying()->setPlaying(true);
        }
        // The second one is paused too, so it is asked to resume before it stops.
        if (players > 1) {
            state.players()->players().at(1)->nowPlaying()->setPaused(true);
        }
        // Attached once the players are playing and paused, so the log starts with the stop
        // itself.
        SignalRecorder recorder;
        for (int i = 0; i < players; ++i) {
            recorder.watch(state.players()->players().at(i)->nowPlaying(), QStringLiteral("p%1").arg(i + 1),
                           {"playingChanging", "pausedChanging"});
        }
        recorder.watch(&state, QStringLiteral("state"), {"emergencyStop"});
        LogCapture capture;

        state.initiateEmergencyStop();

        // With two players the log must read p1.playingChanging(false), p2.pausedChanging(false),
        // p2.playingChanging(false), state.emergencyStop(). Without players only the last one
        // remains, so the signal is sent even when there is nothing to stop.
        QStringList expected;
        for (int i = 1; i <= players; ++i) {
            if (i == 2) {
                expected << QStringLiteral("p2.pausedChanging(false)");
            }
            expected << QStringLiteral("p%1.playingChanging(false)").arg(i);
        }
        expected << QStringLiteral("state.emergencyStop()");
        QCOMPARE(recorder.texts(), expected);
        QVERIFY(capture.contains(QtInfoMsg, Category, QStringLiteral("Emergency stop executed")));
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so the code moc generates for it is
// included at the end, where the class is complete.
ORLAMO_TEST_MAIN(TestOrlamoState)
#include "tst_OrlamoState.moc"
