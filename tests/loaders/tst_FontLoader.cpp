/*
 * Checks font loading against a temporary folder tree filled with copies of two installed DejaVu
 * fonts. initTestCase builds that tree once and the later slots read it through m_dir, so they
 * depend on it having run first. Some loader errors end the whole process, so fatalEnds starts
 * this same program again, and fatalChild does the loading in that second process. Two environment
 * variables carry the case and the path to the child, and its merged output and way of ending
 * carry the result back.
 */
#include "exception/FileOpenError.h"
#include "loaders/FontLoader.h"
#include "loaders/LoaderTestFiles.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using orlamo::FontLoader;
using orlamo::exception::FileOpenError;
using orlamo::test::CurrentDirGuard;

namespace
{

const QString systemFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString systemMonoFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
// Its mere presence marks a process as the child; its value then picks the branch in fatalChild.
const char* fatalCaseVariable = "ORLAMO_TEST_FONT_FATAL_CASE";
const char* fatalPathVariable = "ORLAMO_TEST_FONT_FATAL_PATH";


} // namespace

class TestFontLoader : public QObject
{
    Q_OBJECT

private:
    // Parent and child each create their own folder with a different random name, which is why the
    // child is told the path instead of working it out.
    QTemporaryDir m_dir;

    QString fontsDir() const
    {
        return m_dir.filePath(QStringLiteral("fonts"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The child needs none of the copied fonts, only the path from its environment.
        if (qEnvironmentVariableIsSet(fatalCaseVariable)) {
            return;
        }
        if (!QFileInfo::exists(systemFont) || !QFileInfo::exists(systemMonoFont)) {
            // A skip in initTestCase skips the remaining slots too, so none of them runs without
            // its fixtures.
            QSKIP("DejaVu fonts are not installed");
        }
        orlamo::test::enableLoaderDebugOutput();
        // QFile::copy does not create folders, so the deepest one has to exist before the copies
        // below.
        QDir().mkpath(fontsDir() + QStringLiteral("/nested/deeper"));
        QVERIFY(QFile::copy(systemFont, fontsDir() + QStringLiteral("/Sans.ttf")));
        // The same family a second time, with an upper-case suffix: listed once.
        QVERIFY(QFile::copy(systemFont, fontsDir() + QStringLiteral("/nested/Again.TTF")));
        // The content is still the TrueType font; only the suffix differs, so the expected list
        // also needs files ending in .otf to be picked up.
        QVERIFY(QFile::copy(systemMonoFont, fontsDir() + QStringLiteral("/nested/deeper/Mono.otf")));
        QVERIFY(orlamo::test::writeFile(fontsDir() + QStringLiteral("/nested/readme.txt"), "not a font"));
    }

    void loadAllFontsUnderBasedir()
    {
        const FontLoader loader(fontsDir());
        orlamo::test::LogCapture log;
        const QList<QString> families = loader.loadAllFontsUnderBasedir();
        // Three font files give two families, because Sans.ttf and Again.TTF hold the same one.
        QCOMPARE(families, (QList<QString>{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")}));
        QCOMPARE(log.count(QStringLiteral("Loaded font(s) ")), 0); // the id and names follow, so look by prefix
        bool logged = false;
        // The font id in the middle of the message is not fixed, so only its start and its end are
        // compared.
        for (const QString& message : log.messages()) {
            logged = logged
                     || (message.startsWith(QStringLiteral("Loaded font(s)  "))
                         && message.endsWith(QStringLiteral(" -  \"DejaVu Sans Mono\" from \"%1/nested/deeper/Mono.otf\"")
                                                 .arg(fontsDir())));
        }
        QVERIFY2(logged, qPrintable(log.messages().join(u'\n')));
    }

    void relativeDirectoryJoinsBaseDir()
    {
        const FontLoader loader(m_dir.path());
        QCOMPARE(loader.loadAllFonts(QStringLiteral("fonts/nested/deeper")), QList<QString>{QStringLiteral("DejaVu Sans Mono")});
        // The QDir overload gets the full path and must give the same answer as the relative
        // string above.
        QCOMPARE(loader.loadAllFonts(QDir(fontsDir() + QStringLiteral("/nested/deeper"))),
                 QList<QString>{QStringLiteral("DejaVu Sans Mono")});
    }

    // Files found under a relative base directory must not get the base directory twice.
    void relativeBaseDir()
    {
        // The relative base "fonts" resolves against the current directory, so this must stay
        // m_dir while the loader works. Joining the base twice would look in fonts/fonts, which
        // does not exist.
        const CurrentDirGuard guard(m_dir.path());
        const FontLoader loader(QStringLiteral("fonts"));
        QCOMPARE(loader.loadAllFontsUnderBasedir().size(), 2);
    }

    void loadFont()
    {
        const FontLoader loader(fontsDir());
        QCOMPARE(loader.loadFont(QStringLiteral("Sans.ttf")), QList<QString>{QStringLiteral("DejaVu Sans")});
        // A missing single file is reported by an exception the caller can catch, unlike a missing
        // folder, which ends the process in fatalEnds.
        QVERIFY_THROWS_EXCEPTION(FileOpenError, loader.loadFont(QStringLiteral("missing.ttf")));
    }

    void resourceFontFolder()
    {
        const FontLoader loader(QStringLiteral(":/font"));
        QCOMPARE(loader.getBaseDir().path(), QStringLiteral(":/font"));
    }

    // Runs one fatal case in a child copy of this program and checks how it ended.
    void fatalEnds_data()
    {
        QTest::addColumn<QString>("fatalCase");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        const QString missing = m_dir.filePath(QStringLiteral("no-such-folder"));
        QTest::newRow("missing folder") << QStringLiteral("folder") << missing
                                        << QStringLiteral("Specified font directory does not exist: ") + missing;
        // Only the path is made here; fatalEnds writes the file before it starts the child.
        const QString broken = m_dir.filePath(QStringLiteral("broken/Broken.ttf"));
        QTest::newRow("broken font") << QStringLiteral("font") << broken << QStringLiteral("Error loading font ") + broken;
    }

    void fatalEnds()
    {
        QFETCH(QString, fatalCase);
        QFETCH(QString, path);
        QFETCH(QString, message);
        // The file lies beside "fonts", not inside it, so the slots that load the whole tree never
        // meet it.
        QVERIFY(orlamo::test::writeFile(m_dir.filePath(QStringLiteral("broken/Broken.ttf")), "this is no font"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(fatalCaseVariable), fatalCase);
        environment.insert(QString::fromLatin1(fatalPathVariable), path);
        child.setProcessEnvironment(environment);
        // Log messages normally go to standard error, so both channels are merged for the single
        // readAll below.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Without the crash handler, the abort reaches the system as a plain signal. Naming the
        // slot keeps the child from running the other tests, above all fatalEnds itself.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-nocrashhandler"), QStringLiteral("fatalChild")});
        QVERIFY(child.waitForFinished(60000));
        // An ordinary exit with a failure code does not count: the child must be ended by a
        // signal, as qFatal does through abort.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QString errors = QString::fromUtf8(child.readAll());
        QVERIFY2(errors.contains(message), qPrintable(errors));
    }

    // Only does something in the child started by fatalEnds.
    void fatalChild()
    {
        if (!qEnvironmentVariableIsSet(fatalCaseVariable)) {
            QSKIP("runs only as a child of fatalEnds");
        }
        const QString path = qEnvironmentVariable(fatalPathVariable);
        const FontLoader loader(QDir::rootPath());
        if (qEnvironmentVariable(fatalCaseVariable) == QStringLiteral("folder")) {
            loader.loadAllFonts(path);
        } else {
            // In the font case the path names the file, so its folder is loaded, and the broken
            // file is met during the search.
            loader.loadAllFonts(QFileInfo(path).absolutePath());
        }
        // Reached only if the loader returned. The child then exits normally, which fails the
        // CrashExit check in the parent.
        QFAIL("the program did not end");
    }
};

ORLAMO_TEST_MAIN(TestFontLoader)
#include "tst_FontLoader.moc"
