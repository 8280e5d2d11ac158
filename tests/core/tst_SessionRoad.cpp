/*
 * Follows a session through the application object: opening, saving, exporting, seeding the random
 * generator and working from a bundle. Most tests write a document into a temporary folder, attach
 * a RoadRecorder, make one call and compare the names and order of the emitted signals, then the
 * resulting state. Expected log lines are checked through LogCapture. The application object is
 * shared, so init() puts it back to a new session before each test. The last test starts the real
 * program to check its command line.
 */
#include "bundle/BundleInstance.h"
#include "core/Orlamo.h"
#include "data/session/Session.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <archive.h>
#include <archive_entry.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <stop_token>

using orlamo::Orlamo;
using orlamo::session::Session;

namespace
{

// Leaves out most members and carries two unknown ones, "future" and "unknownTopLevel". Loading
// has to accept both, and saving has to drop the unknown ones, as the text below shows.
const QByteArray handWritten = R"({
  "players": [
    {
      "name": "Left",
      "future": "ignored",
      "playlist": [
        { "url": "media/clip.mp4", "loops": 1 },
        { "url": "/absolute/elsewhere.webm" }
      ],
      "window": { "x": 0.5 }
    }
  ],
  "globalVolume": 0.5,
  "unknownTopLevel": [1, 2, 3]
})";

// What the writer makes of it: sorted keys, indent 2, every member written, unset ones as null.
const QByteArray handWrittenSaved = R"({
  "globalOpacity": null,
  "globalVolume": 0.5,
  "globallyMuted": null,
  "players": [
    {
      "autoPlay": null,
      "loopForever": null,
      "muted": null,
      "name": "Left",
      "playlist": [
        {
          "loops": 1,
          "url": "media/clip.mp4"
        },
        {
          "loops": null,
          "url": "/absolute/elsewhere.webm"
        }
      ],
      "shuffle": null,
      "volume": null,
      "window": {
        "aspectRatioMode": null,
        "displayIndex": null,
        "height": null,
        "opacity": null,
        "width": null,
        "x": 0.5,
        "y": null
      }
    }
  ],
  "seed": null
})";

// Creates missing parent folders and replaces existing contents. A failed QVERIFY here marks the
// test as failed but returns only from this helper, so the caller goes on.
void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Resolves symbolic links in the path, because the application's working directory is compared
// with it as text. The folder must exist: canonicalFilePath() gives an empty string otherwise.
QString canonicalFolder(const QString& path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
}

// Records the application's session signals in the order they are emitted.
class RoadRecorder
{
public:
    // Each signal gets its own lambda that appends its name. Qt lets a slot take fewer arguments
    // than its signal, so the same lambda form fits signals with and without parameters. The
    // lambdas hold a pointer to this recorder, so it must stay at its address while connected.
    explicit RoadRecorder(Orlamo* app)
    {
        auto add = [this](const char* name) { return [this, name] { m_names << QString::fromLatin1(name); }; };
        m_connections << QObject::connect(app, &Orlamo::workingDirectoryChanged, add("workingDirectoryChanged"))
                      << QObject::connect(app, &Orlamo::sessionFileChanged, add("sessionFileChanged"))
                      << QObject::connect(app, &Orlamo::sessionChanged, add("sessionChanged"))
                      << QObject::connect(app, &Orlamo::bundleChanged, add("bundleChanged"))
                      << QObject::connect(app, &Orlamo::bundleOpening, add("bundleOpening"))
                      << QObject::connect(app, &Orlamo::bundleClosing, add("bundleClosing"))
                      << QObject::connect(app, &Orlamo::beforeSaveSession, add("beforeSaveSession"))
                      << QObject::connect(app, &Orlamo::beforeExportSessionBundleAs, add("beforeExportSessionBundleAs"))
                      << QObject::connect(app, &Orlamo::writingSessionBundleAs, add("writingSessionBundleAs"));
    }
    // The application outlives every recorder in these tests. Without the disconnect, a later
    // signal would append to a list that no longer exists.
    ~RoadRecorder()
    {
        for (const auto& connection : m_connections) {
            QObject::disconnect(connection);
        }
    }
    // Gives everything recorded since construction. A recorder goes on listening until its scope
    // ends, so tests that use several compare each list before they take the next step.
    QStringList names() const { return m_names; }

private:
    QStringList m_names;
    QList<QMetaObject::Connection> m_connections;
};

// A stored ZIP holding the given entries, made with libarchive's writer.
void writeBundle(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    // With "store" the data goes into the ZIP uncompressed.
    archive_write_set_options(writer, "zip:compression=store");
    QCOMPARE(archive_write_open_filename(writer, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const auto& [name, data] : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size has to be known before the header is written, and the data has to follow its
        // own header, so the order of these calls is fixed.
        archive_entry_set_size(entry, data.size());
        archive_write_header(writer, entry);
        archive_write_data(writer, data.constData(), static_cast<size_t>(data.size()));
        archive_entry_free(entry);
    }
    // Closing writes the ZIP's central directory; before that the file is not a complete archive
    // that could be unpacked.
    archive_write_close(writer);
    archive_write_free(writer);
}

} // namespace

class TestSessionRoad : public QObject
{
    Q_OBJECT

private:
    Orlamo* app() { return Orlamo::instance(); }
    // Shared by all tests and deleted with the test object. Tests use different file names in it,
    // so that one does not find another's document.
    QTemporaryDir m_dir;
    QObject m_worker;
    QTemporaryDir m_bundleTemp;

    // Writes a document below the shared folder and returns its full path. The name may contain
    // folders, which are created, and an existing file of that name is overwritten.
    QString fixture(const QString& name, const QByteArray& contents = handWritten)
    {
        const QString path = m_dir.filePath(name);
        writeFile(path, contents);
        return path;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row. newSession() also
    // lets go of an open bundle, so a test starts with neither a session file nor a bundle.
    void init()
    {
        app()->newSession();
        QVERIFY(!app()->sessionFile());
    }

    void openDocumentSignalsAndState()
    {
        const QString path = fixture(QStringLiteral("sub/a.orlamo"));
        RoadRecorder recorder(app());
        app()->openSession(QUrl::fromLocalFile(path));
        // The order is part of the contract: a listener to sessionChanged can already rely on the
        // new folder and file.
        QCOMPARE(recorder.names(), (QStringList{QStringLiteral("workingDirectoryChanged"), QStringLiteral("sessionFileChanged"),
                                                QStringLiteral("sessionChanged")}));
        QCOMPARE(app()->sessionFile(), std::optional<QUrl>(QUrl::fromLocalFile(path)));
        QCOMPARE(app()->workingDirectory(), canonicalFolder(path));
        QCOMPARE(app()->session().players().size(), std::size_t(1));
        QCOMPARE(app()->session().globalVolume(), std::optional<double>(0.5));
    }

    void reopeningTheSameFileOnlyReloads()
    {
        const QString path = fixture(QStringLiteral("same.orlamo"));
        app()->openSession(QUrl::fromLocalFile(path));
        // The recorder is created after the first open, so it sees only the second. Folder and
        // file are unchanged and stay silent, but the document is read again, which gives the
        // single sessionChanged.
        RoadRecorder recorder(app());
        app()->openSession(QUrl::fromLocalFile(path));
        QCOMPARE(recorder.names(), QStringList{QStringLiteral("sessionChanged")});
    }

    void newSessionSignals()
    {
        // With no file open, neither the folder nor the file changes, so only the session itself
        // is announced.
        RoadRecorder withoutFile(app());
        app()->newSession();
        QCOMPARE(withoutFile.names(), QStringList{QStringLiteral("sessionChanged")});

        app()->openSession(QUrl::fromLocalFile(fixture(QStringLiteral("n.orlamo"))));
        RoadRecorder withFile(app());
        app()->newSession();
        QCOMPARE(withFile.names(), (QStringList{QStringLiteral("workingDirectoryChanged"), QStringLiteral("sessionFileChanged"),
                                                QStringLiteral("sessionChanged")}));
        // Without a session file the working directory falls back to the current directory of the
        // process.
        QCOMPARE(app()->workingDirectory(), QDir::currentPath());
        QVERIFY(app()->session() == Session());
    }

    // The suffix decides the road, whatever its case: "X.ORLAMO" opens as a document and
    // "b.OrBundle" as a bundle. Other suffixes, and none at all, give a warning and no signal.
    void suffixes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("signalNames");
        QTest::addColumn<QString>("warning");
        QTest::newRow("upper case document") << QStringLiteral("X.ORLAMO")
                                             << QStringList{QStringLiteral("workingDirectoryChanged"), QStringLiteral("sessionFileChanged"),
                                                            QStringLiteral("sessionChanged")}
                                             << QString();
        // Only the announcement is expected here. The fixture holds plain JSON rather than a ZIP,
        // and openSession() does not get as far as noticing that.
        QTest::newRow("bundle") << QStringLiteral("b.OrBundle") << QStringList{QStringLiteral("bundleOpening")} << QString();
        QTest::newRow("text file") << QStringLiteral("x.txt") << QStringList{} << QStringLiteral("- unknown extension \"txt\"");
        QTest::newRow("no suffix") << QStringLiteral("plain") << QStringList{} << QStringLiteral("- unknown extension \"\"");
    }

    void suffixes()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, signalNames);
        QFETCH(QString, warning);
        const QString path = fixture(name);
        orlamo::test::LogCapture capture;
        RoadRecorder recorder(app());
        app()->openSession(QUrl::fromLocalFile(path));
        QCOMPARE(recorder.names(), signalNames);
        if (!warning.isEmpty()) {
            QVERIFY(capture.contains(QtWarningMsg, QStringLiteral("orlamo.core.Orlamo"),
                                     QStringLiteral("Cannot open file \"") + path + QStringLiteral("\" ") + warning));
        }
    }

    // Each row breaks the document in another way and names a piece of the message that must
    // explain it. They range from a file that does not exist, through text that is not valid JSON,
    // to valid JSON with a value or type the session refuses.
    void failedOpenChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("Cannot open file");
        QTest::newRow("syntax error") << QByteArray("{ \"players\": [ }") << QStringLiteral("parse_error");
        QTest::newRow("comment") << QByteArray("// hello\n{}") << QStringLiteral("parse_error");
        QTest::newRow("trailing text") << QByteArray("{} x") << QStringLiteral("parse_error");
        // The length is given because the constructor would otherwise stop at the NUL. The JSON
        // has 14 bytes, so 14 + 1 + 7 for "GARBAGE" makes 22, and the next row has 14 + 1 = 15.
        QTest::newRow("text after a NUL") << QByteArray("{\"players\":[]}\0GARBAGE", 22) << QStringLiteral("parse_error");
        QTest::newRow("NUL at the end") << QByteArray("{\"players\":[]}\0", 15) << QStringLiteral("parse_error");
        QTest::newRow("broken limit") << QByteArray("{\"globalVolume\": 1.5}") << QStringLiteral("Value too high for ");
        QTest::newRow("wrong type") << QByteArray("{\"players\": 3}") << QStringLiteral("type must be array");
    }

    // Opens a good document first, so that there is a session, a file and a folder that the failed
    // open could damage. All three must be the same afterwards, and no signal may be emitted.
    void failedOpenChangesNothing()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        const QString good = fixture(QStringLiteral("good/good.orlamo"));
        app()->openSession(QUrl::fromLocalFile(good));
        const Session before = app()->session();
        const QString folderBefore = app()->workingDirectory();

        const QString bad = m_dir.filePath(QStringLiteral("bad/bad.orlamo"));
        // The rows share this path, so a file from the row before must go first, or a missing file
        // could not be tested.
        QFile::remove(bad);
        // Null stands for "write no file". An empty but non-null array would create an empty file
        // instead.
        if (!contents.isNull()) {
            writeFile(bad, contents);
        }
        orlamo::test::LogCapture capture;
        RoadRecorder recorder(app());
        app()->openSession(QUrl::fromLocalFile(bad));
        QVERIFY(recorder.names().isEmpty());
        QVERIFY(app()->session() == before);
        QCOMPARE(app()->sessionFile(), std::optional<QUrl>(QUrl::fromLocalFile(good)));
        QCOMPARE(app()->workingDirectory(), folderBefore);

        int criticals = 0;
        for (const auto& entry : capture.entries()) {
            if (entry.type == QtCriticalMsg) {
                ++criticals;
                QVERIFY2(entry.message.contains(reason), qPrintable(entry.message));
                QVERIFY2(entry.message.startsWith(QStringLiteral("Unable to open session")), qPrintable(entry.message));
            }
        }
        // One failure must give exactly one critical message; the loop has already checked its
        // wording.
        QCOMPARE(criticals, 1);
    }

    void saveWritesTheCanonicalDocument()
    {
        const QString path = fixture(QStringLiteral("save/s.orlamo"));
        app()->openSession(QUrl::fromLocalFile(path));
        app()->writeSavedSession();
        QCOMPARE(readFile(path), handWrittenSaved);

        // A document already in that form comes back byte for byte.
        app()->openSession(QUrl::fromLocalFile(path));
        // Emptying the file after it was loaded proves that the bytes compared below come from the
        // second save and are not left over from the first.
        writeFile(path, QByteArray());
        app()->writeSavedSession();
        QCOMPARE(readFile(path), handWrittenSaved);
    }

    // The save has to fail with a warning and must not throw or remove what has taken the
    // document's place. The file inside the folder shows that it was left alone.
    void failedSaveKeepsWhatIsThere()
    {
        const QString path = fixture(QStringLiteral("fs/f.orlamo"));
        app()->openSession(QUrl::fromLocalFile(path));
        // Replace the document by a folder of the same name: no write can succeed now.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        writeFile(path + QStringLiteral("/keep.txt"), "keep");
        orlamo::test::LogCapture capture;
        app()->writeSavedSession();
        QVERIFY(capture.contains(QtWarningMsg, QStringLiteral("orlamo.core.Orlamo"),
                                 QStringLiteral("Unable to write to \"") + path + QStringLiteral("\"")));
        QCOMPARE(readFile(path + QStringLiteral("/keep.txt")), QByteArray("keep"));
        QVERIFY(QDir(path).removeRecursively());
    }

    void failedSaveKeepsTheOldFileByteForByte()
    {
        const QString path = fixture(QStringLiteral("full/f.orlamo"));
        app()->openSession(QUrl::fromLocalFile(path));
        const QByteArray before = readFile(path);
        // A file-size limit below the document's size makes the write itself fail, even for root.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write returns an error that the program can handle.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // without special rights.
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        orlamo::test::LogCapture capture;
        app()->writeSavedSession();
        // Limit and handler are restored before the checks, because a failed check returns at once
        // and would leave the later tests unable to write larger files.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(capture.contains(QtWarningMsg, QStringLiteral("orlamo.core.Orlamo"),
                                 QStringLiteral("Unable to write to \"") + path + QStringLiteral("\"")));
        QCOMPARE(readFile(path), before);
        // The folder holds just the document, so the failed attempt has left no partial file
        // beside it.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("f.orlamo")});
    }

    // init() has left no session file set, so there is no place to write to and the call must only
    // warn.
    void saveWithoutFileWarns()
    {
        orlamo::test::LogCapture capture;
        app()->writeSavedSession();
        QVERIFY(capture.contains(QtWarningMsg, QStringLiteral("orlamo.core.Orlamo"),
                                 QStringLiteral("Attempted to save session to session file, but session file was unset. This is a bug.")));
    }

    // Listeners to beforeSaveSession bring their state into the session before it is written. The
    // folder and file must already be the new ones by then, and the lambda below records the
    // folder seen at that moment.
    void saveAsMovesTheFolderFirst()
    {
        const QString target = m_dir.filePath(QStringLiteral("saveas/new.orlamo"));
        // The folder has to exist beforehand, since canonicalFolder() can only resolve an existing
        // one.
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        RoadRecorder recorder(app());
        QString folderSeenByState;
        const auto connection = connect(app(), &Orlamo::beforeSaveSession, this,
                                        [&] { folderSeenByState = app()->workingDirectory(); });
        app()->saveSessionAs(QUrl::fromLocalFile(target));
        disconnect(connection);
        QCOMPARE(recorder.names(), (QStringList{QStringLiteral("workingDirectoryChanged"), QStringLiteral("sessionFileChanged"),
                                                QStringLiteral("beforeSaveSession")}));
        QCOMPARE(folderSeenByState, canonicalFolder(target));
        app()->writeSavedSession();
        QVERIFY(QFile::exists(target));
    }

    // An export writes a copy elsewhere while the open session stays where it is. The recorder
    // must therefore see only the two export signals, with no change of folder, file or session.
    void exportChangesNothing()
    {
        const QString path = fixture(QStringLiteral("ex/e.orlamo"));
        app()->openSession(QUrl::fromLocalFile(path));
        RoadRecorder recorder(app());
        const QUrl bundle = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("out.orbundle")));
        Session* sent = nullptr;
        const auto connection = connect(app(), &Orlamo::beforeExportSessionBundleAs, this,
                                        [&](const QUrl& url, Session* session) {
                                            QCOMPARE(url, bundle);
                                            sent = session;
                                        });
        app()->exportSessionBundleAs(bundle);
        // Called directly as the second half of the export: exportSessionBundleAs() gives the
        // first of the two signals and this call gives the second.
        app()->writeExportedBundle(bundle);
        disconnect(connection);
        // Comparing addresses shows that listeners receive the application's own session and not a
        // copy, so what they change in it is what gets exported.
        QCOMPARE(sent, &app()->session());
        QCOMPARE(recorder.names(), (QStringList{QStringLiteral("beforeExportSessionBundleAs"), QStringLiteral("writingSessionBundleAs")}));
        QCOMPARE(app()->sessionFile(), std::optional<QUrl>(QUrl::fromLocalFile(path)));
    }

    void seedRule_data()
    {
        QTest::addColumn<QByteArray>("seed");
        QTest::addColumn<QList<quint32>>("sequence");
        QTest::newRow("ascii") << QByteArray("abc") << QList<quint32>{97, 98, 99};
        // Each byte is taken as a signed char and then widened to 32 bits: 0x80 is -128 and
        // becomes 0xFFFFFF80, 0xff is -1 and becomes 0xFFFFFFFF. Taking the bytes as unsigned
        // would give 128 and 255, and so another random sequence for the same seed.
        QTest::newRow("high bytes keep their sign") << QByteArray("\x80\xff") << QList<quint32>{0xFFFFFF80u, 0xFFFFFFFFu};
        QTest::newRow("empty") << QByteArray("") << QList<quint32>{};
    }

    // Builds the generator a second time from the listed numbers and compares four draws. Saved
    // sessions depend on this rule, because the same seed has to give the same order again.
    void seedRule()
    {
        QFETCH(QByteArray, seed);
        QFETCH(QList<quint32>, sequence);
        Session session;
        session.seed(seed.toStdString());
        app()->configureRNG(session);
        std::seed_seq expectedSeed(sequence.begin(), sequence.end());
        std::mt19937_64 expected(expectedSeed);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(app()->rng()(), expected());
        }
    }

    // A seed of up to 64 bytes is logged whole. A longer one is cut to its first 64 bytes,
    // followed by its full length: 1024 * 1024 gives 1048576 bytes.
    void seedIsLoggedShortened_data()
    {
        QTest::addColumn<QByteArray>("seed");
        QTest::addColumn<QString>("message");
        QTest::newRow("short, whole") << QByteArray("repeat") << QStringLiteral("Using RNG seed: \"repeat\"");
        QTest::newRow("64 bytes, whole") << QByteArray(64, 'x')
                                         << QStringLiteral("Using RNG seed: \"%1\"").arg(QString(64, QLatin1Char('x')));
        QTest::newRow("a megabyte, its start and length")
            << QByteArray(1024 * 1024, 's')
            << QStringLiteral("Using RNG seed: \"%1\"... (1048576 bytes)").arg(QString(64, QLatin1Char('s')));
    }

    void seedIsLoggedShortened()
    {
        QFETCH(QByteArray, seed);
        QFETCH(QString, message);
        Session session;
        session.seed(seed.toStdString());
        orlamo::test::LogCapture capture;
        app()->configureRNG(session);
        // On failure the captured log is printed, but cut to 500 characters, as the seed itself
        // may be a megabyte long.
        QVERIFY2(capture.contains(QtDebugMsg, QStringLiteral("orlamo.core.Orlamo"), message),
                 qPrintable(capture.messages().join(QLatin1Char('\n')).left(500)));
    }

    void openingASeededSessionRestartsTheGenerator()
    {
        const QString path = fixture(QStringLiteral("seed/s.orlamo"), R"({"players": [], "seed": "repeat"})");
        app()->openSession(QUrl::fromLocalFile(path));
        const auto first = app()->rng()();
        // A second draw moves the generator further on, so the match below can only come from
        // seeding it again.
        app()->rng()();
        app()->openSession(QUrl::fromLocalFile(path));
        QCOMPARE(app()->rng()(), first);

        // Without a seed the generator goes on where it was.
        std::mt19937_64 copy = app()->rng();
        app()->openSession(QUrl::fromLocalFile(fixture(QStringLiteral("seed/none.orlamo"), R"({"players": []})")));
        // The copy was taken before the open and advances by itself. Equal draws show that opening
        // the unseeded session neither restarted the generator nor drew from it.
        QCOMPARE(app()->rng()(), copy());
    }

    void fileOpenEventOpensTheSession()
    {
        const QString path = fixture(QStringLiteral("event/e.orlamo"));
        orlamo::test::LogCapture capture;
        QFileOpenEvent event(QUrl::fromLocalFile(path));
        // sendEvent() delivers at once, without an event loop, so the session is already open when
        // the checks run.
        QCoreApplication::sendEvent(app(), &event);
        QVERIFY(capture.contains(QtDebugMsg, QStringLiteral("orlamo.core.Orlamo"),
                                 QStringLiteral("Got open event for \"") + path + QStringLiteral("\"")));
        QCOMPARE(app()->sessionFile(), std::optional<QUrl>(QUrl::fromLocalFile(path)));
    }

    // Takes a bundle the whole way: it is unpacked, handed to the application, kept through a
    // refused Save As and finally closed by newSession(). A plain document is opened in between,
    // so that setBundle() has a folder and file to replace.
    void bundleRoad()
    {
        const QString bundlePath = m_dir.filePath(QStringLiteral("road.orbundle"));
        writeBundle(bundlePath, {{"Session.orlamo", R"({"globalVolume": 0.25, "players": []})"}, {"clip.mp4", "not really"}});
        auto* instance = new orlamo::bundle::BundleInstance(&m_worker, QUrl::fromLocalFile(bundlePath), QDir(m_bundleTemp.path()));
        // Unpacks right here in the calling thread. Nobody requests a stop through this token, so
        // it runs to its end before setBundle() needs the unpacked files.
        instance->unpack(std::stop_source().get_token());

        const QString documentPath = fixture(QStringLiteral("before/b.orlamo"));
        app()->openSession(QUrl::fromLocalFile(documentPath));
        RoadRecorder opening(app());
        app()->setBundle(instance);
        // The bundle is announced first, then the same three signals as for a plain document,
        // because its Session.orlamo is opened from the unpacked folder.
        QCOMPARE(opening.names(), (QStringList{QStringLiteral("bundleChanged"), QStringLiteral("workingDirectoryChanged"),
                                               QStringLiteral("sessionFileChanged"), QStringLiteral("sessionChanged")}));
        QCOMPARE(app()->bundle().data(), instance);
        QCOMPARE(app()->sessionFile(), std::optional<QUrl>(instance->sessionFile()));
        QCOMPARE(app()->workingDirectory(), instance->workingDir().canonicalPath());
        QCOMPARE(app()->session().globalVolume(), std::optional<double>(0.25));

        // Save As would have to close the bundle first, which resets the session: it is refused.
        orlamo::test::LogCapture capture;
        RoadRecorder refused(app());
        app()->saveSessionAs(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("elsewhere.orlamo"))));
        QVERIFY(refused.names().isEmpty());
        QCOMPARE(app()->bundle().data(), instance);
        QCOMPARE(app()->session().globalVolume(), std::optional<double>(0.25));

        RoadRecorder closing(app());
        app()->newSession();
        // sessionChanged comes twice. The session is first reset and leaves the bundle's folder
        // and file, then the bundle is let go, and after bundleClosing the session is announced
        // once more.
        QCOMPARE(closing.names(), (QStringList{QStringLiteral("workingDirectoryChanged"), QStringLiteral("sessionFileChanged"),
                                               QStringLiteral("sessionChanged"), QStringLiteral("bundleChanged"),
                                               QStringLiteral("bundleClosing"), QStringLiteral("sessionChanged")}));
        QVERIFY(app()->bundle().isNull());
        QCOMPARE(app()->workingDirectory(), QDir::currentPath());
        // The test created the instance and deletes it itself, which it may do now that the
        // application's bundle() is null.
        delete instance;
    }

    // The archive itself is sound and unpacks, but the document inside is not JSON. setBundle()
    // must then behave like a failed open: no signal, no bundle, and the earlier session and file
    // still in place.
    void brokenBundleDocumentKeepsTheSession()
    {
        const QString bundlePath = m_dir.filePath(QStringLiteral("broken.orbundle"));
        writeBundle(bundlePath, {{"Session.orlamo", "{ not json"}});
        auto* instance = new orlamo::bundle::BundleInstance(&m_worker, QUrl::fromLocalFile(bundlePath), QDir(m_bundleTemp.path()));
        instance->unpack(std::stop_source().get_token());
        const QString documentPath = fixture(QStringLiteral("kept/k.orlamo"));
        app()->openSession(QUrl::fromLocalFile(documentPath));
        const Session before = app()->session();

        orlamo::test::LogCapture capture;
        RoadRecorder recorder(app());
        app()->setBundle(instance);
        QVERIFY(recorder.names().isEmpty());
        QVERIFY(app()->bundle().isNull());
        QVERIFY(app()->session() == before);
        QCOMPARE(app()->sessionFile(), std::optional<QUrl>(QUrl::fromLocalFile(documentPath)));
        // The failure must be the last thing logged, so nothing further is attempted after it.
        QCOMPARE(capture.entries().last().type, QtCriticalMsg);
        delete instance;
    }

    void commandLineResolvesRelativePaths()
    {
        // The program runs on until its window closes, so this reads its output and stops it.
        writeFile(m_dir.filePath(QStringLiteral("cli/start.orlamo")), R"({"players": []})");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        // The relative path on the command line has to be resolved against this folder; the
        // expected line therefore holds the absolute URL.
        process.setWorkingDirectory(m_dir.path());
        // Only the first document is opened. The second name must not turn up in the output read
        // until the program is stopped.
        process.start(QStringLiteral(ORLAMO_EXECUTABLE), {QStringLiteral("cli/start.orlamo"), QStringLiteral("ignored.orlamo")});
        const QByteArray expected = "Loading session: QUrl(\"" + QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("cli/start.orlamo"))).toEncoded() + "\")";
        QByteArray output;
        // The condition is evaluated again and again until it holds or 30 seconds have passed.
        // Each evaluation appends what has arrived since, so a line that comes in pieces is still
        // found.
        QTRY_VERIFY_WITH_TIMEOUT((output += process.readAllStandardOutput()).contains(expected), 30000);
        process.kill();
        process.waitForFinished();
        QVERIFY(!output.contains("ignored.orlamo"));

        // A missing document named on the command line ends the start with -1.
        process.start(QStringLiteral(ORLAMO_EXECUTABLE), {QStringLiteral("cli/missing.orlamo")});
        QVERIFY(process.waitForFinished(30000));
        // The system keeps only the low 8 bits of an exit code, so -1 arrives as 255.
        QCOMPARE(process.exitCode(), 255);
        QVERIFY(process.readAllStandardError().contains("Unhandled runtime error:  Cannot open file \"" +
                                                        QFile::encodeName(m_dir.filePath(QStringLiteral("cli/missing.orlamo"))) + "\""));
    }
};

ORLAMO_TEST_MAIN(TestSessionRoad)
#include "tst_SessionRoad.moc"
