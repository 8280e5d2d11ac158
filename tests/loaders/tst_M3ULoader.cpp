/*
 * Checks how M3U playlists are read: parsing, text encoding, unreadable files and registration
 * with the file discriminator. Most tests write a playlist into a shared temporary folder, load it
 * and compare each entry as one line of text, so a table row can state the whole result. Warnings
 * are captured from the log and compared as well, because a malformed line is skipped and reported
 * without stopping the load. The folder is created in initTestCase.
 */
#include "exception/FileOpenError.h"
#include "loaders/EntryDescription.h"
#include "loaders/FileDiscriminator.h"
#include "loaders/LoaderTestFiles.h"
#include "loaders/M3ULoader.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using orlamo::FileDiscriminator;
using orlamo::M3ULoader;
using orlamo::PlaylistFileContents;
using orlamo::exception::FileOpenError;
using orlamo::test::LogCapture;

namespace
{

const QString category = QStringLiteral("orlamo.loaders.M3ULoader");

// Picks out this loader's warnings in the order they were logged. Comparing the full list means
// that an unexpected warning fails a test just as a missing one does.
QStringList warningsOf(const LogCapture& log)
{
    QStringList result;
    for (const LogCapture::Entry& entry : log.entries()) {
        if (entry.type == QtWarningMsg && entry.category == category) {
            result.append(entry.message);
        }
    }
    return result;
}

} // namespace

class TestM3ULoader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FileDiscriminator m_discriminator;

    QString listsDir() const
    {
        return m_dir.filePath(QStringLiteral("lists"));
    }

    // Gives the same text form as the loader's entries: cleaned path, file URL, toString().
    QString fileUrl(const QString& relative) const
    {
        return QUrl::fromLocalFile(QDir::cleanPath(listsDir() + u'/' + relative)).toString();
    }

    // Replaces {D} with the playlist folder's file URL.
    QStringList expand(QStringList texts) const
    {
        for (QString& text : texts) {
            // toString() leaves blanks readable, so an expected "{D}/my clip.mp4" can be written
            // without percent encoding.
            text.replace(QStringLiteral("{D}"), QUrl::fromLocalFile(listsDir()).toString());
        }
        return texts;
    }

    // Writes the bytes as a playlist, loads it by its full path with a new loader and returns one
    // description for each entry.
    QStringList load(const QString& name, const QByteArray& bytes, QObject& owner)
    {
        const QString path = listsDir() + u'/' + name;
        if (!orlamo::test::writeFile(path, bytes)) {
            // QVERIFY cannot be used in a function that returns a value, so the failure is
            // returned as a text that matches no expected entry.
            return {QStringLiteral("cannot write fixture")};
        }
        const M3ULoader loader(m_discriminator);
        PlaylistFileContents contents = loader.loadFile(path);
        return orlamo::test::describeAndAdopt(contents.entries(), owner);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir().mkpath(listsDir());
        orlamo::test::enableLoaderDebugOutput();
    }

    // An expected entry reads URL, display name, length in milliseconds and title, with "-" for a
    // value that is not set. For "#EXTINF:123,My Title" the length is 123 * 1000 = 123000, and the
    // title also serves as the display name.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("playlist");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("warnings");

        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList();
        QTest::newRow("header only") << QByteArray("#EXTM3U\n") << QStringList() << QStringList();
        QTest::newRow("plain list") << QByteArray("a.mp4\nb.webm\n")
                                    << QStringList{"{D}/a.mp4|a|-|-", "{D}/b.webm|b|-|-"} << QStringList();
        QTest::newRow("title and length") << QByteArray("#EXTM3U\n#EXTINF:123,My Title\nclip.mp4\n")
                                          << QStringList{"{D}/clip.mp4|My Title|123000|My Title"} << QStringList();
        QTest::newRow("directive case ignored") << QByteArray("#extinf:5,x\nclip.mp4")
                                                << QStringList{"{D}/clip.mp4|x|5000|x"} << QStringList();
        // The blank makes the line a plain comment: the info is not used, and no warning is given.
        QTest::newRow("blank after hash is a comment") << QByteArray("# EXTINF:5,x\nclip.mp4")
                                                       << QStringList{"{D}/clip.mp4|clip|-|-"} << QStringList();
        QTest::newRow("other directives ignored") << QByteArray("#EXTM3U\n#EXTVLCOPT:x=1\n#PLAYLIST:Mine\nclip.mp4")
                                                  << QStringList{"{D}/clip.mp4|clip|-|-"} << QStringList();
        // A negative length rejects the whole line, so the title "Live" is lost too and the name
        // falls back to the file name.
        QTest::newRow("negative length")
            << QByteArray("#EXTINF:-1,Live\nclip.mp4") << QStringList{"{D}/clip.mp4|clip|-|-"}
            << QStringList{"Malformed track info line in playlist, skipping: \"EXTINF:-1,Live\""};
        QTest::newRow("no comma") << QByteArray("#EXTINF:5\nclip.mp4") << QStringList{"{D}/clip.mp4|clip|-|-"}
                                  << QStringList{"Malformed track info line in playlist, skipping: \"EXTINF:5\""};
        // The two bytes are the UTF-8 form of U+0663, a digit in the Unicode sense. Only ASCII
        // digits count as a length, so the line is malformed.
        QTest::newRow("non-ASCII digits are no length")
            << QByteArray("#EXTINF:\xd9\xa3,Three\nclip.mp4") << QStringList{"{D}/clip.mp4|clip|-|-"}
            << QStringList{QStringLiteral("Malformed track info line in playlist, skipping: \"EXTINF:\u0663,Three\"")};
        // The part after the point is cut off before the conversion: 12.5 becomes 12 and then
        // 12000.
        QTest::newRow("fraction dropped") << QByteArray("#EXTINF:12.5,Clip\nclip.mp4")
                                          << QStringList{"{D}/clip.mp4|Clip|12000|Clip"} << QStringList();
        // The first comma ends the length and attributes; later commas belong to the title.
        QTest::newRow("attributes, comma in title") << QByteArray("#EXTINF:10 tvg-id=a,News, late\nclip.mp4")
                                                    << QStringList{"{D}/clip.mp4|News, late|10000|News, late"} << QStringList();
        QTest::newRow("blank after comma kept") << QByteArray("#EXTINF:10, Spaced\nclip.mp4")
                                                << QStringList{"{D}/clip.mp4| Spaced|10000| Spaced"} << QStringList();
        // With an empty title the length still counts. The name is the file name without its last
        // suffix only, so "holiday.final.mp4" gives "holiday.final".
        QTest::newRow("empty title") << QByteArray("#EXTINF:10,\nholiday.final.mp4")
                                     << QStringList{"{D}/holiday.final.mp4|holiday.final|10000|-"} << QStringList();
        // 2147483647 seconds still fit a signed 32-bit integer, but 2147483647000 milliseconds do
        // not, so the length has to be held in a wider type.
        QTest::newRow("largest length") << QByteArray("#EXTINF:2147483647,Max\nclip.mp4")
                                        << QStringList{"{D}/clip.mp4|Max|2147483647000|Max"} << QStringList();
        // The line is well formed and only its number is too large, so just the length is dropped
        // and the title stays. The warning differs from that for a malformed line.
        QTest::newRow("length too large") << QByteArray("#EXTINF:99999999999,Too long\nclip.mp4")
                                          << QStringList{"{D}/clip.mp4|Too long|-|Too long"}
                                          << QStringList{"Malformed track length in playlist: \"99999999999\""};
        // Each info line overwrites only the values it really sets. After "5,First" and "7," the
        // length is 7 and the title is still First; after "5,One" and the oversized length with
        // "Two" the length stays 5 and the title is Two.
        QTest::newRow("second info wins where it sets")
            << QByteArray("#EXTINF:5,First\n#EXTINF:7,\nclip.mp4\n#EXTINF:5,One\n#EXTINF:99999999999,Two\nnext.mp4")
            << QStringList{"{D}/clip.mp4|First|7000|First", "{D}/next.mp4|Two|5000|Two"}
            << QStringList{"Malformed track length in playlist: \"99999999999\""};
        // Using the pending info clears it, so b.mp4 gets neither length nor title.
        QTest::newRow("info applies to the next entry only")
            << QByteArray("#EXTINF:5,Five\na.mp4\nb.mp4") << QStringList{"{D}/a.mp4|Five|5000|Five", "{D}/b.mp4|b|-|-"}
            << QStringList();
        // Info still pending at the end of the file is dropped without a warning.
        QTest::newRow("trailing info makes no entry") << QByteArray("a.mp4\n#EXTINF:5,Orphan\n")
                                                      << QStringList{"{D}/a.mp4|a|-|-"} << QStringList();
        QTest::newRow("rejected info leaves no title")
            << QByteArray("#EXTINF:-1,Live\n#EXTINF:bad\nclip.mp4") << QStringList{"{D}/clip.mp4|clip|-|-"}
            << QStringList{"Malformed track info line in playlist, skipping: \"EXTINF:-1,Live\"",
                           "Malformed track info line in playlist, skipping: \"EXTINF:bad\""};
        // "//[x]" has no valid host and makes no entry, so the info waits for the next location
        // that does.
        QTest::newRow("bad location keeps pending info")
            << QByteArray("#EXTINF:3,Kept\n//[x]\nclip.mp4") << QStringList{"{D}/clip.mp4|Kept|3000|Kept"}
            << QStringList{"Malformed track url in playlist, skipping: \"//[x]\""};
        // Relative paths follow the playlist's folder, absolute paths become file URLs, and texts
        // with a scheme stay as they are. Blanks around a location are trimmed, while those inside
        // a name are kept.
        QTest::newRow("locations") << QByteArray("sub/a.mp4\n/abs/b.mp4\nhttps://example.com/c.mp4\n../d.mp4\n"
                                                 "  \t spaced.mp4  \nmy clip.mp4\nfile:///x/e.png\n")
                                   << QStringList{"{D}/sub/a.mp4|a|-|-",
                                                  "file:///abs/b.mp4|b|-|-",
                                                  "https://example.com/c.mp4|c|-|-",
                                                  QUrl::fromLocalFile(QDir::cleanPath(listsDir() + "/..") + "/d.mp4").toString() + "|d|-|-",
                                                  "{D}/spaced.mp4|spaced|-|-",
                                                  "{D}/my clip.mp4|my clip|-|-",
                                                  "file:///x/e.png|e|-|-"}
                                   << QStringList();
        // Type and existence are not checked here: a nested playlist, a text file and a missing
        // file each become an ordinary entry.
        QTest::newRow("locations are not classified")
            << QByteArray("other.m3u\nnotes.txt\nmissing.webm\nfolder\n")
            << QStringList{"{D}/other.m3u|other|-|-", "{D}/notes.txt|notes|-|-", "{D}/missing.webm|missing|-|-", "{D}/folder|folder|-|-"}
            << QStringList();
        // The carriage return must not end up in a title or a location, and a line holding nothing
        // else makes no entry.
        QTest::newRow("CRLF line ends") << QByteArray("#EXTM3U\r\n#EXTINF:4,Crlf\r\nclip.mp4\r\n\r\nnext.mp4\r\n")
                                        << QStringList{"{D}/clip.mp4|Crlf|4000|Crlf", "{D}/next.mp4|next|-|-"} << QStringList();
        // The display name loses the suffix while the title is kept as written, so the two differ
        // here.
        QTest::newRow("title equal to file name") << QByteArray("#EXTINF:1,clip.mp4\nclip.mp4")
                                                  << QStringList{"{D}/clip.mp4|clip|1000|clip.mp4"} << QStringList();
    }

    void parse()
    {
        QFETCH(QByteArray, playlist);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, warnings);
        QObject owner;
        // Has to exist before the load, or the warnings would be missed.
        LogCapture log;
        QCOMPARE(load(QStringLiteral("list.m3u8"), playlist, owner), expand(entries));
        QCOMPARE(warningsOf(log), warnings);
    }

    void contentsRecord()
    {
        QVERIFY(orlamo::test::writeFile(listsDir() + QStringLiteral("/record.m3u8"), "a.mp4\n"));
        QTemporaryDir base;
        // QFile::copy needs the target folder to exist.
        QDir(base.path()).mkpath(QStringLiteral("lists"));
        QVERIFY(QFile::copy(listsDir() + QStringLiteral("/record.m3u8"), base.filePath(QStringLiteral("lists/record.m3u8"))));
        // With a base directory given, loadFile resolves a relative playlist path against it.
        const M3ULoader loader(m_discriminator, base.path());
        LogCapture log;
        PlaylistFileContents contents = loader.loadFile(QStringLiteral("lists/record.m3u8"));
        QObject owner;
        // Relative locations follow the playlist's own folder, not the base directory.
        QCOMPARE(orlamo::test::describeAndAdopt(contents.entries(), owner),
                 QStringList{QUrl::fromLocalFile(base.filePath(QStringLiteral("lists/a.mp4"))).toString() + "|a|-|-"});
        // The record holds the full resolved path, not the relative one passed in.
        QCOMPARE(contents.path(), base.path() + QStringLiteral("/lists/record.m3u8"));
        // An M3U file like this one supplies no name or metadata for the playlist as a whole, so
        // both stay empty.
        QVERIFY(contents.displayName().isEmpty());
        QVERIFY(contents.metadata().isEmpty());
        QVERIFY(log.contains(QtDebugMsg, category, QStringLiteral("Parsing M3U Playlist: \"%1\"").arg(contents.path())));
        QVERIFY(log.contains(QtDebugMsg, category, QStringLiteral("Parsed 1 total playlist entries")));
        bool processed = false;
        // The rest of this message depends on the entry, so only its beginning is compared.
        for (const QString& message : log.messages()) {
            processed = processed || message.startsWith(QStringLiteral("Processed playlist entry "));
        }
        QVERIFY(processed);

        // Against the current directory when not relative to the base directory.
        QVERIFY_THROWS_EXCEPTION(FileOpenError, loader.loadFile(QStringLiteral("lists/record.m3u8"), false));
    }

    // Entries leave the loader complete and live: derived texts agree with the values and
    // changes are signalled.
    void entriesAreLive()
    {
        QVERIFY(orlamo::test::writeFile(listsDir() + QStringLiteral("/live.m3u8"), "#EXTINF:61,Live one\nclip one.mp4\nplain.webm\n"));
        const M3ULoader loader(m_discriminator);
        PlaylistFileContents contents = loader.loadFile(listsDir() + QStringLiteral("/live.m3u8"));
        QObject owner;
        // The returned texts are not needed here; the call is made for its other effect, giving
        // the entries to the owner.
        orlamo::test::describeAndAdopt(contents.entries(), owner);
        QCOMPARE(contents.entries().size(), 2);
        orlamo::state::PlaylistEntry& first = *contents.entries().at(0);
        // Signals left blocked after loading would hide later changes from listeners.
        QVERIFY(!first.signalsBlocked());
        QCOMPARE(first.path(), listsDir() + QStringLiteral("/clip one.mp4"));
        // 61 seconds are one minute and one second.
        QCOMPARE(first.time(), QStringLiteral("00:01:01"));
        QVERIFY(first.json().contains(QStringLiteral("\"displayName\": \"Live one\"")));
        // plain.webm has no info line, so its length is unknown and is not shown as zero.
        QCOMPARE(contents.entries().at(1)->time(), QStringLiteral("-"));

        // Watches from here on, so that exactly one signal must come from the single change below.
        QSignalSpy jsonChanged(&first, &orlamo::state::PlaylistEntry::jsonChanged);
        first.setTrackNumber(4);
        QCOMPARE(jsonChanged.size(), 1);
        QVERIFY(first.json().contains(QStringLiteral("\"trackNumber\": 4")));
    }

    void encodings_data()
    {
        const QString title = QStringLiteral("Grüße 世界");
        // The title is encoded explicitly, so the fixture bytes do not depend on the system
        // encoding.
        const QByteArray body = QByteArrayLiteral("#EXTINF:1,") + title.toUtf8() + QByteArrayLiteral("\nclip.mp4\n");
        const QString decodedTitle = title;
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expectedTitle");
        QTest::newRow("m3u8 is UTF-8") << QStringLiteral("utf8.m3u8") << body << decodedTitle;
        QTest::newRow("upper-case M3U8 is UTF-8") << QStringLiteral("UPPER.M3U8") << body << decodedTitle;
        // The BOM must be removed before parsing: left in, it would stand before the "#" of the
        // first line, which would then not be read as track info.
        QTest::newRow("m3u8 with UTF-8 BOM") << QStringLiteral("bom.m3u8") << QByteArray("\xef\xbb\xbf") + body << decodedTitle;
        QTest::newRow("m3u with UTF-8 BOM") << QStringLiteral("bom.m3u") << QByteArray("\xef\xbb\xbf") + body << decodedTitle;
        // The encoder puts the BOM before the first text it encodes. The bytes are not UTF-8, so
        // the BOM has to win over the .m3u8 suffix.
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QTest::newRow("m3u8 with UTF-16LE BOM") << QStringLiteral("utf16.m3u8") << QByteArray(utf16.encode(QString::fromUtf8(body)))
                                                << decodedTitle;
        // The byte e9 is "é" in Latin-1, but it is not valid UTF-8 on its own.
        const QByteArray latin1 = QByteArrayLiteral("#EXTINF:1,Caf\xe9\nclip.mp4\n");
        // On Linux the system encoding is UTF-8, so the stray byte becomes a replacement character.
        const QString systemTitle = QString::fromLocal8Bit("Caf\xe9");
        QTest::newRow("m3u without BOM in the system encoding") << QStringLiteral("system.m3u") << latin1 << systemTitle;
        // As with M3U8, the case of the suffix does not change the choice of encoding.
        QTest::newRow("M3U upper case in the system encoding") << QStringLiteral("SYSTEM.M3U") << latin1 << systemTitle;
    }

    void encodings()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expectedTitle);
        QObject owner;
        const QStringList entries = load(name, bytes, owner);
        QCOMPARE(entries, QStringList{fileUrl(QStringLiteral("clip.mp4")) + u'|' + expectedTitle + QStringLiteral("|1000|") + expectedTitle});
    }

    // The reason is the last part of the exception text. A folder and a FIFO share one reason,
    // since both exist but are no regular files.
    void unreadablePlaylists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("missing.m3u8") << QStringLiteral("No such file or directory");
        QTest::newRow("folder") << QStringLiteral("folder.m3u8") << QStringLiteral("Not a regular file");
        QTest::newRow("FIFO") << QStringLiteral("fifo.m3u8") << QStringLiteral("Not a regular file");
        QTest::newRow("symlink loop") << QStringLiteral("loop.m3u") << QStringLiteral("Too many levels of symbolic links");
    }

    // Nothing but a regular file is read, so a FIFO or a device can never block the loader.
    void unreadablePlaylists()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString path = listsDir() + u'/' + name;
        // The start of the name picks the fixture; "missing" fits no branch, so nothing is created
        // at its path.
        if (name.startsWith(QStringLiteral("folder"))) {
            QDir().mkpath(path);
        } else if (name.startsWith(QStringLiteral("fifo"))) {
            QVERIFY(orlamo::test::makeFifo(path));
        } else if (name.startsWith(QStringLiteral("loop"))) {
            // The link points to itself, so resolving it never reaches a file and the system gives
            // up with an error.
            QVERIFY(QFile::link(path, path));
        }
        const M3ULoader loader(m_discriminator);
        // The exception is caught by hand because its exact text is compared, not only its type.
        try {
            loader.loadFile(path);
            QFAIL("no exception");
        } catch (const FileOpenError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Cannot open file \"%1\" - %2").arg(path, reason));
        }
    }

    void registersForBothTypes()
    {
        QCOMPARE(M3ULoader::M3UMimeTypes,
                 (QList<QString>{QStringLiteral("audio/x-mpegurl"), QStringLiteral("application/vnd.apple.mpegurl")}));
        // A fresh discriminator holds no registrations from other loaders, so the pointers below
        // can only come from this one.
        FileDiscriminator discriminator;
        const M3ULoader loader(discriminator);
        // As in the test of the whole set, an empty .m3u and a .m3u8 with a header stand for the
        // two MIME types.
        QVERIFY(orlamo::test::writeFile(listsDir() + QStringLiteral("/reg.m3u"), ""));
        QVERIFY(orlamo::test::writeFile(listsDir() + QStringLiteral("/reg.m3u8"), "#EXTM3U\na.mp4\n"));
        QCOMPARE(discriminator.getPlaylistLoaderForFile(QUrl::fromLocalFile(listsDir() + QStringLiteral("/reg.m3u"))), &loader);
        QCOMPARE(discriminator.getPlaylistLoaderForFile(QUrl::fromLocalFile(listsDir() + QStringLiteral("/reg.m3u8"))), &loader);
    }
};

ORLAMO_TEST_MAIN(TestM3ULoader)
#include "tst_M3ULoader.moc"
