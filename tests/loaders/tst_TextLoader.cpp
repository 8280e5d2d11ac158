/*
 * Checks how the text and binary loaders turn a name into a path, decode or keep the bytes, and
 * report what cannot be opened. The files lie in a temporary folder shared by the whole class,
 * which most loaders here get as their base directory. initTestCase writes a/b.txt for the path
 * tests; the other tests write what they need themselves. Text is expected decoded and with LF
 * line ends, binary contents byte for byte, and both loaders must give the same error message.
 */
#include "exception/FileOpenError.h"
#include "loaders/BinaryFileContents.h"
#include "loaders/BinaryLoader.h"
#include "loaders/LoaderTestFiles.h"
#include "loaders/TextLoader.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QTest>

using orlamo::BinaryFileContents;
using orlamo::BinaryLoader;
using orlamo::TextLoader;
using orlamo::exception::FileOpenError;
using orlamo::test::CurrentDirGuard;
using orlamo::test::writeFile;

// Test columns and QFETCH look types up in the meta-type system, which this makes the encoding
// known to.
Q_DECLARE_METATYPE(QStringConverter::Encoding)

namespace
{


QByteArray encode(QStringConverter::Encoding encoding, const QString& text)
{
    // The flag puts the byte order mark in front of the text. Without it the rows about a BOM
    // would have no mark for the loader to find.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

class TestTextLoader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("a/b.txt")), "in base dir"));
    }

    void resourcePathIgnoresBaseDir()
    {
        const TextLoader loader(m_dir.path());
        // A path that starts with :/ names a Qt resource, so putting the base directory in front
        // would make it point nowhere.
        const auto contents = loader.loadFile(QStringLiteral(":/conf/qtlogging.ini"));
        QCOMPARE(contents.getPath(), QStringLiteral(":/conf/qtlogging.ini"));
        QVERIFY(contents.getContents().startsWith(QStringLiteral("[Rules]\n")));
    }

    void relativePathJoinsBaseDir()
    {
        TextLoader loader(m_dir.path());
        const auto contents = loader.loadFile(QStringLiteral("a/b.txt"));
        QCOMPARE(contents.getPath(), m_dir.path() + QStringLiteral("/a/b.txt"));
        QCOMPARE(contents.getContents(), QStringLiteral("in base dir"));

        // Not relative to the base directory: the path is taken against the current directory.
        QTemporaryDir other;
        QVERIFY(writeFile(other.filePath(QStringLiteral("a/b.txt")), "in current dir"));
        // Both folders hold an a/b.txt with different text, so the contents show which one was
        // read. The guard is declared after the temporary folder and is therefore destroyed before
        // it.
        const CurrentDirGuard guard(other.path());
        const auto fromCurrent = loader.loadFile(QStringLiteral("a/b.txt"), false);
        QCOMPARE(fromCurrent.getPath(), QStringLiteral("a/b.txt"));
        QCOMPARE(fromCurrent.getContents(), QStringLiteral("in current dir"));

        loader.setBaseDir(QDir(other.path()));
        QCOMPARE(loader.getBaseDir(), QDir(other.path()));
        QCOMPARE(loader.loadFile(QStringLiteral("a/b.txt")).getContents(), QStringLiteral("in current dir"));
    }

    void emptyBaseDirIsCurrentDir()
    {
        // The loader is made before the current directory changes. Its base stays the relative
        // ".", so the load follows the change; a base made absolute in the constructor would still
        // point to the old directory.
        const TextLoader loader(QString{});
        QCOMPARE(loader.getBaseDir().path(), QStringLiteral("."));
        const CurrentDirGuard guard(m_dir.path());
        QCOMPARE(loader.loadFile(QStringLiteral("a/b.txt")).getContents(), QStringLiteral("in base dir"));
    }

    void decoding_data()
    {
        // Holds characters of one, two and three bytes in UTF-8 and some that Latin-1 lacks, so
        // decoding with the wrong encoding cannot give the same string.
        const QString text = QStringLiteral("Grüße, 世界 ✓\nline two");
        QTest::addColumn<QStringConverter::Encoding>("loaderEncoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTF-8 without BOM") << QStringConverter::Utf8 << text.toUtf8() << text;
        QTest::newRow("UTF-8 BOM is dropped") << QStringConverter::Utf8 << encode(QStringConverter::Utf8, text) << text;
        QTest::newRow("UTF-16LE BOM overrides UTF-8")
            << QStringConverter::Utf8 << encode(QStringConverter::Utf16LE, text) << text;
        QTest::newRow("UTF-16BE BOM overrides UTF-8")
            << QStringConverter::Utf8 << encode(QStringConverter::Utf16BE, text) << text;
        QTest::newRow("UTF-32LE BOM overrides UTF-8")
            << QStringConverter::Utf8 << encode(QStringConverter::Utf32LE, text) << text;
        // The mark must win over the loader's setting, or each ü would come out as two Latin-1
        // characters.
        QTest::newRow("UTF-8 BOM overrides Latin-1")
            << QStringConverter::Latin1 << encode(QStringConverter::Utf8, text) << text;
        // The byte E9 is é in Latin-1 but not valid UTF-8 on its own, so this row fails if the
        // loader's encoding is ignored.
        QTest::newRow("Latin-1 without BOM") << QStringConverter::Latin1 << QByteArray("caf\xe9") << QStringLiteral("café");
        QTest::newRow("CRLF becomes LF") << QStringConverter::Utf8 << QByteArray("one\r\ntwo\r\n") << QStringLiteral("one\ntwo\n");
        // The line end is stored as 0D 00 0A 00 here. A search of the raw bytes for 0D 0A would
        // miss it, so line ends have to be handled as characters.
        QTest::newRow("CRLF in UTF-16LE becomes LF")
            << QStringConverter::Utf8 << encode(QStringConverter::Utf16LE, QStringLiteral("one\r\ntwo")) << QStringLiteral("one\ntwo");
        QTest::newRow("empty file") << QStringConverter::Utf8 << QByteArray() << QString();
    }

    void decoding()
    {
        QFETCH(QStringConverter::Encoding, loaderEncoding);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("decoding.txt")), bytes));
        const TextLoader loader(m_dir.path(), loaderEncoding);
        QCOMPARE(loader.loadFile(QStringLiteral("decoding.txt")).getContents(), expected);
    }

    void encodingArgumentWins()
    {
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("latin1.txt")), "caf\xe9"));
        const TextLoader loader(m_dir.path());
        // The loader was given no encoding, so only the argument of this call can make the byte E9
        // an é.
        QCOMPARE(loader.loadFile(QStringLiteral("latin1.txt"), true, QStringConverter::Latin1).getContents(),
                 QStringLiteral("café"));
    }

    void binaryLoaderKeepsBytes()
    {
        // The length is passed because of the zero byte, at which a C string would end. The 17
        // bytes are 3 for the BOM, 5 for "one" with CRLF, 3 for "two", the zero and 5 for "three".
        // The mark and the CRLF are what a text load would change.
        const QByteArray bytes("\xef\xbb\xbfone\r\ntwo\0three", 17);
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("blob.bin")), bytes));
        const BinaryLoader<BinaryFileContents> loader(m_dir.path());
        const BinaryFileContents contents = loader.loadFile(QStringLiteral("blob.bin"));
        QCOMPARE(contents.getContents(), bytes);
        QCOMPARE(contents.getPath(), m_dir.filePath(QStringLiteral("blob.bin")));
    }

    // Whatever is not a regular file must fail at once, never block or read without end.
    void openErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << QStringLiteral("missing.txt") << QStringLiteral("No such file or directory");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("Not a regular file");
        QTest::newRow("FIFO") << QStringLiteral("fifo.txt") << QStringLiteral("Not a regular file");
        QTest::newRow("link to FIFO") << QStringLiteral("fifo-link.txt") << QStringLiteral("Not a regular file");
        QTest::newRow("symlink loop") << QStringLiteral("loop-a.txt") << QStringLiteral("Too many levels of symbolic links");
        // The path is absolute, so the base directory plays no part. Reading this device until its
        // end would not finish.
        QTest::newRow("endless device") << QStringLiteral("/dev/zero") << QStringLiteral("Not a regular file");
    }

    void openErrors()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QDir dir(m_dir.path());
        dir.mkpath(QStringLiteral("folder"));
        // The FIFO and the links are made for the first row and kept for the others, since making
        // them again would fail. The folder needs no such check because mkpath succeeds if it
        // exists. The two loop links point at each other, so neither can be resolved.
        if (!QFileInfo::exists(m_dir.filePath(QStringLiteral("fifo.txt")))) {
            QVERIFY(orlamo::test::makeFifo(m_dir.filePath(QStringLiteral("fifo.txt"))));
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("fifo.txt")), m_dir.filePath(QStringLiteral("fifo-link.txt"))));
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("loop-b.txt")), m_dir.filePath(QStringLiteral("loop-a.txt"))));
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("loop-a.txt")), m_dir.filePath(QStringLiteral("loop-b.txt"))));
        }
        // Gives the path the message should show: missing.txt gets the temporary folder in front,
        // while /dev/zero is absolute and stays as it is.
        const QString resolved = QFileInfo(QDir(m_dir.path()), name).filePath();
        const std::string expected = QStringLiteral("Cannot open file \"%1\" - %2").arg(resolved, reason).toStdString();

        const TextLoader textLoader(m_dir.path());
        QVERIFY_THROWS_EXCEPTION(FileOpenError, textLoader.loadFile(name));
        // The macro above checks only the type of the exception, so the file is loaded once more
        // to read the message.
        try {
            textLoader.loadFile(name);
        } catch (const FileOpenError& error) {
            QCOMPARE(std::string(error.what()), expected);
        }
        const BinaryLoader<BinaryFileContents> binaryLoader(m_dir.path());
        try {
            binaryLoader.loadFile(name);
            // No earlier check has shown that the binary loader throws, so a load that returns has
            // to fail the test here.
            QFAIL("no exception");
        } catch (const FileOpenError& error) {
            QCOMPARE(std::string(error.what()), expected);
        }
    }
};

ORLAMO_TEST_MAIN(TestTextLoader)
#include "tst_TextLoader.moc"
