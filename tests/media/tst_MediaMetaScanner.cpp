/*
 * Checks the scanner that loads media metadata in background jobs: its replies, cache, time limit,
 * job pool, shutdown and use from QML. init makes a scanner for each test run and cleanup destroys
 * it, so no cached result or running job carries over. Tests that need a short limit or a small
 * pool replace it first and only then attach their spies. The media are clips made with ffmpeg in
 * a temporary folder, and a local server that accepts connections without answering keeps jobs
 * waiting. Replies are matched to requests by query id.
 */
#include "media/MediaMetaScanner.h"
#include "media/MediaMetaScannerQuery.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using orlamo::media::MediaMetaScanner;
using orlamo::media::MediaMetaScannerQuery;
using namespace std::chrono_literals;

namespace
{

// Only a scanner that hangs takes this long; a loaded machine may well take many seconds.
constexpr int ReplyTimeout = 120000;

// The query is the first argument of all three signals spied on here. The index must be below the
// spy's count, so callers check or wait for the count first.
MediaMetaScannerQuery queryAt(const QSignalSpy& spy, int index)
{
    return spy.at(index).at(0).value<MediaMetaScannerQuery>();
}

} // namespace

class TestMediaMetaScanner : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_media;
    std::unique_ptr<MediaMetaScanner> m_scanner;
    // Accepts connections and never answers, so that a player waits on it.
    QTcpServer m_silentServer;
    // The sockets are children of the server and are deleted with it. Nothing is removed when a
    // client disconnects, so the size counts all connections so far.
    QList<QTcpSocket*> m_silentClients;
    // The path of every request the silent server received: one per job that asked it.
    QStringList m_silentRequests;

    QUrl mediaUrl(const QString& name) const { return QUrl::fromLocalFile(m_media.filePath(name)); }
    // The system picks the port when the server starts to listen, so this works only after
    // initTestCase. The name becomes the path of the request, by which tests tell their jobs
    // apart.
    QUrl silentUrl(const QString& name = QStringLiteral("clip.mp4")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_silentServer.serverPort()).arg(name));
    }

    // Runs ffmpeg with the caller's input and encoding options and the output path last. The -y
    // option overwrites without asking, as a question would stall the run. If ffmpeg cannot start
    // or takes over a minute, waitForFinished returns false; otherwise the exit code decides.
    bool makeClip(const QString& name, const QStringList& arguments)
    {
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments
                                   + QStringList{m_media.filePath(name)});
        return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Queries made before this point would shift the ids.
        QCOMPARE(MediaMetaScannerQuery::idGenerator.load(), 0);
        // Equal URLs still get different ids, and with the counter at 0 the first id is 1.
        const MediaMetaScannerQuery first(QUrl("file:///a.mp4"));
        const MediaMetaScannerQuery second(QUrl("file:///a.mp4"));
        QCOMPARE(first.id(), 1);
        QCOMPARE(second.id(), 2);

        QVERIFY(m_media.isValid());
        // A skip in initTestCase skips all the tests of the class, not just this setup.
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            QSKIP("ffmpeg is needed to make the media");
        }
        // The two seconds asked for here are the 2000 ms expected in later tests. The test source
        // delivers RGB, and without the pixel format the MP4 could get a colour layout that many
        // decoders refuse.
        const QStringList video{"-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=10", "-pix_fmt", "yuv420p"};
        QVERIFY(makeClip("titled.mp4", video + QStringList{"-metadata", "title=Test Title"}));
        QVERIFY(makeClip("plain.webm", {"-f", "lavfi", "-i", "testsrc=duration=1:size=160x120:rate=10", "-c:v", "libvpx"}));
        QVERIFY(makeClip("moving.gif", {"-f", "lavfi", "-i", "testsrc=duration=1:size=80x60:rate=5"}));
        QVERIFY(makeClip("still.png", {"-f", "lavfi", "-i", "testsrc=size=80x60", "-frames:v", "1"}));
        QFile broken(m_media.filePath("broken.mp4"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Writes 1000 bytes of plain text (20 times 50), a file that opens normally but holds
        // nothing to play.
        broken.write(QByteArray("this is not a video\n").repeated(50));
        broken.close();
        // The FIFO and the folder are also named .mp4, so only the kind of the file tells them
        // from a clip.
        QCOMPARE(mkfifo(QFile::encodeName(m_media.filePath("pipe.mp4")).constData(), 0600), 0);
        QVERIFY(QDir(m_media.path()).mkdir("folder.mp4"));

        QVERIFY(m_silentServer.listen(QHostAddress::LocalHost));
        connect(&m_silentServer, &QTcpServer::newConnection, this, [this] {
            // Takes clients until none is pending, so that no connection is left in the queue
            // without its handler.
            while (QTcpSocket* client = m_silentServer.nextPendingConnection()) {
                m_silentClients.append(client);
                connect(client, &QTcpSocket::readyRead, this, [this, client] {
                    // Data may arrive before the first line is complete, and more may follow after
                    // it. The property marks a client whose request is already noted, so a
                    // connection adds at most one path.
                    if (!client->canReadLine() || client->property("counted").toBool()) {
                        return;
                    }
                    client->setProperty("counted", true);
                    // A request line such as "GET /clip.mp4 HTTP/1.1" splits into three parts, of
                    // which number 1 is the path. On a line without blanks value() gives an empty
                    // array, where at() would be out of range.
                    const QList<QByteArray> requestLine = client->readLine().split(' ');
                    m_silentRequests.append(QString::fromUtf8(requestLine.value(1)));
                });
            }
        });
    }

    void init()
    {
        m_scanner = std::make_unique<MediaMetaScanner>();
    }

    void cleanup()
    {
        m_scanner.reset();
    }

    void queriesCompareByIdAlone()
    {
        const MediaMetaScannerQuery a(QUrl("file:///a.mp4"));
        const MediaMetaScannerQuery copy = a;
        const MediaMetaScannerQuery b(QUrl("file:///a.mp4"));
        QCOMPARE(copy.id(), a.id());
        QCOMPARE(copy.url(), a.url());
        QVERIFY(copy == a);
        QVERIFY(a != b);
        QVERIFY(a < b);
        // This holds because a copy takes no id of its own: a, its copy and b use up two numbers,
        // not three.
        QCOMPARE(b.id(), a.id() + 1);
        // A default query (for the meta-type system) also takes an id.
        const MediaMetaScannerQuery empty;
        QCOMPARE(empty.id(), b.id() + 1);
        QVERIFY(empty.url().isEmpty());
        // Queries made by the scanner draw from the same counter as those built directly, so ids
        // stay distinct across both ways.
        QCOMPARE(m_scanner->getNewFileMetadataQuery(QUrl("file:///x.mp4")).id(), empty.id() + 1);
        // The id alone decides equality, whatever the URLs.
        MediaMetaScannerQuery other(QUrl("file:///other.mp4"));
        other = a;
        QVERIFY(other == a);
    }

    void loadsMetadataOnceThenFromTheCache_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("title");
        QTest::newRow("mp4 with a title") << "titled.mp4" << qint64(2000) << "Test Title";
        QTest::newRow("webm") << "plain.webm" << qint64(1000) << "";
        QTest::newRow("animated gif") << "moving.gif" << qint64(1000) << "";
        // A still image has no running time. The check reads the duration with toLongLong, which
        // also turns a missing value into 0.
        QTest::newRow("still image") << "still.png" << qint64(0) << "";
    }

    void loadsMetadataOnceThenFromTheCache()
    {
        QFETCH(QString, file);
        QFETCH(qint64, duration);
        QFETCH(QString, title);
        // The spies have to be in place before the request, since the start signal has already
        // been sent when loadFileMetadata returns.
        QSignalSpy started(m_scanner.get(), &MediaMetaScanner::fileMetadataLoadStarted);
        QSignalSpy loaded(m_scanner.get(), &MediaMetaScanner::fileMetadataLoaded);
        QSignalSpy failed(m_scanner.get(), &MediaMetaScanner::fileMetadataLoadFailed);

        const MediaMetaScannerQuery query = m_scanner->loadFileMetadata(mediaUrl(file));
        QCOMPARE(started.count(), 1);
        QCOMPARE(queryAt(started, 0).id(), query.id());
        QCOMPARE(loaded.count(), 0); // a miss is always answered later

        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, ReplyTimeout);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(queryAt(loaded, 0).id(), query.id());
        QCOMPARE(queryAt(loaded, 0).url(), mediaUrl(file));
        const auto metaData = loaded.at(0).at(1).value<QMediaMetaData>();
        // A container need not store exactly the length asked for, so 50 ms either way are
        // allowed: 2000 passes from 1950 to 2050.
        QVERIFY2(qAbs(metaData.value(QMediaMetaData::Duration).toLongLong() - duration) <= 50,
                 qPrintable(metaData.stringValue(QMediaMetaData::Duration)));
        QCOMPARE(metaData.stringValue(QMediaMetaData::Title), title);

        // The same URL again: answered before the call returns, without a job.
        const MediaMetaScannerQuery again = m_scanner->getNewFileMetadataQuery(mediaUrl(file));
        m_scanner->loadFileMetadata(again);
        QCOMPARE(started.count(), 1);
        QCOMPARE(loaded.count(), 2);
        // The cached reply must carry the id of the new query. With the id of the request that
        // filled the cache, the second caller could not recognise its answer.
        QCOMPARE(queryAt(loaded, 1).id(), again.id());
        QCOMPARE(loaded.at(1).at(1).value<QMediaMetaData>(), metaData);
    }

    void backToBackRequestsGetOneReplyEach()
    {
        QSignalSpy loaded(m_scanner.get(), &MediaMetaScanner::fileMetadataLoaded);
        const MediaMetaScannerQuery first = m_scanner->loadFileMetadata(mediaUrl("titled.mp4"));
        const MediaMetaScannerQuery second = m_scanner->loadFileMetadata(mediaUrl("titled.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, ReplyTimeout);
        // Gives a surplus third reply time to arrive before the count is checked again.
        QTest::qWait(300);
        QCOMPARE(loaded.count(), 2);
        // The order of the two replies is left open, hence sets. They also show a doubled id,
        // because the set would then hold one element instead of two.
        QCOMPARE(QSet<qlonglong>({queryAt(loaded, 0).id(), queryAt(loaded, 1).id()}),
                 QSet<qlonglong>({first.id(), second.id()}));
    }

    void failsOnceAndIsNotRemembered_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("errorString"); // empty: the player's own text
        QTest::addColumn<int>("within");
        // The player reports several errors for one bad file; only the first is answered.
        QTest::newRow("not a media file") << "broken.mp4" << "" << ReplyTimeout;
        QTest::newRow("missing") << "missing.mp4" << "" << ReplyTimeout;
        // Opening a FIFO would block the worker thread for good.
        QTest::newRow("fifo") << "pipe.mp4" << "Not a regular file" << ReplyTimeout;
        QTest::newRow("folder") << "folder.mp4" << "Not a regular file" << ReplyTimeout;
    }

    void failsOnceAndIsNotRemembered()
    {
        QFETCH(QString, file);
        QFETCH(QString, errorString);
        QFETCH(int, within);
        orlamo::test::LogCapture log;
        QSignalSpy started(m_scanner.get(), &MediaMetaScanner::fileMetadataLoadStarted);
        QSignalSpy loaded(m_scanner.get(), &MediaMetaScanner::fileMetadataLoaded);
        QSignalSpy failed(m_scanner.get(), &MediaMetaScanner::fileMetadataLoadFailed);

        const MediaMetaScannerQuery query = m_scanner->loadFileMetadata(mediaUrl(file));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, within);
        QCOMPARE(queryAt(failed, 0).id(), query.id());
        const auto error = failed.at(0).at(1).value<QMediaPlayer::Error>();
        const QString text = failed.at(0).at(2).toString();
        QVERIFY(error != QMediaPlayer::NoError);
        QVERIFY(!text.isEmpty());
        // The scanner's own text comes with ResourceError. Code and wording from the player depend
        // on the media backend, so for those rows it is enough that both are there.
        if (!errorString.isEmpty()) {
            QCOMPARE(error, QMediaPlayer::ResourceError);
            QCOMPARE(text, errorString);
        }
        // The expected line has the form of Qt's debug output, which writes a URL as QUrl("...")
        // and puts strings in quotes.
        QVERIFY(log.contains(QtWarningMsg, "orlamo.media.MediaMetaScanner",
                             "File metadata load error for QUrl(\"" + mediaUrl(file).toString() + "\") : \"" + text + "\""));

        // Further errors for the same file would turn up in this half second; they must add
        // neither a second failure nor a success.
        QTest::qWait(500);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(loaded.count(), 0);

        // Failures are not cached: asking again starts a new job.
        m_scanner->loadFileMetadata(mediaUrl(file));
        QCOMPARE(started.count(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, within);
    }

    void jobThatNeverLoadsFailsAtItsTimeLimit()
    {
        // Replaces the scanner from init, so the spies below come after it; made earlier, they
        // would watch a destroyed object.
        m_scanner = std::make_unique<MediaMetaScanner>(nullptr, 1s);
        QSignalSpy loaded(m_scanner.get(), &MediaMetaScanner::fileMetadataLoaded);
        QSignalSpy failed(m_scanner.get(), &MediaMetaScanner::fileMetadataLoadFailed);
        QElapsedTimer timer;
        timer.start();

        const MediaMetaScannerQuery query = m_scanner->loadFileMetadata(silentUrl());

        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, ReplyTimeout);
        // An early connection error would also end in a failure. The lower bound shows that the
        // limit of 1 s was waited for, with 100 ms of slack for coarse timers.
        QVERIFY(timer.elapsed() >= 900);
        QCOMPARE(queryAt(failed, 0).id(), query.id());
        QCOMPARE(failed.at(0).at(1).value<QMediaPlayer::Error>(), QMediaPlayer::ResourceError);
        QCOMPARE(failed.at(0).at(2).toString(), "Timed out while loading the file's metadata");
        QTest::qWait(300);
        // Counts both kinds of reply, so a success that comes after the timeout would show as
        // well.
        QCOMPARE(loaded.count() + failed.count(), 1);
    }

    void destroyingWithAJobWaitingEndsTheThreadWithoutReply()
    {
        QSignalSpy started(m_scanner.get(), &MediaMetaScanner::fileMetadataLoadStarted);
        int replies = 0;
        // Declared after the counter, so it is destroyed first and its connections end before the
        // counter they write to is gone.
        QObject receiver;
        connect(m_scanner.get(), &MediaMetaScanner::fileMetadataLoaded, &receiver, [&] { ++replies; });
        connect(m_scanner.get(), &MediaMetaScanner::fileMetadataLoadFailed, &receiver, [&] { ++replies; });
        // Earlier tests leave their sockets in the list, so only growth beyond this size shows
        // that the new job has connected.
        const qsizetype clientsBefore = m_silentClients.size();

        m_scanner->loadFileMetadata(silentUrl());
        QCOMPARE(started.count(), 1);
        // The job is waiting once the player has connected.
        QTRY_VERIFY_WITH_TIMEOUT(m_silentClients.size() > clientsBefore, ReplyTimeout);

        QElapsedTimer timer;
        timer.start();
        m_scanner.reset();
        // Reaching the limit would mean that the thread did not end promptly on request. elapsed()
        // returns milliseconds, so the comparison relies on the constant counting in them too.
        QVERIFY(timer.elapsed() < MediaMetaScanner::ShutdownTimeLimit.count());
        // Keeps the event loop running so that a reply still queued at destruction would be
        // delivered and counted.
        QTest::qWait(300);
        QCOMPARE(replies, 0);
    }

    void jobsBeyondThePoolWaitTheirTurn()
    {
        constexpr int pool = 2;
        // A limit of 2 s keeps the first jobs in place long enough to observe the queue, yet lets
        // the test go on once they fail.
        m_scanner = std::make_unique<MediaMetaScanner>(nullptr, 2s, pool);
        QSignalSpy loaded(m_scanner.get(), &MediaMetaScanner::fileMetadataLoaded);
        QSignalSpy failed(m_scanner.get(), &MediaMetaScanner::fileMetadataLoadFailed);
        // The list is shared by the whole class, so paths from earlier tests must go before this
        // one counts.
        m_silentRequests.clear();

        // Two jobs hang on the silent server; the third file and the real clip must wait.
        QList<qlonglong> asked;
        // The order matters: pool-a and pool-b take both places, and pool-c and the clip queue
        // behind them.
        for (const QString& name : {"pool-a.mp4", "pool-b.mp4", "pool-c.mp4"}) {
            asked << m_scanner->loadFileMetadata(silentUrl(name)).id();
        }
        asked << m_scanner->loadFileMetadata(mediaUrl("plain.webm")).id();
        QTRY_COMPARE_WITH_TIMEOUT(m_silentRequests.size(), pool, ReplyTimeout);
        // Half a second is well within the limit of 2 s, so both hanging jobs still hold their
        // places. A third path or any reply at this point would mean that a job ran beyond the
        // pool.
        QTest::qWait(500);
        // The two running jobs ask the server at the same time, in either order.
        const auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };
        QCOMPARE(sorted(m_silentRequests), QStringList({"/pool-a.mp4", "/pool-b.mp4"}));
        QCOMPARE(loaded.count() + failed.count(), 0);

        // As the first two fail at their time limit, the waiting ones start in request order.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count() + failed.count(), 4, ReplyTimeout);
        // The clip is read from disk, so four requests leave only three paths at the server.
        QCOMPARE(m_silentRequests.size(), 3);
        QCOMPARE(sorted(m_silentRequests.first(2)), QStringList({"/pool-a.mp4", "/pool-b.mp4"}));
        QCOMPARE(m_silentRequests.at(2), "/pool-c.mp4");
        QCOMPARE(loaded.count(), 1);
        // The last id belongs to the clip. It loads although the three requests before it fail, so
        // a failed job gives its place back.
        QCOMPARE(queryAt(loaded, 0).id(), asked.last());
        QSet<qlonglong> answered;
        for (int i = 0; i < failed.count(); ++i) {
            answered << queryAt(failed, i).id();
        }
        QCOMPARE(answered, QSet<qlonglong>({asked.at(0), asked.at(1), asked.at(2)}));
    }

    void requestsForAUrlInFlightShareItsJob()
    {
        m_scanner = std::make_unique<MediaMetaScanner>(nullptr, 2s);
        QSignalSpy failed(m_scanner.get(), &MediaMetaScanner::fileMetadataLoadFailed);
        QSignalSpy loaded(m_scanner.get(), &MediaMetaScanner::fileMetadataLoaded);
        m_silentRequests.clear();

        QSet<qlonglong> asked;
        // The silent server holds the first job until its limit, so the other two requests arrive
        // while it is still in flight.
        for (int i = 0; i < 3; ++i) {
            asked << m_scanner->loadFileMetadata(silentUrl("shared.mp4")).id();
        }
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 3, ReplyTimeout);
        // Three requests left one path at the server: they shared a job, whose single failure is
        // then answered under three different ids.
        QCOMPARE(m_silentRequests, QStringList({"/shared.mp4"}));
        QSet<qlonglong> answered;
        for (int i = 0; i < failed.count(); ++i) {
            answered << queryAt(failed, i).id();
        }
        QCOMPARE(answered, asked);
        QTest::qWait(300);
        QCOMPARE(failed.count(), 3);
        QCOMPARE(loaded.count(), 0);

        // Once answered, the URL is no longer in flight: a new request starts a new job.
        m_scanner->loadFileMetadata(silentUrl("shared.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 4, ReplyTimeout);
        QCOMPARE(m_silentRequests, QStringList({"/shared.mp4", "/shared.mp4"}));
    }

    void manyRequestsAtOnceAreEachAnsweredOnce()
    {
        // Far more requests than jobs, real files and failures mixed, several per URL.
        const QStringList files{"titled.mp4", "plain.webm", "moving.gif", "still.png", "broken.mp4", "missing.mp4"};
        QSignalSpy loaded(m_scanner.get(), &MediaMetaScanner::fileMetadataLoaded);
        QSignalSpy failed(m_scanner.get(), &MediaMetaScanner::fileMetadataLoadFailed);
        QHash<qlonglong, QString> asked;
        // Ten rounds over six files make 60 requests. Four of the files load and two fail, so 40
        // successes and 20 failures are due.
        for (int round = 0; round < 10; ++round) {
            for (const QString& file : files) {
                asked.insert(m_scanner->loadFileMetadata(mediaUrl(file)).id(), file);
            }
        }
        // Ids are distinct, so the hash has one entry per request and its size is the number of
        // replies to wait for. A lost reply would run into the timeout.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count() + failed.count(), asked.size(), ReplyTimeout);
        QHash<qlonglong, QString> answered;
        for (int i = 0; i < loaded.count(); ++i) {
            answered.insert(queryAt(loaded, i).id(), queryAt(loaded, i).url().fileName());
        }
        for (int i = 0; i < failed.count(); ++i) {
            // insert() replaces an existing entry without notice, so an id that was both loaded
            // and failed has to be caught before it.
            QVERIFY(!answered.contains(queryAt(failed, i).id()));
            answered.insert(queryAt(failed, i).id(), queryAt(failed, i).url().fileName());
            QVERIFY(queryAt(failed, i).url().fileName() == "broken.mp4"
                    || queryAt(failed, i).url().fileName() == "missing.mp4");
        }
        // Both hashes map an id to a file name, so this checks not only that every request was
        // answered but also that its reply named the file it asked for.
        QCOMPARE(answered, asked);
        QTest::qWait(300);
        QCOMPARE(loaded.count() + failed.count(), asked.size());
    }

    void qmlAsksAndReceivesThroughTheSingleton()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQml
import QtMultimedia
import Orlamo.Media 254.0
QtObject {
    property url file
    property var query: MediaMetaScanner.getNewFileMetadataQuery(file)
    property bool sameQuery: false
    property double duration: -1
    property string title
    property Connections connections: Connections {
        target: MediaMetaScanner
        function onFileMetadataLoaded(query, metaData) {
            sameQuery = query.id === root.query.id && query.url === root.file
            duration = metaData.value(MediaMetaData.Duration)
            title = metaData.stringValue(MediaMetaData.Title)
        }
    }
    id: root
    Component.onCompleted: MediaMetaScanner.loadFileMetadata(query)
}
)",
                          QUrl("qrc:/scan.qml"));
        // The file is set before creation completes, so the query binding and onCompleted already
        // see the clip's URL. The pointer is declared after the engine, so the object is deleted
        // before the engine it lives in.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{"file", mediaUrl("titled.mp4")}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        QVERIFY(object->property("query").value<MediaMetaScannerQuery>().id() > 0);
        // The duration starts at -1 in the QML, so any value from 0 up tells that the handler has
        // run. The handler sets all its properties in one go, which is why the title can be
        // checked without another wait.
        QTRY_VERIFY_WITH_TIMEOUT(object->property("duration").toDouble() >= 0, ReplyTimeout);
        QVERIFY(object->property("sameQuery").toBool());
        QVERIFY(qAbs(object->property("duration").toDouble() - 2000) <= 50);
        QCOMPARE(object->property("title").toString(), "Test Title");
    }
};

ORLAMO_TEST_MAIN(TestMediaMetaScanner)
#include "tst_MediaMetaScanner.moc"
