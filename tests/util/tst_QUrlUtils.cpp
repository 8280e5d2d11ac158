/*
 * Checks the conversions between user text, QUrl and display text in QUrlUtils, mostly through Qt
 * Test data tables. The conversions resolve relative paths against a working directory held by the
 * shared Orlamo instance, so the tests that depend on it set it before they convert, and cleanup
 * resets it afterwards. One test takes its expected values from QUrl::fromUserInput instead of
 * fixed strings. Another starts a second thread to show that a ThreadWorkingDirectory overrides
 * the shared value only for its own thread and scope.
 */
#include "core/Orlamo.h"
#include "support/TestHarness.h"
#include "util/QUrlUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using orlamo::util::QUrlUtils;

// Qt Test finds the tests through the private slots. A slot named like a test plus "_data"
// supplies that test's rows, so the two have to be renamed together.
class TestQUrlUtils : public QObject
{
    Q_OBJECT

private:
    // Changes state of the one Orlamo instance, so the value outlives the calling test until it is
    // set again.
    static void setWorkingDirectory(const QString& directory)
    {
        orlamo::Orlamo::instance()->setWorkingDirectory(directory);
    }

private Q_SLOTS:
    // Qt Test runs this after each test function, and after each row of a data-driven one, even
    // when a comparison failed. No row therefore inherits a directory such as "/work" from the row
    // before it.
    void cleanup()
    {
        setWorkingDirectory(QDir::currentPath());
    }

    void fromString_data()
    {
        // QFETCH looks a column up by this name and type, so both must match the fetch in the
        // test, and each row must stream its values in column order.
        QTest::addColumn<QString>("workingDirectory");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("relative path, file need not exist")
            << QStringLiteral("/work") << QStringLiteral("media/a.mp4") << QUrl::fromLocalFile(QStringLiteral("/work/media/a.mp4"));
        QTest::newRow("absolute path") << QStringLiteral("/work") << QStringLiteral("/other/a.mp4")
                                       << QUrl::fromLocalFile(QStringLiteral("/other/a.mp4"));
        QTest::newRow("URL with a scheme stays") << QStringLiteral("/work") << QStringLiteral("https://example.com/a.mp4")
                                                 << QUrl(QStringLiteral("https://example.com/a.mp4"));
        QTest::newRow("file URL stays") << QStringLiteral("/work") << QStringLiteral("file:///x/y.webm")
                                        << QUrl(QStringLiteral("file:///x/y.webm"));
        QTest::newRow("blank in name") << QStringLiteral("/work") << QStringLiteral("my clip.mp4")
                                       << QUrl::fromLocalFile(QStringLiteral("/work/my clip.mp4"));
    }

    void fromString()
    {
        QFETCH(QString, workingDirectory);
        QFETCH(QString, text);
        QFETCH(QUrl, expected);
        setWorkingDirectory(workingDirectory);
        QCOMPARE(QUrlUtils::fromString(text), expected);
        // The std::string form has to give the same URL as the QString form.
        QCOMPARE(QUrlUtils::fromString(text.toStdString()), expected);
    }

    // Whatever road the text takes, the URL is the one of the full resolution of user text, for
    // files that exist and files that do not.
    void fromStringAsFullResolution_data()
    {
        QTest::addColumn<QString>("text");
        // "$WD" stands for the temporary folder, which does not exist yet when the rows are built;
        // the test swaps it in. The \x escapes are UTF-8 bytes, hence fromUtf8 below. Such an
        // escape runs on over any hex digits that follow, so a letter from a to f straight after
        // one would change the byte.
        for (const char* text : {"a.mp4", "media/a.mp4", "./a.mp4", "media/../a.mp4", "../up.mp4", "my clip.mp4",
                                 "a#b.mp4", "a?b.mp4", "100%.mp4", "%41.mp4", "\xc3\x89t\xc3\xa9.mp4", " padded.mp4 ",
                                 "c:a.mp4", "http:a.mp4", "www.example.com", "example.com/a.mp4", "/abs/a.mp4",
                                 ":/res.mp4", "::1", "", "  ", "$WD/a.mp4", "$WD/media/../a.mp4", "$WD//a.mp4",
                                 "$WD/./a.mp4", "$WD/media/", "$WD/media", " $WD/a.mp4"}) {
            QTest::newRow(text) << QString::fromUtf8(text);
        }
    }

    void fromStringAsFullResolution()
    {
        QFETCH(QString, text);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        // Makes "media" a real folder, so that rows such as "$WD/media" name an existing directory
        // while "media/a.mp4" names a file that can be created later.
        QVERIFY(QDir(directory.path()).mkpath(QStringLiteral("media")));
        setWorkingDirectory(directory.path());
        // Absolute paths inside the folder of the test.
        text.replace(QStringLiteral("$WD"), directory.path());
        // Taken before the file is created, because fromUserInput looks at the disk and may answer
        // differently once the path exists. It gets the same folder that was set as working
        // directory, otherwise the two results could not be compared.
        const QUrl missing = QUrl::fromUserInput(text, directory.path(), QUrl::AssumeLocalFile);
        QCOMPARE(QUrlUtils::fromString(text), missing);

        // filePath leaves an absolute path as it is, so "$WD/a.mp4" is not joined to the folder
        // twice.
        QFile file(QDir(directory.path()).filePath(text.trimmed()));
        // Opening for writing creates the file but no parent folders. Rows that cannot be created,
        // such as the directory "$WD/media" or the blank text, end after the first comparison.
        if (!text.trimmed().isEmpty() && file.open(QIODevice::WriteOnly)) {
            file.close();
            const QUrl existing = QUrl::fromUserInput(text, directory.path(), QUrl::AssumeLocalFile);
            QCOMPARE(QUrlUtils::fromString(text), existing);
        }
    }

    void toString_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative local file") << QUrl::fromLocalFile(QStringLiteral("a/b.mp4")) << QStringLiteral("/work/a/b.mp4");
        QTest::newRow("absolute local file") << QUrl::fromLocalFile(QStringLiteral("/x/b.mp4")) << QStringLiteral("/x/b.mp4");
        // Expects the dot segments to be resolved: "a b/../c.mp4" comes out as "c.mp4".
        QTest::newRow("remote URL fully encoded")
            << QUrl(QStringLiteral("https://example.com/a b/../c.mp4")) << QStringLiteral("https://example.com/c.mp4");
        QTest::newRow("remote URL with blanks") << QUrl(QStringLiteral("https://example.com/my clip.mp4"))
                                                << QStringLiteral("https://example.com/my%20clip.mp4");
    }

    void toString()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, expected);
        setWorkingDirectory(QStringLiteral("/work"));
        QCOMPARE(QUrlUtils::toString(url), expected);
    }

    void toFriendlyString_data()
    {
        QTest::addColumn<QString>("workingDirectory");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("under the working directory")
            << QStringLiteral("/work") << QUrl::fromLocalFile(QStringLiteral("/work/media/a.mp4")) << QStringLiteral("media/a.mp4");
        QTest::newRow("deeper under the working directory")
            << QStringLiteral("/work") << QUrl::fromLocalFile(QStringLiteral("/work/media/sub/a b.mp4"))
            << QStringLiteral("media/sub/a b.mp4");
        QTest::newRow("working directory given with a trailing slash")
            << QStringLiteral("/work/") << QUrl::fromLocalFile(QStringLiteral("/work/media/a.mp4")) << QStringLiteral("media/a.mp4");
        // The expected text is QDir's own answer, here "a.mp4", so cutting "/work/" off the front
        // is not enough: that would leave "media/../a.mp4".
        QTest::newRow("dot-dot under the working directory")
            << QStringLiteral("/work") << QUrl::fromLocalFile(QStringLiteral("/work/media/../a.mp4"))
            << QDir(QStringLiteral("/work")).relativeFilePath(QStringLiteral("/work/media/../a.mp4"));
        // With "/" as working directory the path keeps its leading slash, although every absolute
        // path lies under it.
        QTest::newRow("root working directory")
            << QStringLiteral("/") << QUrl::fromLocalFile(QStringLiteral("/work/media/a.mp4")) << QStringLiteral("/work/media/a.mp4");
        QTest::newRow("elsewhere") << QStringLiteral("/work") << QUrl::fromLocalFile(QStringLiteral("/other/a.mp4"))
                                   << QStringLiteral("/other/a.mp4");
        // "/workshop" begins with the characters of "/work" without being inside it. The result
        // climbs out with "..", whereas "/other/a.mp4" in the row above stays absolute.
        QTest::newRow("sibling sharing the prefix climbs out")
            << QStringLiteral("/work") << QUrl::fromLocalFile(QStringLiteral("/workshop/a.mp4")) << QStringLiteral("../workshop/a.mp4");
        QTest::newRow("relative stays") << QStringLiteral("/work") << QUrl::fromLocalFile(QStringLiteral("x/a.mp4"))
                                        << QStringLiteral("x/a.mp4");
        QTest::newRow("remote") << QStringLiteral("/work") << QUrl(QStringLiteral("https://example.com/a.mp4"))
                                << QStringLiteral("https://example.com/a.mp4");
        QTest::newRow("case differs: not under it")
            << QStringLiteral("/work") << QUrl::fromLocalFile(QStringLiteral("/Work/a.mp4")) << QStringLiteral("/Work/a.mp4");
    }

    void toFriendlyString()
    {
        QFETCH(QString, workingDirectory);
        QFETCH(QUrl, url);
        QFETCH(QString, expected);
        setWorkingDirectory(workingDirectory);
        QCOMPARE(QUrlUtils::toFriendlyString(url), expected);
    }

    // The worker only fills the captured strings. They are compared after join, when no other
    // thread writes them, and because a failing QCOMPARE returns from the function it stands in,
    // which inside the lambda would end just the lambda.
    void threadWorkingDirectoryOnlyOnItsThread()
    {
        setWorkingDirectory(QStringLiteral("/gui"));
        QString inScope;
        QString nested;
        QString afterScope;
        std::thread worker([&] {
            {
                const QUrlUtils::ThreadWorkingDirectory copy(QStringLiteral("/job"));
                inScope = QUrlUtils::toString(QUrlUtils::fromString(QStringLiteral("a.mp4")));
                {
                    const QUrlUtils::ThreadWorkingDirectory inner(QStringLiteral("/inner"));
                    nested = QUrlUtils::toFriendlyString(QUrl::fromLocalFile(QStringLiteral("/inner/b.mp4")));
                }
                // The inner scope has ended, so "/job" must apply again. "/job/c.mp4" shortens to
                // "c.mp4" only if neither "/inner" nor the shared "/gui" is in force.
                afterScope = QUrlUtils::toFriendlyString(QUrl::fromLocalFile(QStringLiteral("/job/c.mp4")));
            }
        });
        worker.join();
        QCOMPARE(inScope, QStringLiteral("/job/a.mp4"));
        QCOMPARE(nested, QStringLiteral("b.mp4"));
        QCOMPARE(afterScope, QStringLiteral("c.mp4"));
        // The GUI thread never sees another thread's copy.
        QCOMPARE(QUrlUtils::toString(QUrlUtils::fromString(QStringLiteral("a.mp4"))), QStringLiteral("/gui/a.mp4"));
        {
            // The override works on the main thread too, and the shared "/gui" shows through again
            // once the block ends.
            const QUrlUtils::ThreadWorkingDirectory copy(QStringLiteral("/here"));
            QCOMPARE(QUrlUtils::toString(QUrlUtils::fromString(QStringLiteral("a.mp4"))), QStringLiteral("/here/a.mp4"));
        }
        QCOMPARE(QUrlUtils::toString(QUrlUtils::fromString(QStringLiteral("a.mp4"))), QStringLiteral("/gui/a.mp4"));
    }

    void staticFromString()
    {
        QCOMPARE(QUrlUtils::safeStaticFromString("qrc:/icons/a.svg"), QUrl(QStringLiteral("qrc:/icons/a.svg")));
        QCOMPARE(QUrlUtils::safeStaticFromString(std::string_view("qrc:/x")), QUrl(QStringLiteral("qrc:/x")));
    }
};

// The moc include has to follow the class: Q_OBJECT is used in a .cpp file here, and the generated
// code needs the full class definition.
ORLAMO_TEST_MAIN(TestQUrlUtils)
#include "tst_QUrlUtils.moc"
