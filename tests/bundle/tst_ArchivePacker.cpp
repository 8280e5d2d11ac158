/*
 * Packs sessions into real bundle files and reads them back, to pin down entry names and order,
 * rewritten URLs, progress reports and what happens to an existing target when a pack stops or
 * fails. The media are made once for the run; before each test row init() empties the output
 * folder and points the application's working directory at the sandbox, since relative entry URLs
 * resolve against it. Checks of folder contents rely on that empty start, and cleanup() puts the
 * working directory back even after a failed check.
 */
#include "MediaFixture.h"
#include "ZipFixture.h"

#include "bundle/ArchivePacker.h"
#include "bundle/ArchiveUnpacker.h"
#include "core/Orlamo.h"
#include "exception/FileOpenError.h"
#include "exception/PackingError.h"
#include "support/TestHarness.h"
#include "util/QUrlUtils.h"

#include <QDateTime>
#include <QMap>
#include <QtEndian>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <archive_entry.h>
#include <sys/stat.h>

#include <clocale>
#include <functional>
#include <string>
#include <utility>

using orlamo::bundle::ArchivePacker;
using orlamo::exception::FileOpenError;
using orlamo::exception::PackingError;
using orlamo::session::Session;
using orlamo::test::MediaFixture;
using orlamo::test::ZipFixture;
using orlamo::util::QUrlUtils;

using Progress = QList<std::pair<qint64, qint64>>;

namespace
{

constexpr qint64 MiB = 1024 * 1024;

// A session with one player per list of entry texts.
Session makeSession(const QList<QStringList>& playlists)
{
    // An empty outer list gives a session without players, an empty inner list a player without
    // entries; both are used below.
    std::vector<orlamo::session::Player> players;
    for (const QStringList& texts : playlists) {
        orlamo::session::Player player;
        std::vector<orlamo::session::PlaylistEntry> entries;
        for (const QString& text : texts) {
            orlamo::session::PlaylistEntry entry;
            entry.url(text.toStdString());
            entries.push_back(entry);
        }
        player.playlist(entries);
        players.push_back(player);
    }
    Session session;
    session.players(players);
    // The volume and the seed have to survive packing too, because roundTrip() compares the whole
    // JSON.
    session.globalVolume(0.5);
    session.seed("bundle seed");
    return session;
}

// Flattens player by player in playlist order, so index i means the same entry in two sessions of
// the same shape. roundTrip() pairs the original and rewritten URLs that way.
QStringList urlsOf(const Session& session)
{
    QStringList urls;
    for (const auto& player : session.players()) {
        for (const auto& entry : player.playlist()) {
            urls << QString::fromStdString(entry.url());
        }
    }
    return urls;
}

QStringList namesOf(const QList<ZipFixture::ReadEntry>& entries)
{
    QStringList names;
    for (const auto& entry : entries) {
        names << QString::fromUtf8(entry.name);
    }
    return names;
}

// Bit 11 of the flags says that the entry's name is UTF-8.
constexpr quint16 Utf8NameFlag = 0x0800;

// The general purpose flags of every central directory record, by entry name.
QMap<QByteArray, quint16> centralDirectoryFlags(const QByteArray& zip)
{
    QMap<QByteArray, quint16> flags;
    // A central record has 46 fixed bytes before its name, with the flags at byte 8 and the name's
    // length at byte 28. Records are found by their signature alone, so this suits bundles whose
    // contents do not hold those four bytes.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zip.size(); at = zip.indexOf("PK\x01\x02", at + 4)) {
        const auto* record = reinterpret_cast<const uchar*>(zip.constData() + at);
        const quint16 nameLength = qFromLittleEndian<quint16>(record + 28);
        flags.insert(zip.mid(at + 46, nameLength), qFromLittleEndian<quint16>(record + 8));
    }
    return flags;
}

// Everything in the folder, hidden files included: a temporary file left behind shows here.
QStringList listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The sandbox has two folders: media/, filled once by initTestCase(), and out/, which belongs to
// the running test row. The class is defined in a .cpp, so its moc output is included at the end,
// after the definition it needs.
class TestArchivePacker : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_sandbox;

    QString media(const QString& name) const { return m_sandbox.filePath("media/" + name); }
    // Without a name this is the output folder itself.
    QString out(const QString& name = {}) const { return m_sandbox.filePath("out/" + name); }

    // The setting belongs to the one application object, so it outlasts the test that changes it
    // unless it is put back.
    static void setWorkingDirectory(const QString& directory)
    {
        orlamo::Orlamo::instance()->setWorkingDirectory(directory);
    }

    // Returns the packer's result and lets its exceptions through to the test. The stop source is
    // created inside, so a test that has to request a stop before packing starts builds its own
    // packer, as stopAtChosenReport() does.
    static bool pack(const QString& bundle, const Session& session, Progress* reports = nullptr,
                     const std::function<void(int report, std::stop_source&)>& onReport = {})
    {
        std::stop_source stopSource;
        ArchivePacker packer(QUrl::fromLocalFile(bundle));
        packer.setProgressCallback([&](qint64 done, qint64 total) {
            if (reports) {
                reports->append({done, total});
            }
            if (onReport) {
                onReport(reports ? int(reports->size()) - 1 : 0, stopSource);
            }
        });
        return packer.pack(session, stopSource.get_token());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.isValid());
        if (!MediaFixture::available()) {
            // A skip in this slot skips every test in the class, including those that write plain
            // files instead of media.
            QSKIP("ffmpeg is needed to make the media");
        }
        QVERIFY(QDir().mkpath(media("other")));
        for (const char* name : {"clip.mp4", "plain.webm", "movie.mkv", "clip.mov", "moving.gif", "still.png",
                                 "photo.jpg", "Müsik été.png"}) {
            QVERIFY2(MediaFixture::make(media(QString::fromUtf8(name))), name);
        }
        // Variant 1 has another picture size. The next check makes sure the bytes really differ,
        // as otherwise roundTrip() could not tell which of the two files named clip.mp4 was stored
        // under which name.
        QVERIFY(MediaFixture::make(media("other/clip.mp4"), 1));
        QVERIFY(ZipFixture::readFile(media("clip.mp4")) != ZipFixture::readFile(media("other/clip.mp4")));
    }

    void init()
    {
        QDir(out()).removeRecursively();
        QVERIFY(QDir().mkpath(out()));
        // With this, a text such as "media/clip.mp4" means the file in the sandbox.
        setWorkingDirectory(m_sandbox.path());
    }

    void cleanup()
    {
        // Runs after a failed check as well, so a test that returns early with the extracted
        // folder set does not affect the next one.
        setWorkingDirectory(QDir::currentPath());
    }

    void roundTrip()
    {
        // A date far in the past shows that an entry takes its time from the source file and not
        // from the moment of packing.
        const QDateTime modified = QDateTime::fromString("2001-02-03T04:05:06Z", Qt::ISODate);
        QFile movie(media("movie.mkv"));
        QVERIFY(movie.open(QIODevice::ReadWrite));
        QVERIFY(movie.setFileTime(modified, QFileDevice::FileModificationTime));
        movie.close();

        // Eleven entries name nine distinct files: clip.mp4 is spelled in three ways and has to be
        // stored once. The third player stays empty to show that it survives.
        const Session session = makeSession({
            {"media/clip.mp4", media("plain.webm"), "media/movie.mkv"},
            // The same file again through other spellings, and another file of the same name.
            {"media/other/clip.mp4", "./media/clip.mp4", QUrl::fromLocalFile(media("clip.mp4")).toString(),
             "media/moving.gif", "media/still.png", "media/photo.jpg", "media/clip.mov", "media/Müsik été.png"},
            {},
        });
        // An export never replaces a file before the new bundle is complete; then it does.
        const QString bundle = out("My Show.orbundle");
        QVERIFY(ZipFixture::writeFile(bundle, "an older bundle"));
        Progress reports;
        QVERIFY(pack(bundle, session, &reports));
        // The listing includes hidden files, so a temporary file left beside the bundle would fail
        // here.
        QCOMPARE(listing(out()), QStringList{"My Show.orbundle"});

        const auto entries = ZipFixture::read(bundle);
        QVERIFY(entries);
        // The session first, then the media in the order of their URLs.
        QCOMPARE(namesOf(*entries), (QStringList{"Session.orlamo", "Müsik été.png", "clip.mov", "clip.mp4",
                                                 "movie.mkv", "moving.gif", "clip (1).mp4", "photo.jpg",
                                                 "plain.webm", "still.png"}));

        // Starts from a copy and changes nothing but the URLs, so the JSON comparison below also
        // shows that the other fields come through unchanged. All spellings of one file get the
        // same stored name.
        Session expected = session;
        std::vector<orlamo::session::Player> players = expected.players();
        const QList<QStringList> names{{"clip.mp4", "plain.webm", "movie.mkv"},
                                       {"clip (1).mp4", "clip.mp4", "clip.mp4", "moving.gif", "still.png",
                                        "photo.jpg", "clip.mov", "Müsik été.png"}};
        for (int p = 0; p < names.size(); ++p) {
            std::vector<orlamo::session::PlaylistEntry> playlist = players[p].playlist();
            for (int e = 0; e < names[p].size(); ++e) {
                playlist[e].url(names[p][e].toStdString());
            }
            players[p].playlist(playlist);
        }
        expected.players(players);
        // The comparison is byte for byte, so the two-space indentation is part of what is
        // checked.
        const QByteArray expectedJson = QByteArray::fromStdString(nlohmann::json(expected).dump(2));
        QCOMPARE(entries->first().data, expectedJson);
        QVERIFY(!expectedJson.endsWith('\n'));

        // Source i belongs to archive entry i + 1, because entry 0 is the session. The order
        // follows the full URL and not the stored name: other/clip.mp4 is sixth, between
        // moving.gif and photo.jpg, although it is stored as "clip (1).mp4". Capital M sorts
        // before the lower-case letters.
        const QStringList sources{"Müsik été.png", "clip.mov", "clip.mp4", "movie.mkv", "moving.gif",
                                  "other/clip.mp4", "photo.jpg", "plain.webm", "still.png"};
        qint64 mediaTotal = 0;
        for (int i = 0; i < sources.size(); ++i) {
            const ZipFixture::ReadEntry& entry = entries->at(i + 1);
            QCOMPARE(entry.data, ZipFixture::readFile(media(sources[i])));
            QCOMPARE(entry.fileType, unsigned(AE_IFREG));
            // The mode is fixed at 0666 and is not compared with the source's mode.
            QCOMPARE(entry.permissions, 0666);
            QCOMPARE(entry.modified, QFileInfo(media(sources[i])).lastModified().toSecsSinceEpoch());
            mediaTotal += entry.data.size();
        }
        QCOMPARE(entries->first().permissions, 0666);
        // Entry 4 is movie.mkv, the file that was given the old date above.
        QCOMPARE(entries->at(4).modified, modified.toSecsSinceEpoch());
        // The session has no source file, so its time is that of packing, with a minute's
        // allowance.
        QVERIFY(qAbs(entries->first().modified - QDateTime::currentSecsSinceEpoch()) < 60);
        // Each distinct file counts once.
        const qint64 total = mediaTotal + expectedJson.size();
        // The total is already right in the first report, before a byte is done, and the last
        // report reaches it exactly.
        QCOMPARE(reports.first(), std::make_pair(qint64(0), total));
        QCOMPARE(reports.last(), std::make_pair(total, total));

        // Extracted into a folder that becomes the working directory, every entry finds its copy.
        const QString extracted = out("extracted");
        QVERIFY(QDir().mkpath(extracted));
        orlamo::bundle::ArchiveUnpacker unpacker(QUrl::fromLocalFile(bundle));
        unpacker.unpack(QDir(extracted), std::stop_source().get_token());
        setWorkingDirectory(extracted);
        const QStringList rewritten = urlsOf(expected);
        const QStringList original = urlsOf(session);
        for (int i = 0; i < rewritten.size(); ++i) {
            const QString copy = QUrlUtils::toString(QUrlUtils::fromString(rewritten[i]));
            // Without this check an entry that still pointed at the original media would pass,
            // since the contents are equal.
            QVERIFY2(copy.startsWith(extracted + "/"), qPrintable(copy));
            // A relative original only resolves from the sandbox, so the working directory changes
            // for one lookup and goes back before the next copy is resolved.
            setWorkingDirectory(m_sandbox.path());
            const QString source = QUrlUtils::toString(QUrlUtils::fromString(original[i]));
            setWorkingDirectory(extracted);
            QCOMPARE(ZipFixture::readFile(copy), ZipFixture::readFile(source));
        }

        // Nothing after the end record: libarchive pads to its block size unless told otherwise.
        const QByteArray bundleBytes = ZipFixture::readFile(bundle);
        // An end record without a comment has 22 bytes, so its signature has to stand exactly that
        // far from the end.
        QCOMPARE(bundleBytes.lastIndexOf("PK\x05\x06"), bundleBytes.size() - 22);

        // Another ZIP tool reads it too.
        if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
            QProcess unzip;
            unzip.start("unzip", {"-t", bundle});
            QVERIFY(unzip.waitForFinished(60000));
            QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());
        }
    }

    void namesAreUtf8WhateverTheLocale()
    {
        const QString path = out("Müsik été.png");
        QVERIFY(ZipFixture::writeFile(path, "png"));
        const QString bundle = out("names.orbundle");
        // Copied into a string because the next setlocale() call may overwrite the text that the
        // pointer refers to.
        const std::string previous = setlocale(LC_ALL, nullptr);
        setlocale(LC_ALL, "C");
        // The result is kept and checked after the locale is restored. A failing check returns at
        // once and would leave the "C" locale on for the tests that follow.
        const bool packed = pack(bundle, makeSession({{path}}));
        setlocale(LC_ALL, previous.c_str());
        QVERIFY(packed);
        const auto entries = ZipFixture::read(bundle);
        QVERIFY(entries);
        QCOMPARE(namesOf(*entries), (QStringList{"Session.orlamo", "Müsik été.png"}));
        QVERIFY(entries->first().data.contains("\"url\": \"Müsik été.png\""));
        // Without the UTF-8 flag other tools read the name in an old DOS code page.
        const QMap<QByteArray, quint16> flags = centralDirectoryFlags(ZipFixture::readFile(bundle));
        // The map sorts its keys, so this is not the archive order. Only the media name's flag is
        // checked below; the session's name is ASCII and reads the same either way.
        QCOMPARE(flags.keys(), (QList<QByteArray>{"Müsik été.png", "Session.orlamo"}));
        QVERIFY(flags.value("Müsik été.png") & Utf8NameFlag);
    }

    void uniqueNames_data()
    {
        // Each row lists paths in the order they are named; the result for one depends on those
        // before it.
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("three of a name") << QStringList{"/a/clip.mp4", "/b/clip.mp4", "/c/clip.mp4"}
                                         << QStringList{"clip.mp4", "clip (1).mp4", "clip (2).mp4"};
        // The counter goes before the first dot, not the last, so ".part1.mkv" stays together.
        QTest::newRow("counter before the first dot") << QStringList{"/a/movie.part1.mkv", "/b/movie.part1.mkv"}
                                                      << QStringList{"movie.part1.mkv", "movie (1).part1.mkv"};
        QTest::newRow("no suffix") << QStringList{"/a/README", "/b/README"} << QStringList{"README", "README (1)"};
        // The part before the first dot is empty here, so the new name starts with the counter's
        // space.
        QTest::newRow("only a suffix") << QStringList{"/a/.hidden", "/b/.hidden"}
                                       << QStringList{".hidden", " (1).hidden"};
        // Extracted on a case-insensitive file system these would overwrite each other.
        QTest::newRow("letter case") << QStringList{"/a/Clip.mp4", "/b/clip.mp4", "/c/CLIP.MP4"}
                                     << QStringList{"Clip.mp4", "clip (1).mp4", "CLIP (2).MP4"};
        QTest::newRow("letter case beyond ASCII") << QStringList{"/a/Ärger.png", "/b/ärger.png"}
                                                  << QStringList{"Ärger.png", "ärger (1).png"};
        // The second clip.mp4 would become "clip (1).mp4", which the first path already holds, so
        // the count moves on to 2.
        QTest::newRow("counted name already taken")
            << QStringList{"/a/clip (1).mp4", "/b/clip.mp4", "/c/clip.mp4"}
            << QStringList{"clip (1).mp4", "clip.mp4", "clip (2).mp4"};
        // %25 is the URL form of a percent sign, and the stored name has to be the decoded one.
        QTest::newRow("decoded") << QStringList{"/a/100%25 fun.jpg"} << QStringList{"100% fun.jpg"};
    }

    void uniqueNames()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, names);
        QSet<QString> usedFolded;
        QStringList given;
        for (const QString& path : paths) {
            // The prefix is joined as text so that %25 stays an escape; QUrl::fromLocalFile()
            // would take its percent sign literally.
            const QString name = ArchivePacker::findUniqueFileName(QUrl("file://" + path), usedFolded);
            // The set holds case-folded names. In the row "letter case" it holds "clip.mp4" and
            // "clip (1).mp4" when CLIP.MP4 comes, so both that name and "CLIP (1).MP4" are taken
            // and it becomes "CLIP (2).MP4".
            usedFolded.insert(name.toCaseFolded());
            given << name;
        }
        QCOMPARE(given, names);
    }

    void storedNamesNeverCollide()
    {
        QVERIFY(QDir().mkpath(out("a")));
        QVERIFY(QDir().mkpath(out("b")));
        QVERIFY(ZipFixture::writeFile(out("a/Clip.mp4"), "upper"));
        QVERIFY(ZipFixture::writeFile(out("b/clip.mp4"), "lower"));
        // Differs from the bundle's own Session.orlamo only by case. The session's name has to
        // count as taken before any media is named, or extracting could overwrite one with the
        // other.
        QVERIFY(ZipFixture::writeFile(out("a/session.orlamo"), "not the bundle's session"));
        const QString bundle = out("case.orbundle");
        QVERIFY(pack(bundle, makeSession({{out("a/Clip.mp4"), out("b/clip.mp4"), out("a/session.orlamo")}})));
        const auto entries = ZipFixture::read(bundle);
        QVERIFY(entries);
        QCOMPARE(namesOf(*entries), (QStringList{"Session.orlamo", "Clip.mp4", "session (1).orlamo", "clip (1).mp4"}));
        // The three contents differ, so a right name on the wrong data would show.
        QCOMPARE(entries->at(1).data, QByteArray("upper"));
        QCOMPARE(entries->at(2).data, QByteArray("not the bundle's session"));
        QCOMPARE(entries->at(3).data, QByteArray("lower"));
    }

    void progressSequences_data()
    {
        // One file is made for each size; the single value -1 stands for a session with no players
        // at all, as opposed to an empty playlist.
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<QList<qint64>>("steps"); // media bytes done after the session, report by report
        QTest::newRow("no players") << QList<qint64>{-1} << QList<qint64>{0};
        QTest::newRow("empty playlist") << QList<qint64>{} << QList<qint64>{0};
        QTest::newRow("small file") << QList<qint64>{1000} << QList<qint64>{0, 1000};
        // A file is reported once per full buffer and once for the rest. An empty file adds no
        // report, and a new file starts a new chunk: 3 bytes are reported alone and not joined
        // with the next file's data.
        constexpr qint64 buffer = ArchivePacker::CopyBufferSize;
        QTest::newRow("exactly one buffer") << QList<qint64>{buffer} << QList<qint64>{0, buffer};
        QTest::newRow("buffer and a half, empty file")
            << QList<qint64>{buffer + buffer / 2, 0} << QList<qint64>{0, buffer, buffer + buffer / 2};
        QTest::newRow("two files") << QList<qint64>{3, 2 * buffer + buffer / 8}
                                   << QList<qint64>{0, 3, 3 + buffer, 3 + 2 * buffer, 3 + 2 * buffer + buffer / 8};
    }

    void progressSequences()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(QList<qint64>, steps);
        QStringList playlist;
        for (int i = 0; i < sizes.size(); ++i) {
            if (sizes[i] < 0) {
                continue;
            }
            // The number in the name keeps the URL order, in which the packer works, equal to the
            // order of the sizes.
            const QString path = out(QString("file%1.mp4").arg(i));
            QVERIFY(ZipFixture::writeFile(path, QByteArray(sizes[i], 'x')));
            playlist << path;
        }
        const Session session = sizes == QList<qint64>{-1} ? makeSession({}) : makeSession({playlist});
        const QString bundle = out("progress.orbundle");
        Progress reports;
        QVERIFY(pack(bundle, session, &reports));

        const auto entries = ZipFixture::read(bundle);
        QVERIFY(entries);
        // Read from the finished bundle, because the packed JSON holds the rewritten names and so
        // has another length than the session given.
        const qint64 json = entries->first().data.size();
        const qint64 total = json + steps.last();
        // For a file of 1000 bytes and a session of J bytes the reports are 0, J and J + 1000,
        // each with the total J + 1000.
        Progress expected{{0, total}};
        for (const qint64 step : steps) {
            expected.append({json + step, total});
        }
        QCOMPARE(reports, expected);
    }

    void stopAtChosenReport_data()
    {
        // Report 0 comes before any data and report 1 after the session; later ones fall within
        // the media.
        QTest::addColumn<int>("stopAt"); // -1: before pack
        QTest::addColumn<bool>("targetExists");
        for (const bool exists : {false, true}) {
            const char* suffix = exists ? ", target kept" : "";
            QTest::addRow("before pack%s", suffix) << -1 << exists;
            QTest::addRow("at the first report%s", suffix) << 0 << exists;
            QTest::addRow("after the session%s", suffix) << 1 << exists;
            QTest::addRow("during the media%s", suffix) << 2 << exists;
            QTest::addRow("at the last chunk%s", suffix) << 4 << exists;
        }
    }

    void stopAtChosenReport()
    {
        QFETCH(int, stopAt);
        QFETCH(bool, targetExists);
        QVERIFY(QDir().mkpath(out("media")));
        // Stopping at report 4 needs at least five reports. With a much larger
        // ArchivePacker::CopyBufferSize there would be fewer, and the pack would finish instead of
        // stopping.
        QVERIFY(ZipFixture::writeFile(out("media/big.mp4"), QByteArray(20 * MiB, 'x')));
        QVERIFY(ZipFixture::writeFile(out("media/after.mp4"), "after"));
        const QString bundle = out("stopped.orbundle");
        if (targetExists) {
            QVERIFY(ZipFixture::writeFile(bundle, "precious"));
        }
        const Session session = makeSession({{out("media/big.mp4"), out("media/after.mp4")}});

        Progress reports;
        std::stop_source stopSource;
        if (stopAt < 0) {
            stopSource.request_stop();
        }
        ArchivePacker packer(QUrl::fromLocalFile(bundle));
        packer.setProgressCallback([&](qint64 done, qint64 total) {
            reports.append({done, total});
            // The report was appended just before, so the size minus one is its index.
            if (reports.size() - 1 == stopAt) {
                stopSource.request_stop();
            }
        });
        // A stop is a false result and not an exception. For -1 there must be no reports at all,
        // not even the one at zero bytes.
        QVERIFY(!packer.pack(session, stopSource.get_token()));

        // Nothing is reported after the stop, and nothing is left but what was there.
        QCOMPARE(reports.size(), stopAt + 1);
        QCOMPARE(listing(out()), (targetExists ? QStringList{"media", "stopped.orbundle"} : QStringList{"media"}));
        if (targetExists) {
            QCOMPARE(ZipFixture::readFile(bundle), QByteArray("precious"));
        }
    }

    void failedPackKeepsTarget_data()
    {
        QTest::addColumn<QString>("special"); // what stands at the media path
        QTest::addColumn<QString>("reason");
        // The reasons are part of the message compared below. A missing file gives the system's
        // own text, while anything other than a regular file gives the packer's.
        QTest::newRow("missing file") << "missing" << "No such file or directory";
        QTest::newRow("FIFO") << "fifo" << "Not a regular file";
        QTest::newRow("folder") << "folder" << "Not a regular file";
    }

    void failedPackKeepsTarget()
    {
        QFETCH(QString, special);
        QFETCH(QString, reason);
        QVERIFY(QDir().mkpath(out("media")));
        QVERIFY(ZipFixture::writeFile(out("media/good.mp4"), QByteArray(3 * MiB, 'g')));
        const QString bad = out("media/bad.mp4");
        if (special == "fifo") {
            // Opening or reading a FIFO can wait for a writer, and none ever comes here, so a
            // packer that did not look at the file type first could hang.
            QCOMPARE(mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
        } else if (special == "folder") {
            QVERIFY(QDir().mkpath(bad));
        }
        const QString bundle = out("failed.orbundle");
        QVERIFY(ZipFixture::writeFile(bundle, "precious"));

        Progress reports;
        try {
            // The bad file comes before the good one in URL order.
            pack(bundle, makeSession({{out("media/good.mp4"), bad}}), &reports);
            QFAIL("no exception");
        } catch (const PackingError& error) {
            // The whole message is compared: the media file at fault, then the bundle in its
            // friendly form, then the reason.
            QCOMPARE(QString::fromUtf8(error.what()),
                     "Error while packing \"" + bad + "\" into \"" + QUrlUtils::toFriendlyString(QUrl::fromLocalFile(bundle))
                         + "\" - " + reason);
        }
        QCOMPARE(ZipFixture::readFile(bundle), QByteArray("precious"));
        QCOMPARE(listing(out()), (QStringList{"failed.orbundle", "media"}));
        // Report 1 comes when the session is written, so its first number is the JSON's size. The
        // total has to be that plus the 3 MiB of the good file. The other rows are left out,
        // because a folder's reported size depends on the file system.
        if (special == "missing") {
            // The rewrite counted the file it could not find as nothing.
            QCOMPARE(reports.first().second, reports.at(1).first + 3 * MiB);
        }
    }

    void targetFolderMissing()
    {
        const QString bundle = out("no such folder/x.orbundle");
        try {
            pack(bundle, makeSession({}));
            QFAIL("no exception");
        } catch (const FileOpenError& error) {
            // Only the start is compared; the system's reason after the dash is left open.
            QVERIFY2(QString::fromUtf8(error.what()).startsWith("Cannot open file \"" + bundle + "\" - "), error.what());
        }
        // The packer must not create the missing folder on its way to failing.
        QVERIFY(!QFileInfo::exists(out("no such folder")));
    }

    void fullDiskKeepsTarget_data()
    {
        QTest::addColumn<qint64>("mediaSize");
        // Found when the writer is asked to finish, or while the chunks still come.
        QTest::newRow("one chunk") << 6 * MiB;
        // Filling the disk depends on the media being stored as they are: 40 MiB of one repeated
        // letter would deflate to far less than the free space.
        QTest::newRow("many chunks") << 40 * MiB;
    }

    void fullDiskKeepsTarget()
    {
        QFETCH(qint64, mediaSize);
        // A small file system of its own; only where this process may mount one.
        const QString mountPoint = out("small-disk");
        QVERIFY(QDir().mkpath(mountPoint));
        // Mounting usually needs root, so elsewhere the row is skipped and not failed.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", "tmpfs", mountPoint}) != 0) {
            QSKIP("cannot mount a small file system here");
        }
        // Unmounts on every way out, including a failed check, so that init() can clear the output
        // folder for the next row.
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mountPoint}); });
        const QString bundle = mountPoint + "/full.orbundle";
        // The old bundle takes 1 MiB of the 4, which leaves less than 3 MiB for the new one beside
        // it. The media lie outside this small disk.
        QVERIFY(ZipFixture::writeFile(bundle, QByteArray(MiB, 'p')));
        QVERIFY(QDir().mkpath(out("media")));
        QVERIFY(ZipFixture::writeFile(out("media/big.mp4"), QByteArray(mediaSize, 'x')));

        try {
            pack(bundle, makeSession({{out("media/big.mp4")}}));
            QFAIL("no exception");
        } catch (const PackingError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).endsWith(" - No space left on device"), error.what());
        }
        // The old bundle must survive whole, so the new one cannot have been written over it, and
        // the listing shows that the unfinished file is gone as well.
        QCOMPARE(ZipFixture::readFile(bundle), QByteArray(MiB, 'p'));
        QCOMPARE(listing(mountPoint), QStringList{"full.orbundle"});
    }
};

ORLAMO_TEST_MAIN(TestArchivePacker)
#include "tst_ArchivePacker.moc"
