/*
 * Checks how ArchiveUnpacker turns ZIP bundles into folders: what lands on disk, which progress
 * pairs it reports, how a stop ends it and which error each bad bundle gives. QTest calls init()
 * before each test and data row, which empties the bundle and output folders; a test then builds a
 * ZIP through ZipFixture, unpacks it into workDir() and compares the resulting tree, contents and
 * messages. Several tests unpack the same bundle twice, once with a direct copy threshold that no
 * entry reaches and once with a threshold of 1, so that both ways of moving stored data must give
 * the same result.
 */
#include "ZipFixture.h"

#include "bundle/ArchiveUnpacker.h"
#include "bundle/CheckedFileCopy.h"
#include "exception/ExtractionError.h"
#include "exception/FileOpenError.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

#include <functional>
#include <limits>
#include <utility>

using orlamo::bundle::ArchiveUnpacker;
using orlamo::bundle::CheckedFileCopy;
using orlamo::exception::ExtractionError;
using orlamo::exception::FileOpenError;
using orlamo::test::ZipFixture;

using Progress = QList<std::pair<qint64, qint64>>;
using BundleMaker = std::function<QByteArray(const QString& sandbox)>;

// Lets test data tables carry makers as a column type, for addColumn and QFETCH. A row then holds
// a recipe that runs inside the test, not finished bytes.
Q_DECLARE_METATYPE(BundleMaker)

namespace
{

// Typed as qint64 so that products such as 200 * MiB are worked out in 64 bits.
constexpr qint64 MiB = 1024 * 1024;

// Only Linux copies stored entries straight from the bundle; elsewhere all goes through the reader.
#ifdef Q_OS_LINUX
constexpr bool DirectCopyAvailable = true;
#else
constexpr bool DirectCopyAvailable = false;
#endif

// Every path below the root, relative to it, folders with a trailing slash.
QStringList tree(const QString& root)
{
    QStringList paths;
    // Hidden and System are needed to list dot files, dangling links, FIFOs and sockets too;
    // without them an entry of the wrong kind could go unnoticed by the tests that compare trees.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A link to a folder gets no slash, so it cannot pass for a real folder in a comparison.
        paths << QDir(root).relativeFilePath(info.filePath()) + (info.isDir() && !info.isSymLink() ? "/" : "");
    }
    // Directory order depends on the file system, so the list is sorted. Sorting goes by character
    // code, which puts capitals first: "work/Session.orlamo" comes before "work/a/", and the
    // expected lists must follow that order.
    paths.sort();
    return paths;
}

// Returns the permission bits with setuid, setgid and sticky but without the file type. A failed
// stat gives mode_t(-1), which equals no real set of these bits, so a missing file fails the
// comparison.
mode_t modeOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : mode_t(-1);
}

// A file that cannot be opened reads as empty, so comparing with non-empty contents also catches a
// missing file, while an empty result alone does not prove that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each call writes to the same path in the sandbox and leaves the file there, so a snapshot of the
// sandbox must be taken after this has run. An empty result means that writing failed; the tests
// that run a BundleMaker check for that.
QByteArray libarchiveZip(const QString& sandbox, const QList<ZipFixture::Entry>& entries,
                         const char* compression = "store")
{
    const QString path = sandbox + "/made-by-libarchive.zip";
    if (!ZipFixture::write(path, entries, compression)) {
        return {};
    }
    return readAll(path);
}

// The offset of the nth (from 0) occurrence of a record signature.
qsizetype recordAt(const QByteArray& zip, const char* signature, int nth)
{
    // Starting from -1 makes the first search begin at offset 0. The search covers entry data as
    // well as headers, so contents ahead of the wanted record must not hold the signature. With
    // nth = 1 and two entries, the second entry's record is found.
    qsizetype found = -1;
    for (int i = 0; i <= nth; ++i) {
        found = zip.indexOf(signature, found + 1);
    }
    return found;
}

// A small entry, then a stored clip, written record by record and spoiled as the case needs.
BundleMaker spoiledClip(const QByteArray& clip, const std::function<void(QByteArray&)>& spoil)
{
    // Both values are captured by copy, because the maker runs in the test, after the data
    // function that built it has returned.
    return [clip, spoil](const QString&) {
        // The clip comes second, so its local and central records are those that recordAt finds
        // with nth = 1. The intact first entry gives the unpacker something valid to extract
        // before it meets the damage.
        QByteArray zip = ZipFixture::raw({{"first.mp4", "ok"}, {"clip.mp4", clip}});
        spoil(zip);
        return zip;
    };
}

} // namespace

// Holds the shared sandbox and the fixture helpers; QTest runs the private slots, feeding each
// test the rows of the slot with the same name plus "_data".
class TestArchiveUnpacker : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and removes its folder when destroyed. Anything outside
    // bundles/ and out/ stays from one row to the next.
    QTemporaryDir m_sandbox;

    QString bundlesDir() const { return m_sandbox.path() + "/bundles"; }
    QString outDir() const { return m_sandbox.path() + "/out"; }
    // Lies one level below outDir(), so an entry that climbs out with "../" would land in a folder
    // that the tests can still inspect, not somewhere outside the sandbox.
    QString workDir() const { return outDir() + "/work"; }

    QString writeBundle(const QString& name, const QByteArray& contents)
    {
        const QString path = bundlesDir() + "/" + name;
        // A failed QVERIFY returns without a value, which a function with a result cannot do, so a
        // fixture that cannot be written ends the program.
        if (!ZipFixture::writeFile(path, contents)) {
            qFatal("cannot write the bundle fixture");
        }
        return path;
    }

    QString writeBundle(const QString& name, const QList<ZipFixture::Entry>& entries, const char* compression = "store")
    {
        const QString path = bundlesDir() + "/" + name;
        if (!ZipFixture::write(path, entries, compression)) {
            qFatal("cannot write the bundle fixture");
        }
        return path;
    }

    // Returns the (done, total) pairs in the order of the calls. An exception from the unpacker
    // passes through to the caller, and the recorded pairs are lost with it. onReport receives the
    // stop source so that a test can ask for a stop in the middle of unpacking; directCopyMinimum
    // chooses between the reader and the direct copy.
    static Progress unpackRecordingProgress(const QString& bundle, const QString& target,
                                            const std::function<void(qint64, std::stop_source&)>& onReport = {},
                                            qint64 directCopyMinimum = ArchiveUnpacker::DirectCopyMinimum)
    {
        Progress reports;
        std::stop_source stopSource;
        ArchiveUnpacker unpacker(QUrl::fromLocalFile(bundle));
        unpacker.setDirectCopyMinimum(directCopyMinimum);
        // The callback refers to locals of this function and appends without a lock, so it may run
        // only while unpack() does and never on two threads at once.
        unpacker.setProgressCallback([&](qint64 done, qint64 total) {
            reports.append({done, total});
            if (onReport) {
                onReport(done, stopSource);
            }
        });
        // The token shares its state with stopSource, so a request made inside the callback is
        // visible to the running unpack().
        unpacker.unpack(QDir(target), stopSource.get_token());
        return reports;
    }

private Q_SLOTS:
    // QTest skips the test functions when this slot fails, so none of them runs without a sandbox.
    void initTestCase()
    {
        QVERIFY(m_sandbox.isValid());
    }

    void init()
    {
        // Removing both folders first keeps files of an earlier row from satisfying or spoiling
        // the comparisons of this one.
        QDir(bundlesDir()).removeRecursively();
        QDir(outDir()).removeRecursively();
        QVERIFY(QDir().mkpath(bundlesDir()));
        QVERIFY(QDir().mkpath(workDir()));
    }

    void extractsFilesFoldersAndTimes_data()
    {
        QTest::addColumn<QByteArray>("compression");
        QTest::newRow("stored") << QByteArray("store");
        QTest::newRow("deflated") << QByteArray("deflate");
    }

    void extractsFilesFoldersAndTimes()
    {
        QFETCH(QByteArray, compression);
        // An even, whole second fits both ZIP's basic time field, which counts in steps of two
        // seconds, and the extra field for Unix times, so the exact comparison below can hold.
        const QDateTime modified = QDateTime::fromString("2001-02-03T04:05:06Z", Qt::ISODate);
        const QByteArray clip = ZipFixture::randomBytes(300000, 1);
        const QByteArray session = R"({"players": []})";
        // The parents "deep/", "deep/er/" and "a/" have no entries of their own and must be made
        // on the way. "a/./b.jpg" must end up as "a/b.jpg", and the escaped bytes are the UTF-8
        // form of the accented name.
        const QString bundle = writeBundle(
            "My Show.orbundle",
            {
                {"Session.orlamo", session},
                {"clip.mp4", clip, ZipFixture::Kind::File, modified},
                {"M\xc3\xbcsik \xc3\xa9t\xc3\xa9.png", "png"},
                {"empty/", {}, ZipFixture::Kind::Directory},
                {"deep/er/still.gif", "gif"},
                {"a/./b.jpg", "jpg"},
            },
            compression.constData());

        Progress reports = unpackRecordingProgress(bundle, workDir());

        // Lists outDir() and not just workDir(), so a file placed beside the target folder would
        // fail the comparison too.
        QCOMPARE(tree(outDir()), QStringList({"work/", "work/Müsik été.png", "work/Session.orlamo", "work/a/",
                                              "work/a/b.jpg", "work/clip.mp4", "work/deep/", "work/deep/er/",
                                              "work/deep/er/still.gif", "work/empty/"}));
        QCOMPARE(readAll(workDir() + "/Session.orlamo"), session);
        QCOMPARE(readAll(workDir() + "/clip.mp4"), clip);
        QCOMPARE(readAll(workDir() + "/deep/er/still.gif"), QByteArray("gif"));
        QCOMPARE(QFileInfo(workDir() + "/clip.mp4").lastModified().toUTC(), modified);
        // The last report must have done equal to total, so a progress display ends at 100
        // percent.
        QCOMPARE(reports.last(), std::make_pair(QFileInfo(bundle).size(), QFileInfo(bundle).size()));
    }

    // Modes in the bundle must not reach the disk. The octal values are Unix st_mode values:
    // 0040500 is a folder without write permission, 0104777 a regular file with setuid and 0010644
    // a FIFO.
    void plainFilesWhateverTheBundleSays()
    {
        // Unreadable or unwritable modes would keep the folder from being emptied and removed.
        const QString bundle = writeBundle("modes.orbundle", ZipFixture::raw({
                                                                 {"locked/", {}, 0040500},
                                                                 {"locked/file.mp4", "data", 0100000},
                                                                 {"setuid.mp4", "data", 0104777},
                                                                 {"fifo.mp4", "data", 0010644},
                                                             }));
        unpackRecordingProgress(bundle, workDir());

        // The umask can only be read by setting it, so it is set to 0 and put back at once. No
        // file may be created between the two calls, as it would get wider permissions.
        const mode_t mask = umask(0);
        umask(mask);
        // The expected modes follow the umask of the process: with 022 the folder gets 0755 and
        // the files 0644, with 077 they get 0700 and 0600.
        QCOMPARE(modeOf(workDir() + "/locked"), mode_t(0755 & ~mask));
        QCOMPARE(modeOf(workDir() + "/locked/file.mp4"), mode_t(0644 & ~mask));
        QCOMPARE(modeOf(workDir() + "/setuid.mp4"), mode_t(0644 & ~mask));
        // The reader itself turns a FIFO entry into a regular file.
        struct stat status = {};
        // Calls stat itself because modeOf() drops the file type. The type is checked before the
        // contents are read, since opening a real FIFO for reading would block the test.
        QCOMPARE(::stat(QFile::encodeName(workDir() + "/fifo.mp4").constData(), &status), 0);
        QVERIFY(S_ISREG(status.st_mode));
        QCOMPARE(readAll(workDir() + "/fifo.mp4"), QByteArray("data"));
        // Removal itself is part of the test: had "locked/" kept its mode 0500, an ordinary user
        // could not delete the file inside it.
        QVERIFY(QDir(outDir()).removeRecursively());
    }

    void progressCountsBytesReadInBufferSizedSteps_data()
    {
        QTest::addColumn<qint64>("mediaSize");
        QTest::addColumn<QList<qint64>>("expectedSteps");
        // -1 stands for the bundle's size.
        QTest::newRow("smaller than the buffer") << qint64(1000) << QList<qint64>{0, -1};
        // Each size leaves the last buffer partly filled, with room for the headers. A clip of
        // 1.25 buffers gives one full read and a remainder, hence 0, buffer and the bundle's size.
        constexpr qint64 buffer = ArchiveUnpacker::ReadBufferSize;
        QTest::newRow("larger than the buffer") << buffer + buffer / 4 << QList<qint64>{0, buffer, -1};
        QTest::newRow("larger than two buffers") << 2 * buffer + buffer / 5 << QList<qint64>{0, buffer, 2 * buffer, -1};
        QList<qint64> manySteps{0};
        // Runs through the whole set of buffers three times, so each has to be reused. The clip
        // ends a third of a buffer later, which the final -1 covers.
        for (int i = 1; i <= 3 * ArchiveUnpacker::ReadBufferCount; ++i) {
            manySteps.append(i * buffer);
        }
        manySteps.append(-1);
        QTest::newRow("every buffer used three times") << 3 * ArchiveUnpacker::ReadBufferCount * buffer + buffer / 3
                                                       << manySteps;
    }

    void progressCountsBytesReadInBufferSizedSteps()
    {
        QFETCH(qint64, mediaSize);
        QFETCH(QList<qint64>, expectedSteps);
        // No two buffers alike, so that a buffer filled again before it was written shows.
        QByteArray media(mediaSize, Qt::Uninitialized);
        for (qint64 i = 0; i < mediaSize; ++i) {
            // The pattern repeats every 251 bytes. As 251 is prime, a buffer whose size is not a
            // multiple of it starts at another point of the pattern than the buffer before.
            media[i] = char(i % 251);
        }
        const QString bundle = writeBundle("progress.orbundle", {{"Session.orlamo", "{}"}, {"big.mp4", media}});
        const qint64 total = QFileInfo(bundle).size();

        Progress expected;
        for (const qint64 step : expectedSteps) {
            // Turns the step list into full pairs: a step of -1 becomes (total, total), and the
            // others keep their byte count.
            expected.append({step < 0 ? total : step, total});
        }
        // Everything through the ZIP reader and its buffers.
        QCOMPARE(unpackRecordingProgress(bundle, workDir(), {}, std::numeric_limits<qint64>::max()), expected);
        QVERIFY(readAll(workDir() + "/big.mp4") == media);
    }

    // Pins down the exact reports of a direct copy, which are positions in the bundle and not sums
    // of bytes written. The test uses the default threshold, so the media must stay large enough
    // to be copied directly.
    void directCopyCountsItsStepsAndKeepsTheEntry()
    {
        if (!DirectCopyAvailable) {
            QSKIP("no direct copy on this system");
        }
        // Written as the bundle writer writes: sizes and CRC-32 after the data, in a descriptor.
        const QByteArray media = ZipFixture::randomBytes(2 * CheckedFileCopy::StepSize + 12345, 3);
        const QDateTime modified = QDateTime::fromString("2011-12-13T14:15:16Z", Qt::ISODate);
        const QString bundle = writeBundle("direct.orbundle", {{"Session.orlamo", "{}"},
                                                               {"big.mp4", media, ZipFixture::Kind::File, modified},
                                                               {"after.mp4", "small"}});
        const qint64 total = QFileInfo(bundle).size();
        // The first 64 random bytes locate the data without parsing headers. A local header comes
        // before them, so the offset must be above 0.
        const qint64 dataOffset = ZipFixture::readFile(bundle).indexOf(media.left(64));
        QVERIFY(dataOffset > 0);

        // Signature, CRC-32, compressed size and uncompressed size, four bytes each; a Zip64
        // descriptor would have wider sizes.
        constexpr qint64 descriptorSize = 16;
        // The reader's first block gives the second pair. The copy then reports after each full
        // step and once more after the last 12345 bytes, and the reader takes over again for the
        // descriptor and the small entry that follows.
        const Progress expected{{0, total},
                                {ArchiveUnpacker::ReadBufferSize, total},
                                {dataOffset + CheckedFileCopy::StepSize, total},
                                {dataOffset + 2 * CheckedFileCopy::StepSize, total},
                                {dataOffset + media.size(), total},
                                // The reader skips the descriptor on its way to the next header.
                                {dataOffset + media.size() + descriptorSize, total},
                                {total, total}};
        QCOMPARE(unpackRecordingProgress(bundle, workDir()), expected);
        QVERIFY(readAll(workDir() + "/big.mp4") == media);
        QCOMPARE(QFileInfo(workDir() + "/big.mp4").lastModified().toUTC(), modified);
        QCOMPARE(readAll(workDir() + "/after.mp4"), QByteArray("small"));
    }

    void opensZip64Records()
    {
        // Sizes and the local header offset only in Zip64 fields, as in bundles beyond 4 GiB.
        // Beyond the first block that the reader reads, so that the copy has progress to count.
        const QByteArray clip = ZipFixture::randomBytes(2 * ArchiveUnpacker::ReadBufferSize + 5000, 6);
        const QByteArray zip = ZipFixture::zip64("clip.mp4", clip);
        const QString bundle = writeBundle("zip64.orbundle", zip);
        // Position just past the clip's data, which serves below as the mark of a direct copy.
        const qint64 dataEnd = zip.indexOf(clip) + clip.size();
        // The largest qint64 is a threshold that no entry reaches, so everything goes through the
        // reader; with 1, the clip qualifies for the direct copy.
        for (const qint64 directCopyMinimum : {std::numeric_limits<qint64>::max(), qint64(1)}) {
            // init() runs once for the whole test, so the second round needs its own fresh folder;
            // otherwise the clip from the first round could hide a failure.
            QVERIFY(QDir(outDir()).removeRecursively() && QDir().mkpath(workDir()));
            const Progress reports = unpackRecordingProgress(bundle, workDir(), {}, directCopyMinimum);
            QCOMPARE(readAll(workDir() + "/clip.mp4"), clip);
            // A direct copy counts up to the end of the data; the reader reads the file in one go.
            QCOMPARE(reports.contains({dataEnd, zip.size()}), directCopyMinimum == 1 && DirectCopyAvailable);
        }
    }

    // The bundle loses its end while it is being unpacked, after its size and headers have been
    // read. The copy must report the missing data as an error instead of leaving a short file
    // without a word.
    void bundleShrinkingDuringDirectCopyFailsAsTruncated()
    {
        if (!DirectCopyAvailable) {
            QSKIP("no direct copy on this system");
        }
        const QByteArray media = ZipFixture::randomBytes(3 * CheckedFileCopy::StepSize, 4);
        const QString bundle = writeBundle("shrinking.orbundle", {{"big.mp4", media}});
        const qint64 dataOffset = ZipFixture::readFile(bundle).indexOf(media.left(64));
        try {
            // The first report past the start of the data cuts the file 1000 bytes into the second
            // step, so one step can be read whole and the next comes up short. Later reports would
            // only set the same length again.
            unpackRecordingProgress(bundle, workDir(), [&](qint64 done, std::stop_source&) {
                if (done > dataOffset) {
                    QFile(bundle).resize(dataOffset + CheckedFileCopy::StepSize + 1000);
                }
            });
            QFAIL("no exception");
        } catch (const ExtractionError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).endsWith(" - Truncated ZIP file data"), error.what());
        }
    }

    // A stop is not an error: unpack() must return normally, as an exception would fail the test,
    // and must leave the folder empty.
    void stopBeforeUnpackExtractsNothing()
    {
        const QString bundle = writeBundle("stop.orbundle", {{"Session.orlamo", "{}"}});
        std::stop_source stopSource;
        stopSource.request_stop();
        ArchiveUnpacker unpacker(QUrl::fromLocalFile(bundle));
        unpacker.unpack(QDir(workDir()), stopSource.get_token());
        QCOMPARE(tree(workDir()), QStringList());
    }

    void stopDuringLargeEntryEndsAtNextBlock()
    {
        const qint64 size = 40 * MiB;
        // Filled with 'x' so that the bytes really written can be counted below; the hole that
        // pads the file reads as zeros.
        const QString bundle = writeBundle("large.orbundle", {{"big.mp4", QByteArray(size, 'x')},
                                                              {"after.mp4", "never"}});
        const Progress reports = unpackRecordingProgress(bundle, workDir(), [](qint64 done, std::stop_source& stop) {
            // The reports for 0 and for the first full buffer do not meet this condition. The
            // third one does and asks for the stop, so a fourth report would mean that unpacking
            // went on.
            if (done > ArchiveUnpacker::ReadBufferSize) {
                stop.request_stop();
            }
        });

        QCOMPARE(reports.size(), 3);
        // The part written before the stop stays (the disk writer pads the rest with a hole);
        // nothing after it is extracted.
        const qint64 written = readAll(workDir() + "/big.mp4").count('x');
        QVERIFY2(written > 0 && written < size, QByteArray::number(written));
        QVERIFY(!QFile::exists(workDir() + "/after.mp4"));
    }

    void notAZipFailsWhenOpened()
    {
        const QString bundle = writeBundle("text.orbundle", QByteArray("just some text, no archive\n").repeated(100));
        // Constructed outside the try block because a regular file must open without complaint
        // here; that it is no ZIP may only show in unpack().
        ArchiveUnpacker unpacker(QUrl::fromLocalFile(bundle));
        try {
            unpacker.unpack(QDir(workDir()), std::stop_source().get_token());
            QFAIL("no exception");
        } catch (const FileOpenError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith("Cannot open file \"" + bundle + "\" - "), error.what());
        }
        QCOMPARE(tree(workDir()), QStringList());
    }

    void unopenableBundleFailsAtConstruction_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.orbundle" << "No such file or directory";
        // A FIFO would block the open for good.
        QTest::newRow("fifo") << "fifo.orbundle" << "Not a regular file";
        QTest::newRow("folder") << "folder.orbundle" << "Not a regular file";
    }

    // Here the constructor itself has to throw, before unpack() is ever called, and the whole
    // message is compared.
    void unopenableBundleFailsAtConstruction()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString path = bundlesDir() + "/" + name;
        // The row's name decides what is put at the path; for "missing" nothing is made.
        if (name.startsWith("fifo")) {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (name.startsWith("folder")) {
            QVERIFY(QDir().mkpath(path));
        }
        try {
            ArchiveUnpacker unpacker(QUrl::fromLocalFile(path));
            QFAIL("no exception");
        } catch (const FileOpenError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), "Cannot open file \"" + path + "\" - " + reason);
        }
    }

    void refusesHostileEntries_data()
    {
        QTest::addColumn<BundleMaker>("make");
        QTest::addColumn<QString>("reason");

        // Part of the expected message, shared by the rows whose entry name must be refused.
        const QString outside = "does not name a place inside the bundle's folder";
        const QString special = "is neither a regular file nor a folder";
        // Builds a bundle through libarchive with a good entry ahead of the one with the given
        // name, so the refusal has to come after extraction has begun.
        auto named = [](QByteArray name) {
            return BundleMaker([name](const QString& sandbox) {
                return libarchiveZip(sandbox, {{"first.mp4", "ok"}, {name, "bad"}});
            });
        };
        // Writes the name straight into the ZIP records, without libarchive's writer in between.
        auto rawNamed = [](QByteArray name) {
            return BundleMaker([name](const QString&) { return ZipFixture::raw({{"first.mp4", "ok"}, {name, "bad"}}); });
        };
        auto typed = [](quint32 mode, QByteArray data = {}) {
            return BundleMaker([mode, data](const QString& sandbox) {
                // Empty data is replaced by a path just outside the work folder. For a symbolic
                // link the entry's data is its target, so a link that got made would point to the
                // "escaped" file that the test looks for.
                QByteArray target = data.isEmpty() ? (sandbox + "/out/escaped").toUtf8() : data;
                return ZipFixture::raw({{"first.mp4", "ok"}, {"special", target, mode}});
            });
        };

        // Needs the sandbox path to form its name, so it cannot use named(), whose names are fixed
        // when the row is made.
        QTest::newRow("absolute path") << BundleMaker([](const QString& sandbox) {
            return libarchiveZip(sandbox, {{(sandbox + "/out/escaped").toUtf8(), "bad"}});
        }) << outside;
        QTest::newRow("parent") << named("../escaped") << outside;
        QTest::newRow("down then two up") << named("sub/../../escaped") << outside;
        QTest::newRow("down then up to the folder") << named("sub/..") << outside;
        // Would end inside the folder once resolved, yet it must be refused like the others; the
        // same goes for "sub/..", which resolves to the folder itself.
        QTest::newRow("up and down again") << named("sub/../inside") << outside;
        QTest::newRow("the folder itself") << named(".") << outside;
        QTest::newRow("empty name") << rawNamed("") << outside;
        QTest::newRow("backslash parent") << rawNamed("..\\escaped") << outside;
        QTest::newRow("drive") << named("C:/escaped") << outside;
        QTest::newRow("drive-relative") << named("C:escaped") << outside;
        QTest::newRow("network share") << rawNamed("\\\\server\\share\\escaped") << outside;
        QTest::newRow("root of a share") << named("//server/share/escaped") << outside;

        // The leading octal digits give the file type: 0120000 is a symbolic link, 0020000 a
        // character device, 0060000 a block device and 0140000 a socket.
        QTest::newRow("symbolic link") << typed(0120777) << special;
        QTest::newRow("character device") << typed(0020644, "x") << special;
        QTest::newRow("block device") << typed(0060644, "x") << special;
        QTest::newRow("socket") << typed(0140644, "x") << special;

        // The 8 MiB of zeros shrink to a small deflated entry whose declared size is then patched
        // to 1000, so only counting the unpacked bytes can reveal the excess.
        QTest::newRow("deflated data past its declared size") << BundleMaker([](const QString& sandbox) {
            QByteArray zip = libarchiveZip(sandbox, {{"bomb.mp4", QByteArray(8 * MiB, '\0')}}, "deflate");
            ZipFixture::patchFirstDeclaredSize(zip, 1000);
            return zip;
        }) << "\"bomb.mp4\" holds more data than its declared size";
        // The fourth field is the declared size: 10 bytes are announced and 1 MiB follows.
        QTest::newRow("stored data past its declared size") << BundleMaker([](const QString&) {
            return ZipFixture::raw({{"long.mp4", QByteArray(MiB, 'x'), 0100644, 10}});
        }) << "\"long.mp4\" holds more data than its declared size";
        // The name is 3000 * 2 + 8 = 6008 bytes long, beyond the 4096 that Linux allows for a
        // path.
        QTest::newRow("path longer than the system allows") << BundleMaker([](const QString&) {
            // 3000 nested folders in a few kilobytes: the disk writer would make them one by one.
            return ZipFixture::raw({{"first.mp4", "ok"}, {QByteArray("d/").repeated(3000) + "deep.mp4", "bad"}});
        }) << "has a path longer than the system allows";
        // One path component of 304 bytes, where common file systems allow 255; the path as a
        // whole is short enough.
        QTest::newRow("name longer than the system allows") << named(QByteArray(300, 'n') + ".mp4")
                                                            << "has a path longer than the system allows";
        // 0xE9 opens a three-byte sequence in UTF-8, but 0x01 cannot continue one. The message
        // must show both bytes as escapes.
        QTest::newRow("name not valid UTF-8") << rawNamed("caf\xE9\x01.mp4")
                                              << "Entry \"caf\\xE9\\x01.mp4\" has a name that is not valid UTF-8";
        // Cutting at the first central record leaves both local entries whole, so a reader that
        // only goes from entry to entry would find nothing wrong.
        QTest::newRow("no central directory") << BundleMaker([](const QString&) {
            QByteArray zip = ZipFixture::raw({{"first.mp4", "ok"}, {"second.mp4", "also ok"}});
            return zip.left(zip.indexOf("PK\x01\x02"));
        }) << "The bundle ends without a central directory: it is not a complete ZIP archive";
        // Declares 2^60 bytes but holds only 100, so the refusal must come from the declared size.
        QTest::newRow("declared size beyond the free space") << BundleMaker([](const QString&) {
            return ZipFixture::raw({{"huge.mp4", QByteArray(100, 'x'), 0100644, qint64(1) << 60}});
        }) << "Not enough disk space to extract entry \"huge.mp4\"";

        // What a direct copy of stored data relies on: where the data lies and how long it is.
        const QByteArray clip = ZipFixture::randomBytes(900, 5);
        QTest::newRow("local header offset one byte late") << spoiledClip(clip, [](QByteArray& zip) {
            const qsizetype central = recordAt(zip, "PK\x01\x02", 1);
            // Bytes 42 to 45 of a central directory record hold the offset of the local header, in
            // little-endian order. One byte late, that offset no longer points at a "PK"
            // signature.
            qToLittleEndian(qFromLittleEndian<quint32>(zip.constData() + central + 42) + 1, zip.data() + central + 42);
        }) << "Damaged Zip archive";
        QTest::newRow("local header offset past the end") << spoiledClip(clip, [](QByteArray& zip) {
            qToLittleEndian(quint32(zip.size() + 1000), zip.data() + recordAt(zip, "PK\x01\x02", 1) + 42);
        }) << "Truncated ZIP file header";
        // Keeps 600 of the clip's 900 bytes and drops the central directory with the rest; the
        // expected message is the one about the data.
        QTest::newRow("cut short in the data") << spoiledClip(clip, [clip](QByteArray& zip) {
            zip.truncate(zip.indexOf(clip) + 600);
        }) << "Truncated ZIP file data";
    }

    void refusesHostileEntries()
    {
        QFETCH(BundleMaker, make);
        QFETCH(QString, reason);
        const QByteArray contents = make(m_sandbox.path());
        QVERIFY(!contents.isEmpty());
        const QString bundle = writeBundle("hostile.orbundle", contents);
        // Taken after the bundle and any file of the maker exist, so that only what the unpacker
        // adds counts as new. The output folders are in it as well, as they are made again before
        // each round.
        const QStringList before = tree(m_sandbox.path());

        // Through the ZIP reader, and with every stored entry that may be copied directly so copied.
        for (const qint64 directCopyMinimum : {std::numeric_limits<qint64>::max(), qint64(1)}) {
            const QByteArray way = directCopyMinimum == 1 ? "copied directly" : "through the reader";
            QVERIFY(QDir(outDir()).removeRecursively() && QDir().mkpath(workDir()));
            try {
                ArchiveUnpacker unpacker(QUrl::fromLocalFile(bundle));
                unpacker.setDirectCopyMinimum(directCopyMinimum);
                unpacker.unpack(QDir(workDir()), std::stop_source().get_token());
                QFAIL("no exception " + way);
            } catch (const ExtractionError& error) {
                const QString message = QString::fromUtf8(error.what());
                // An error that names another bundle, or an exception of another type, fails the
                // row even if its reason fits.
                QVERIFY2(message.startsWith("Error while extracting from " + bundle + " - "), error.what());
                QVERIFY2(message.contains(reason), way + ": " + error.what());
            }

            // Only what the bundle may make, inside its folder: regular files and folders, none too big.
            QStringList added = tree(m_sandbox.path());
            for (const QString& path : before) {
                // Removes one occurrence for each path that was there before, leaving the paths
                // that this round created.
                added.removeOne(path);
            }
            for (const QString& path : std::as_const(added)) {
                QVERIFY2(path.startsWith("out/work/"), qPrintable(path));
                const QFileInfo info(m_sandbox.path() + "/" + path);
                QVERIFY2(!info.isSymLink() && (info.isFile() || info.isDir()), qPrintable(path));
                // The bound fits the rows: the patched deflated entry declares 1000 bytes and the
                // clip holds 900, so a larger file would mean that data past the declared size was
                // written.
                QVERIFY2(info.size() <= 1000 || info.isDir(), qPrintable(path));
            }
            QVERIFY(!QFileInfo::exists(outDir() + "/escaped"));
        }
    }

    void damagedDataIsKeptWithAWarning_data()
    {
        QTest::addColumn<BundleMaker>("make");
        QTest::addColumn<bool>("indexed"); // whether the clip may be copied straight from the bundle

        // Beyond the first block that the reader reads, so that a direct copy shows in the progress.
        const QByteArray clip = ZipFixture::randomBytes(3 * ArchiveUnpacker::ReadBufferSize, 5);
        // Flips one bit inside the clip, for example 0x41 to 0x51. The length stays the same, so
        // only the checksum can tell.
        const auto flipByte = [clip](QByteArray& zip) {
            const qsizetype at = zip.indexOf(clip) + 800;
            zip[at] = char(zip[at] ^ 0x10);
        };
        QTest::newRow("stored data with a wrong CRC-32") << spoiledClip(clip, flipByte) << true;
        QTest::newRow("wrong CRC-32, sizes after the data") << BundleMaker([clip, flipByte](const QString& sandbox) {
            QByteArray zip = libarchiveZip(sandbox, {{"first.mp4", "ok"}, {"clip.mp4", clip}});
            flipByte(zip);
            return zip;
        }) << true;
        // Adds 40 to both sizes in both headers, at 18 and 22 in the local one and at 20 and 24 in
        // the central one. The data then runs into the central directory, so this clip must go
        // through the reader even with a threshold of 1.
        QTest::newRow("sizes that take in the central directory") << spoiledClip(clip, [](QByteArray& zip) {
            const qsizetype local = recordAt(zip, "PK\x03\x04", 1);
            const qsizetype central = recordAt(zip, "PK\x01\x02", 1);
            const quint32 size = qFromLittleEndian<quint32>(zip.constData() + local + 18) + 40;
            for (const qsizetype field : {local + 18, local + 22, central + 20, central + 24}) {
                qToLittleEndian(size, zip.data() + field);
            }
        }) << false;
    }

    // A wrong checksum alone must not stop unpacking: the entry is written as it stands and a
    // single warning is logged, the same for both ways of copying.
    void damagedDataIsKeptWithAWarning()
    {
        QFETCH(BundleMaker, make);
        QFETCH(bool, indexed);
        const QByteArray zip = make(m_sandbox.path());
        QVERIFY(!zip.isEmpty());
        const QString bundle = writeBundle("damaged.orbundle", zip);
        // The bytes that the clip's headers name: what its file holds once written as it stands.
        const qsizetype local = recordAt(zip, "PK\x03\x04", 1);
        // A local header has 30 fixed bytes, with the name length at 26 and the extra field length
        // at 28. With the 8 bytes of "clip.mp4" and no extra field, the data starts at local + 38.
        const qint64 dataOffset = local + 30 + qFromLittleEndian<quint16>(zip.constData() + local + 26)
                                  + qFromLittleEndian<quint16>(zip.constData() + local + 28);
        // Read from the central directory because a local header leaves its size fields unfilled
        // when the sizes follow the data.
        const qint64 dataSize = qFromLittleEndian<quint32>(zip.constData() + recordAt(zip, "PK\x01\x02", 1) + 24);

        // As the reader does it, and with every stored entry that may be copied directly so copied.
        QStringList warningsThroughTheReader;
        // The order matters: the reader's round comes first and stores the warnings with which the
        // direct round is compared.
        for (const qint64 directCopyMinimum : {std::numeric_limits<qint64>::max(), qint64(1)}) {
            const bool direct = directCopyMinimum == 1;
            QVERIFY(QDir(outDir()).removeRecursively() && QDir().mkpath(workDir()));
            orlamo::test::LogCapture log;
            Progress reports;
            try {
                reports = unpackRecordingProgress(bundle, workDir(), {}, directCopyMinimum);
            } catch (const ExtractionError& error) {
                QFAIL(error.what());
            }

            QCOMPARE(readAll(workDir() + "/first.mp4"), QByteArray("ok"));
            QCOMPARE(readAll(workDir() + "/clip.mp4"), zip.mid(dataOffset, dataSize));
            // A report at exactly the end of the clip's data shows that it was copied directly, so
            // this also catches a copy that silently fell back to the reader, or one made where it
            // should not be.
            QCOMPARE(reports.contains({dataOffset + dataSize, zip.size()}), direct && indexed && DirectCopyAvailable);
            QStringList warnings;
            for (const orlamo::test::LogCapture::Entry& entry : log.entries()) {
                // Other messages may be logged during unpacking, so only warnings of the
                // unpacker's own category are counted.
                if (entry.type == QtWarningMsg && entry.category == "orlamo.bundle.ArchiveUnpacker") {
                    warnings << entry.message;
                }
            }
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().contains("ZIP bad CRC"), qPrintable(warnings.first()));
            // The same warning whichever way the data went.
            if (direct) {
                QCOMPARE(warnings, warningsThroughTheReader);
            } else {
                warningsThroughTheReader = warnings;
            }
        }
    }

    // When the size is not known beforehand, free space has to be watched while writing. The entry
    // unpacks to 200 MiB on a disk of 96 MiB, and the unpacker must give up before the disk is
    // full.
    void entryOfUnknownSizeCannotFillTheDisk()
    {
        // A small file system of its own; only where this process may mount one.
        const QString mountPoint = m_sandbox.path() + "/small-disk";
        QVERIFY(QDir().mkpath(mountPoint));
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=96m", "tmpfs", mountPoint}) != 0) {
            QSKIP("cannot mount a small file system here");
        }
        // Runs on every way out of the test, including the early returns of failed checks, so the
        // sandbox is not left with a mounted file system inside.
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mountPoint}); });

        // Without its size in the local header the reader only learns the size after the data.
        QByteArray zip = libarchiveZip(m_sandbox.path(), {{"bomb.mp4", QByteArray(200 * MiB, '\0')}}, "deflate");
        ZipFixture::patchFirstDeclaredSize(zip, 0);
        const QString bundle = writeBundle("bomb.orbundle", zip);
        // Makes sure that the bundle is tiny beside its contents, so its own size gives no hint of
        // the space needed.
        QVERIFY(QFileInfo(bundle).size() < MiB);

        try {
            ArchiveUnpacker unpacker(QUrl::fromLocalFile(bundle));
            unpacker.unpack(QDir(mountPoint), std::stop_source().get_token());
            QFAIL("no exception");
        } catch (const ExtractionError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).endsWith("Not enough disk space to extract entry \"bomb.mp4\""),
                     error.what());
        }
        // The reserve must still be free after the failure, so other programs can go on writing to
        // the disk.
        QVERIFY(QStorageInfo(mountPoint).bytesAvailable() >= ArchiveUnpacker::MinimumFreeSpace);
    }

    void opensBundlesOfOtherZipTools_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("toStandardOutput");
        // Writing to a pipe leaves the sizes to descriptors after the data, so the reader meets
        // entries of unknown size.
        QTest::newRow("zip, to a file") << "zip" << QStringList{"-q", "-r", "@BUNDLE@", "."} << false;
        QTest::newRow("zip, to a pipe") << "zip" << QStringList{"-q", "-r", "-", "."} << true;
        // With -c, sys.argv[1] is the first argument after the script. os.walk is used for files
        // only, so these bundles have no folder entries and the unpacker must make the folders
        // itself.
        const QString python = R"(
import os, sys, zipfile
out = open(sys.argv[1], 'wb') if sys.argv[1] != '-' else sys.stdout.buffer
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    for folder, _, files in os.walk('.'):
        for name in files:
            z.write(os.path.join(folder, name))
)";
        QTest::newRow("python zipfile, to a file") << "python3" << QStringList{"-c", python, "@BUNDLE@"} << false;
        QTest::newRow("python zipfile, to a pipe") << "python3" << QStringList{"-c", python, "-"} << true;
    }

    void opensBundlesOfOtherZipTools()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, toStandardOutput);
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            QSKIP(qPrintable(program + " is not installed"));
        }
        const QString source = m_sandbox.path() + "/source";
        // init() does not touch this folder, so the files of an earlier row are cleared here.
        QDir(source).removeRecursively();
        QVERIFY(QDir().mkpath(source + "/media/sub"));
        const QByteArray clip = ZipFixture::randomBytes(2 * MiB + 17, 2);
        QVERIFY(ZipFixture::writeFile(source + "/Session.orlamo", R"({"players": []})"));
        QVERIFY(ZipFixture::writeFile(source + "/media/clip.mp4", clip));
        QVERIFY(ZipFixture::writeFile(source + "/media/sub/Bild \xc3\xa4.png", QByteArray(5000, 'p')));

        const QString bundle = bundlesDir() + "/other.orbundle";
        QProcess process;
        // The programs archive ".", so the working folder makes the entry names relative to the
        // source.
        process.setWorkingDirectory(source);
        if (toStandardOutput) {
            process.setStandardOutputFile(bundle);
        }
        // Changes the fetched list in place and passes it on; rows without the placeholder keep
        // their arguments.
        process.start(program, arguments.replaceInStrings("@BUNDLE@", bundle));
        // Also false when the program could not be started, so the exit code below belongs to a
        // process that really ran.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);

        unpackRecordingProgress(bundle, workDir());
        QCOMPARE(tree(workDir()), QStringList({"Session.orlamo", "media/", "media/clip.mp4", "media/sub/",
                                               "media/sub/Bild ä.png"}));
        QCOMPARE(readAll(workDir() + "/media/clip.mp4"), clip);
        QCOMPARE(readAll(workDir() + "/media/sub/Bild ä.png"), QByteArray(5000, 'p'));
    }
};

// The class with Q_OBJECT is defined in a source file, so the include below must stay: it brings
// in the meta-object code through which QTest finds the slots.
ORLAMO_TEST_MAIN(TestArchiveUnpacker)
#include "tst_ArchiveUnpacker.moc"
