/*
 * Checks how a file is sorted into a load type by its MIME type and what that means for the
 * playlist entries made from it. The fixture files are written once into a temporary directory,
 * and most tests build their own discriminator, ask it about one of them and compare both the
 * answer and the captured log messages. Playlist files yield entries only when a loader has been
 * set up for that discriminator, which constructing an M3ULoader on it does. The same questions
 * are also asked inside a batch and after a look ahead, which may change the route but not the
 * answers or the messages. Custom mapping files cover the rules for keys and types, and the errors
 * raised when the mapping cannot be used.
 */
#include "core/Orlamo.h"
#include "exception/FileOpenError.h"
#include "loaders/EntryDescription.h"
#include "loaders/EntryLoadType.h"
#include "loaders/FileDiscriminator.h"
#include "loaders/LoaderTestFiles.h"
#include "loaders/M3ULoader.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <optional>

using orlamo::EntryLoadType;
using orlamo::FileDiscriminator;
using orlamo::M3ULoader;
using orlamo::test::LogCapture;

// Lets the enumeration be used as a test data column. The macro has to stand outside any namespace
// and before the first use of the type in a column.
Q_DECLARE_METATYPE(EntryLoadType)

namespace
{

// Only messages logged under this category are compared, so output from other parts cannot upset
// the exact lists expected below.
const QString category = QStringLiteral("orlamo.loaders.FileDiscriminator");

// The discrimination's own messages, as "type: text".
QStringList messagesOf(const LogCapture& log)
{
    QStringList result;
    for (const LogCapture::Entry& entry : log.entries()) {
        // Debug messages are left out because they are switched on for the whole run and would
        // otherwise appear in each list.
        if (entry.category != category || entry.type == QtDebugMsg) {
            continue;
        }
        // Whatever is not a warning is labelled critical.
        result.append((entry.type == QtWarningMsg ? QStringLiteral("warning: ") : QStringLiteral("critical: ")) + entry.message);
    }
    return result;
}

QString debugUrl(const QUrl& url)
{
    return QStringLiteral("QUrl(\"%1\")").arg(url.toString());
}

} // namespace

class TestFileDiscriminator : public QObject
{
    Q_OBJECT

private:
    // The directory is removed together with the test object. Its files are shared, so a test that
    // needs other contents writes a file under a name of its own.
    QTemporaryDir m_dir;

    QString path(const QString& name) const
    {
        return m_dir.filePath(name);
    }

    QUrl url(const QString& name) const
    {
        return QUrl::fromLocalFile(path(name));
    }

    // The file is truncated on each write, so the rows of a table can reuse one name and each sees
    // only its own mapping.
    QString writeMapping(const QString& name, const QByteArray& json) const
    {
        const QString file = path(QStringLiteral("mappings/") + name);
        orlamo::test::writeFile(file, json);
        return file;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The debug lines have to be on before any test looks for the "MIME type of" message.
        orlamo::test::enableLoaderDebugOutput();
        // These files are empty, so nothing but the name can tell their type.
        for (const char* name : {"holiday.final.mp4", "a.mpg", "a.webm", "a.mkv", "a.mov", "a.gif", "a.png", "a.jpg",
                                 "a.webp", "notes.txt", "code.cpp"}) {
            QVERIFY(orlamo::test::writeFile(path(QString::fromLatin1(name)), ""));
        }
        // The two files named in the list do not exist in the directory: entries are made from the
        // text of the playlist alone. Only b.mp4 has an #EXTINF line, so the two entries differ in
        // title and length.
        QVERIFY(orlamo::test::writeFile(path(QStringLiteral("list.m3u8")), "#EXTM3U\n#EXTINF:2,Two\nb.mp4\na.mp4\n"));
        // The start of a PNG file, which the MIME database knows by its contents.
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
        // The same image bytes go under a video name, a name without a suffix, one with an unknown
        // suffix and one in upper case, which shows when the name decides and when the contents
        // do.
        for (const char* name : {"picture.mp4", "picture", "picture.unknownsuffix", "SHOUT.MP4"}) {
            QVERIFY(orlamo::test::writeFile(path(QString::fromLatin1(name)), png));
        }
        QVERIFY(orlamo::test::writeFile(path(QStringLiteral("list.m3u")), "c.webm\n"));
        // A folder whose name looks like a video, to check that being a folder outweighs the
        // suffix.
        QDir(m_dir.path()).mkpath(QStringLiteral("folder.mp4"));
        // Opening a FIFO for reading normally blocks until something writes to it, so a
        // discriminator that tried to read this one would hang the run.
        QVERIFY(orlamo::test::makeFifo(path(QStringLiteral("fifo.m3u8"))));
        // A symbolic link that points to itself; opening it fails with an error other than that
        // for a missing file.
        QVERIFY(QFile::link(path(QStringLiteral("loop.m3u8")), path(QStringLiteral("loop.m3u8"))));
    }

    void cleanup()
    {
        // Runs after each test function and each data row, because the working directory belongs
        // to a shared instance and would leak into the next test.
        orlamo::Orlamo::instance()->setWorkingDirectory(QDir::currentPath());
    }

    // The numbers are the values of the enumeration. Unsupported is already -1, so the lack of a
    // result needs another number, -2.
    void entryLoadTypeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected"); // -2 for none
        QTest::newRow("Direct") << QStringLiteral("Direct") << 1;
        QTest::newRow("direct") << QStringLiteral("direct") << 1;
        QTest::newRow("PLAYLIST") << QStringLiteral("PLAYLIST") << 2;
        QTest::newRow("unsupported") << QStringLiteral("unsupported") << -1;
        QTest::newRow("iNVALID") << QStringLiteral("iNVALID") << 0;
        QTest::newRow("plural") << QStringLiteral("playlists") << -2;
        QTest::newRow("prefix") << QStringLiteral("Direc") << -2;
        QTest::newRow("empty") << QString() << -2;
        // Case is ignored for ASCII letters only. A Unicode-aware comparison might take the dotted
        // capital İ for an i and accept this name.
        QTest::newRow("non-ASCII fold") << QStringLiteral("dİrect") << -2;
    }

    void entryLoadTypeNames()
    {
        QFETCH(QString, name);
        QFETCH(int, expected);
        // The string view points into this array, so the array has to stay alive during the call.
        const QByteArray utf8 = name.toUtf8();
        const auto found = orlamo::entryLoadTypeFromName(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        QCOMPARE(found ? static_cast<int>(*found) : -2, expected);
        if (found) {
            // Whatever the case of the input, the name given for the value has to lead back to the
            // same value.
            QCOMPARE(orlamo::entryLoadTypeFromName(orlamo::entryLoadTypeName(*found)), found);
        }
    }

    // Each file alone, inside a batch large enough for the name-pattern index, and in such a batch
    // after a look at the disk ahead of time: the same answers and messages on every road.
    void shippedMapping_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<EntryLoadType>("loadType");
        QTest::addColumn<QString>("mimeType");
        // 0 alone, 1 in a batch, 2 in a batch, looked at ahead and asked for alone, 3 the same but
        // asked for after the files before it, as a playlist asks
        QTest::addColumn<int>("road");
        // Each of the 21 files below is listed once for each road, which gives 84 rows. The road
        // is added to the tag, so that a failure shows which route it took.
        for (const int road : {0, 1, 2, 3}) {
            const auto row = [road](const char* tag, const char* name, EntryLoadType loadType, const char* mimeType) {
                static const char* const roads[] = {"", ", in a batch", ", looked at ahead", ", looked at ahead, in order"};
                QTest::addRow("%s%s", tag, roads[road])
                    << QString::fromUtf8(name) << loadType << QString::fromUtf8(mimeType) << road;
            };
            row("mp4", "holiday.final.mp4", EntryLoadType::Direct, "video/mp4");
            row("mpeg", "a.mpg", EntryLoadType::Direct, "video/mpeg");
            row("webm", "a.webm", EntryLoadType::Direct, "video/webm");
            row("matroska", "a.mkv", EntryLoadType::Direct, "video/x-matroska");
            row("quicktime", "a.mov", EntryLoadType::Direct, "video/quicktime");
            row("gif", "a.gif", EntryLoadType::Direct, "image/gif");
            row("png", "a.png", EntryLoadType::Direct, "image/png");
            row("jpeg", "a.jpg", EntryLoadType::Direct, "image/jpeg");
            row("webp", "a.webp", EntryLoadType::Direct, "image/webp");
            // An empty MIME type tells the test to skip the check of the debug message for this
            // row.
            row("m3u8", "list.m3u8", EntryLoadType::Playlist, "");
            row("m3u", "list.m3u", EntryLoadType::Playlist, "");
            row("text", "notes.txt", EntryLoadType::Unsupported, "text/plain");
            row("child of text", "code.cpp", EntryLoadType::Unsupported, "text/x-c++src");
            row("folder", "folder.mp4", EntryLoadType::Unsupported, "inode/directory");
            row("FIFO", "fifo.m3u8", EntryLoadType::Unsupported, "inode/fifo");
            row("device", "/dev/zero", EntryLoadType::Unsupported, "inode/chardevice");
            // A file that does not exist still gets a type from its suffix.
            row("missing file", "gone.mkv", EntryLoadType::Direct, "video/x-matroska");
            row("upper-case suffix", "SHOUT.MP4", EntryLoadType::Direct, "video/mp4");
            // The name decides where it names one type; the contents only where it does not.
            row("image contents, video name", "picture.mp4", EntryLoadType::Direct, "video/mp4");
            row("image contents, no suffix", "picture", EntryLoadType::Direct, "image/png");
            row("image contents, unknown suffix", "picture.unknownsuffix", EntryLoadType::Direct, "image/png");
        }
    }

    void shippedMapping()
    {
        QFETCH(QString, name);
        QFETCH(EntryLoadType, loadType);
        QFETCH(QString, mimeType);
        QFETCH(int, road);
        FileDiscriminator discriminator;
        // The batch is optional so that road 0 can do without one. It is declared after the
        // discriminator it refers to and is therefore closed first.
        std::optional<FileDiscriminator::Batch> open;
        if (road > 0) {
            open.emplace(discriminator, FileDiscriminator::IndexedBatchMinimum);
        }
        // An absolute name such as /dev/zero is kept as it is, while the other names are taken
        // relative to the temporary directory.
        const QUrl fileUrl = QUrl::fromLocalFile(QFileInfo(QDir(m_dir.path()), name).filePath());
        if (road >= 2) {
            // Among many others, as a session's playlist would ask.
            QList<QUrl> many;
            for (int i = 0; i < 3000; ++i) {
                many << QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("other-%1.mp4").arg(i)));
            }
            // The file in question sits at index 1234 of 3001, with files that do not exist on
            // both sides of it.
            many.insert(1234, fileUrl);
            discriminator.lookAhead(many);
            // Road 3 first asks for the 1234 files ahead of it, so the real question comes in list
            // order. For road 2 the condition is false from the start, and the question jumps
            // straight into the middle.
            for (qsizetype i = 0; road == 3 && i < 1234; ++i) {
                QCOMPARE(discriminator.getLoadTypeForFile(many.at(i)), EntryLoadType::Direct);
            }
        }
        // Capturing starts after the look ahead, so the messages have to be logged when the file
        // is asked for and not when the disk was looked at.
        LogCapture log;
        QCOMPARE(discriminator.getLoadTypeForFile(fileUrl), loadType);
        // An unsupported file gives exactly one warning that names its type; the other load types
        // log nothing beyond debug lines.
        if (loadType == EntryLoadType::Unsupported) {
            QCOMPARE(messagesOf(log),
                     QStringList{QStringLiteral("warning: Unsupported file: %1 type: \"%2\"").arg(debugUrl(fileUrl), mimeType)});
        } else {
            QVERIFY(messagesOf(log).isEmpty());
        }
        if (!mimeType.isEmpty()) {
            QVERIFY(log.contains(QtDebugMsg, category, QStringLiteral("MIME type of %1 is \"%2\"").arg(debugUrl(fileUrl), mimeType)));
        }
    }

    void directFile()
    {
        FileDiscriminator discriminator;
        QObject owner;
        const QUrl fileUrl = url(QStringLiteral("holiday.final.mp4"));
        const orlamo::state::PlaylistEntryList entries = discriminator.getPlaylistEntriesForFile(fileUrl);
        QCOMPARE(entries.size(), 1);
        // A new entry has no parent, so whoever asked for it has to take it over; here
        // describeAndAdopt gives it to the owner.
        QVERIFY(entries.first()->parent() == nullptr);
        QVERIFY(entries.first()->metadata().isEmpty());
        QCOMPARE(entries.first()->trackNumber(), 0);
        // Only the last suffix is dropped for the display name, so "holiday.final.mp4" becomes
        // "holiday.final". The dashes mean that no length and no title are known.
        QCOMPARE(orlamo::test::describeAndAdopt(entries, owner), QStringList{fileUrl.toString() + "|holiday.final|-|-"});
        QCOMPARE(entries.first()->url(), fileUrl);

        // A direct file that does not exist is classified by its name and still becomes an entry.
        QCOMPARE(orlamo::test::describeAndAdopt(discriminator.getPlaylistEntriesForFile(url(QStringLiteral("gone.webm"))), owner),
                 QStringList{url(QStringLiteral("gone.webm")).toString() + "|gone|-|-"});
    }

    // A playlist's files looked at ahead and asked for in order, with repeats and files the look
    // ahead cannot answer, give the same entries and messages as each file asked for alone.
    void lookAheadGivesTheSameEntries()
    {
        QList<QUrl> files;
        // The list mixes an immediate repeat, a later repeat, a folder, a file known only by its
        // contents, a missing file, a playlist and an unsupported file.
        for (const char* name : {"holiday.final.mp4", "holiday.final.mp4", "a.webm", "folder.mp4", "picture",
                                 "gone.webm", "list.m3u8", "notes.txt", "a.webm"}) {
            files << url(QString::fromLatin1(name));
        }
        // A remote URL has no place on the local disk, so the look ahead cannot prepare an answer
        // for it.
        files << QUrl(QStringLiteral("https://example.com/clip.mp4"));
        // These 600 names bring the list to 610 files. They contain a space and a second dot, and
        // none of the files exists.
        for (int i = 0; i < 600; ++i) {
            files << url(QStringLiteral("many %1.final.mkv").arg(i));
        }
        // Asks for the files in order and returns one text per file, with the messages through the
        // second parameter. The loader is needed for list.m3u8, and the owner frees the entries
        // when the run ends.
        const auto entriesOf = [&files](FileDiscriminator& discriminator, QStringList& messages) {
            const M3ULoader loader(discriminator);
            QObject owner;
            QStringList described;
            LogCapture log;
            for (const QUrl& file : files) {
                // Joining keeps one text per file: the playlist's two entries share one string,
                // and a file without entries gives an empty one, so the positions still match the
                // list of files.
                described << orlamo::test::describeAndAdopt(discriminator.getPlaylistEntriesForFile(file), owner).join(';');
            }
            messages = messagesOf(log);
            return described;
        };
        FileDiscriminator alone;
        QStringList aloneMessages;
        const QStringList expected = entriesOf(alone, aloneMessages);
        // Two spot checks, one on the repeated file and one on the last, show that the reference
        // run made real entries and that the comparison below is not between empty texts.
        QCOMPARE(expected.at(1), url(QStringLiteral("holiday.final.mp4")).toString() + "|holiday.final|-|-");
        QCOMPARE(expected.last(), url(QStringLiteral("many 599.final.mkv")).toString() + "|many 599.final|-|-");

        FileDiscriminator ahead;
        // The batch is opened before the look ahead and stays open until the test ends, so it
        // covers all the questions.
        const FileDiscriminator::Batch batch(ahead, FileDiscriminator::IndexedBatchMinimum);
        ahead.lookAhead(files);
        QStringList aheadMessages;
        QCOMPARE(entriesOf(ahead, aheadMessages), expected);
        QCOMPARE(aheadMessages, aloneMessages);
    }

    void textPathAgainstWorkingDirectory()
    {
        orlamo::Orlamo::instance()->setWorkingDirectory(m_dir.path());
        FileDiscriminator discriminator;
        QObject owner;
        // The overload for text takes a relative path and resolves it against the working
        // directory set above, not against the directory of the process.
        QCOMPARE(orlamo::test::describeAndAdopt(discriminator.getPlaylistEntriesForFile(std::string("a.webm")), owner),
                 QStringList{url(QStringLiteral("a.webm")).toString() + "|a|-|-"});
    }

    void playlistFile()
    {
        FileDiscriminator discriminator;
        // The base folder given here must not show up in the results: entries of a playlist file
        // are resolved against the folder the playlist lies in.
        const M3ULoader loader(discriminator, QStringLiteral("/nonexistent-base"));
        QObject owner;
        LogCapture log;
        // "#EXTINF:2,Two" gives 2000 ms and the title "Two", which is also the display name. The
        // second entry has no such line, so its name comes from the file name.
        QCOMPARE(orlamo::test::describeAndAdopt(discriminator.getPlaylistEntriesForFile(url(QStringLiteral("list.m3u8"))), owner),
                 (QStringList{url(QStringLiteral("b.mp4")).toString() + "|Two|2000|Two", url(QStringLiteral("a.mp4")).toString() + "|a|-|-"}));
        QCOMPARE(orlamo::test::describeAndAdopt(discriminator.getPlaylistEntriesForFile(url(QStringLiteral("list.m3u"))), owner),
                 QStringList{url(QStringLiteral("c.webm")).toString() + "|c|-|-"});
        QVERIFY(messagesOf(log).isEmpty());
    }

    // The file is still classified as a playlist, so there is no "Unsupported file" warning; with
    // no loader for its type it is merely skipped.
    void playlistWithoutLoader()
    {
        FileDiscriminator discriminator;
        LogCapture log;
        QVERIFY(discriminator.getPlaylistEntriesForFile(url(QStringLiteral("list.m3u8"))).isEmpty());
        QCOMPARE(messagesOf(log), QStringList{"warning: Skipping unsupported file " + debugUrl(url(QStringLiteral("list.m3u8")))});
    }

    // Both names end in .m3u8, so they count as playlists without a look at the contents, and the
    // failure comes when the loader opens the file. The reasons are the system's own texts.
    void playlistThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("missing.m3u8") << QStringLiteral("No such file or directory");
        QTest::newRow("symlink loop") << QStringLiteral("loop.m3u8") << QStringLiteral("Too many levels of symbolic links");
    }

    void playlistThatCannotBeRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        FileDiscriminator discriminator;
        const M3ULoader loader(discriminator);
        LogCapture log;
        // The failed open does not reach the caller as an exception: it becomes a single warning
        // and an empty list.
        QVERIFY(discriminator.getPlaylistEntriesForFile(url(name)).isEmpty());
        QCOMPARE(messagesOf(log), QStringList{QStringLiteral("warning: Error while loading file %1 : Cannot open file \"%2\" - %3")
                                                  .arg(debugUrl(url(name)), path(name), reason)});
    }

    void notAdmitted_data()
    {
        QTest::addColumn<QUrl>("fileUrl");
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("text file") << url(QStringLiteral("notes.txt")) << QStringLiteral("text/plain");
        QTest::newRow("folder") << url(QStringLiteral("folder.mp4")) << QStringLiteral("inode/directory");
        QTest::newRow("FIFO named like a playlist") << url(QStringLiteral("fifo.m3u8")) << QStringLiteral("inode/fifo");
        // The path ends in .mp4, but the suffix of a remote URL does not count, so the type is the
        // general one for unknown data.
        QTest::newRow("remote URL") << QUrl(QStringLiteral("https://example.com/a.mp4")) << QStringLiteral("application/octet-stream");
    }

    void notAdmitted()
    {
        QFETCH(QUrl, fileUrl);
        QFETCH(QString, mimeType);
        FileDiscriminator discriminator;
        const M3ULoader loader(discriminator);
        LogCapture log;
        QVERIFY(discriminator.getPlaylistEntriesForFile(fileUrl).isEmpty());
        // Two warnings are expected in this order: the first comes from finding the load type, the
        // second from skipping the file because of it.
        QCOMPARE(messagesOf(log), (QStringList{QStringLiteral("warning: Unsupported file: %1 type: \"%2\"").arg(debugUrl(fileUrl), mimeType),
                                               "warning: Skipping unsupported file " + debugUrl(fileUrl)}));
    }

    void customMapping_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("file");
        QTest::addColumn<EntryLoadType>("loadType");
        QTest::addColumn<QStringList>("loadWarnings");
        // To JSON "Direct" and "direct" are two keys, but they name one load type, so both lists
        // have to count. This row checks the first list and the next row the second.
        QTest::newRow("keys of both cases join") << QByteArray(R"({"entryLoader": {"Direct": ["text/plain"], "direct": ["video/mp4"]}})")
                                                 << QStringLiteral("notes.txt") << EntryLoadType::Direct << QStringList();
        QTest::newRow("keys of both cases join, second list")
            << QByteArray(R"({"entryLoader": {"Direct": ["text/plain"], "direct": ["video/mp4"]}})") << QStringLiteral("a.mp4")
            << EntryLoadType::Direct << QStringList();
        // "Later" refers to the order of the keys, not of the text. nlohmann::json sorts object
        // keys, so "direct" comes before "playlist", and the playlist entry wins although it is
        // written first.
        QTest::newRow("later key wins") << QByteArray(R"({"entryLoader": {"playlist": ["video/mp4"], "direct": ["video/mp4"]}})")
                                        << QStringLiteral("a.mp4") << EntryLoadType::Playlist << QStringList();
        QTest::newRow("upper-case key") << QByteArray(R"({"entryLoader": {"PLAYLIST": ["text/plain"]}})") << QStringLiteral("notes.txt")
                                        << EntryLoadType::Playlist << QStringList();
        // The list under an unknown key is dropped as a whole, so text/plain remains unlisted and
        // counts as unsupported.
        QTest::newRow("unknown key skipped")
            << QByteArray(R"({"entryLoader": {"playlists": ["text/plain"]}})") << QStringLiteral("notes.txt") << EntryLoadType::Unsupported
            << QStringList{"warning: Skipping Unknown EntryLoadType: \"playlists\""};
        // Only the unknown name is dropped; text/plain after it in the same list still applies.
        QTest::newRow("unknown MIME type skipped")
            << QByteArray(R"({"entryLoader": {"direct": ["video/no-such-type", "text/plain"]}})") << QStringLiteral("notes.txt")
            << EntryLoadType::Direct << QStringList{"warning: Skipping Unknown MIME Type: \"video/no-such-type\""};
        // The file's own type is known by its canonical name, so an alias in the mapping has to be
        // resolved before the two can match.
        QTest::newRow("alias admits the canonical type")
            << QByteArray(R"({"entryLoader": {"playlist": ["audio/mpegurl"]}})") << QStringLiteral("list.m3u8") << EntryLoadType::Playlist
            << QStringList();
        // C++ source is a kind of plain text in the MIME database, but a type has to be listed
        // itself to be admitted.
        QTest::newRow("parent type does not admit its children")
            << QByteArray(R"({"entryLoader": {"direct": ["text/plain"]}})") << QStringLiteral("code.cpp") << EntryLoadType::Unsupported
            << QStringList();
        QTest::newRow("unsupported key") << QByteArray(R"({"entryLoader": {"unsupported": ["text/plain"]}})")
                                         << QStringLiteral("notes.txt") << EntryLoadType::Unsupported << QStringList();
        QTest::newRow("invalid key") << QByteArray(R"({"entryLoader": {"invalid": ["text/plain"]}})") << QStringLiteral("notes.txt")
                                     << EntryLoadType::Invalid << QStringList();
    }

    void customMapping()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, file);
        QFETCH(EntryLoadType, loadType);
        QFETCH(QStringList, loadWarnings);
        FileDiscriminator discriminator(writeMapping(QStringLiteral("custom.json"), json));
        // The capture can start after the constructor because the mapping is read only when the
        // first question is asked; its warnings therefore still arrive here.
        LogCapture log;
        QCOMPARE(discriminator.getLoadTypeForFile(url(file)), loadType);
        QStringList messages = messagesOf(log);
        // Only the start of the list is compared, since an unsupported file adds a warning of its
        // own after those from loading.
        QCOMPARE(messages.mid(0, loadWarnings.size()), loadWarnings);
        // The mapping is kept once it has been read, so its warnings do not come again and the
        // checks below see only those about the file.
        log.clear();

        // What the load type means for the entries made.
        QObject owner;
        const QStringList entries = orlamo::test::describeAndAdopt(discriminator.getPlaylistEntriesForFile(url(file)), owner);
        messages = messagesOf(log);
        const QString fileText = debugUrl(url(file));
        // No loader exists in this test, so a file mapped to Playlist ends with the skip warning
        // alone. Unsupported gives a warning from the classification first and the skip warning
        // last, while Invalid is reported as a critical message.
        switch (loadType) {
        case EntryLoadType::Direct:
            QCOMPARE(entries.size(), 1);
            QVERIFY(messages.isEmpty());
            break;
        case EntryLoadType::Playlist:
            QVERIFY(entries.isEmpty());
            QCOMPARE(messages, QStringList{"warning: Skipping unsupported file " + fileText});
            break;
        case EntryLoadType::Unsupported:
            QVERIFY(entries.isEmpty());
            QCOMPARE(messages.last(), "warning: Skipping unsupported file " + fileText);
            QVERIFY(messages.first().startsWith("warning: Unsupported file: " + fileText + " type: "));
            break;
        case EntryLoadType::Invalid:
            QVERIFY(entries.isEmpty());
            QCOMPARE(messages, QStringList{"critical: Invalid EntryLoadType returned for file " + fileText + " , this is a bug"});
            break;
        }
    }

    // The expected text is only the beginning of the message, so a row can stop at the error
    // number where the rest is of no interest.
    void brokenMappingThrowsEachTime_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("no entryLoader") << QByteArray(R"({"direct": ["video/mp4"]})")
                                        << QStringLiteral("[json.exception.out_of_range.403] key 'entryLoader' not found");
        QTest::newRow("root not an object") << QByteArray(R"([1, 2])")
                                            << QStringLiteral("[json.exception.type_error.304] cannot use at() with array");
        // An array of pairs of key and list is not accepted in place of an object.
        QTest::newRow("entryLoader not an object") << QByteArray(R"({"entryLoader": [["direct", ["video/mp4"]]]})")
                                                   << QStringLiteral("[json.exception.type_error.302]");
        QTest::newRow("list of numbers") << QByteArray(R"({"entryLoader": {"direct": [1]}})")
                                         << QStringLiteral("[json.exception.type_error.302] type must be string, but is number");
        // nlohmann::json refuses comments unless it is asked to ignore them, and the mapping is
        // read without that option.
        QTest::newRow("comments refused") << QByteArray("{\"entryLoader\": {} // none\n}") << QStringLiteral("[json.exception.parse_error.101]");
        QTest::newRow("trailing text refused") << QByteArray(R"({"entryLoader": {}} x)") << QStringLiteral("[json.exception.parse_error.101]");
    }

    void brokenMappingThrowsEachTime()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        FileDiscriminator discriminator(writeMapping(QStringLiteral("broken.json"), json));
        // The second attempt shows that a failed load is not remembered as a finished one: a
        // discriminator that kept an empty mapping would answer the second time instead of
        // throwing.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                discriminator.getPlaylistEntriesForFile(url(QStringLiteral("a.mp4")));
                QFAIL("no exception");
            } catch (const nlohmann::json::exception& exception) {
                QVERIFY2(QString::fromUtf8(exception.what()).startsWith(error), exception.what());
            }
        }
        // Asking for a loader needs the mapping too, so it has to fail in the same way.
        QVERIFY_THROWS_EXCEPTION(nlohmann::json::exception, discriminator.getPlaylistLoaderForFile(url(QStringLiteral("a.mp4"))));
    }

    void missingMappingThrows()
    {
        // Constructing with a missing file does not throw; the error appears with the first
        // question.
        FileDiscriminator discriminator(path(QStringLiteral("mappings/none.json")));
        QVERIFY_THROWS_EXCEPTION(orlamo::exception::FileOpenError, discriminator.getLoadTypeForFile(url(QStringLiteral("a.mp4"))));
    }

    void registerLoader()
    {
        FileDiscriminator discriminator;
        FileDiscriminator other;
        // The loader is built on another discriminator, so the one being checked knows only what
        // registerLoader gives it.
        const M3ULoader loader(other);
        // An alias files the loader under the canonical name; an unknown name files it under nothing.
        discriminator.registerLoader(QStringLiteral("audio/mpegurl"), &loader);
        discriminator.registerLoader(QStringLiteral("text/no-such-type"), &loader);
        QVERIFY(orlamo::test::writeFile(path(QStringLiteral("reg.m3u8")), "#EXTM3U\na.mp4\n"));
        QCOMPARE(discriminator.getPlaylistLoaderForFile(url(QStringLiteral("reg.m3u8"))), &loader);
        QVERIFY(orlamo::test::writeFile(path(QStringLiteral("empty.m3u")), ""));
        // The two playlist suffixes stand for different MIME types, and the loader was registered
        // for one of them only.
        QCOMPARE(discriminator.getPlaylistLoaderForFile(url(QStringLiteral("empty.m3u"))), nullptr); // the other M3U type
        QCOMPARE(discriminator.getPlaylistLoaderForFile(url(QStringLiteral("notes.txt"))), nullptr);
    }
};

ORLAMO_TEST_MAIN(TestFileDiscriminator)
#include "tst_FileDiscriminator.moc"
