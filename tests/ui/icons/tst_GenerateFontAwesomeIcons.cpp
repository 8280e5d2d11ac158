/*
 * Runs the CMake script that generates the icon header and resource file, and checks its results
 * from outside. The Generator fixture owns a temporary folder with empty SVG files, starts the
 * script in a separate process and keeps its exit code and error output. The tests then read the
 * written files as text and extract names with regular expressions. They cover the naming and
 * order of icons, the inputs that have to be refused, and reruns that leave unchanged files alone.
 */
#include "support/TestHarness.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// One run of the build's generator over a fixture folder of empty SVG files.
class Generator
{
public:
    Generator()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("svgs"));
    }

    bool isValid() const
    {
        return m_dir.isValid();
    }

    // Can be called again between runs to extend the folder. A failing QVERIFY marks the test as
    // failed but returns from this method alone, so the calling test goes on.
    void addFiles(const QStringList& names) const
    {
        for (const QString& name : names) {
            QFile file(svgDir() + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    QString svgDir() const
    {
        return m_dir.filePath(QStringLiteral("svgs"));
    }

    // The fixture does not create the "out" folder; the script has to do so.
    QString header() const
    {
        return m_dir.filePath(QStringLiteral("out/FontAwesomeIcons.h"));
    }

    QString qrc() const
    {
        return m_dir.filePath(QStringLiteral("out/fontawesome.qrc"));
    }

    // Runs the generator; returns its exit code and keeps its error output.
    int run()
    {
        QProcess process;
        // CMake needs the -D definitions before -P, or the script does not see them. The arguments
        // go as a list without a shell, so paths with spaces need no quoting.
        process.start(QStringLiteral(ORLAMO_CMAKE_COMMAND),
                      {QStringLiteral("-DSVG_DIR=") + svgDir(),
                       QStringLiteral("-DTEMPLATE=") + QStringLiteral(ORLAMO_ICONS_SOURCE_DIR "/FontAwesomeIcons.h.in"),
                       QStringLiteral("-DHEADER=") + header(), QStringLiteral("-DQRC=") + qrc(),
                       QStringLiteral("-P"), QStringLiteral(ORLAMO_ICONS_SOURCE_DIR "/GenerateFontAwesomeIcons.cmake")});
        // Returns -1 when the process does not start, takes longer than 60 seconds or crashes; the
        // error text of an earlier run then stays in place.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        m_errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    QString errors() const
    {
        return m_errors;
    }

private:
    QTemporaryDir m_dir;
    QString m_errors;
};

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Collects the first group of each match in text order. The multiline option lets ^ and $ match at
// line breaks, so a pattern can describe one whole line of the header.
QStringList captures(const QString& text, const QString& pattern)
{
    QStringList result;
    const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
    for (auto it = expression.globalMatch(text); it.hasNext();) {
        result << it.next().captured(1);
    }
    return result;
}

} // namespace

class TestGenerateFontAwesomeIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Names follow the rule, the order is that of the whole file names, and files named by a digit
    // or of another kind are left out of the header and the resources alike.
    void generates()
    {
        Generator generator;
        QVERIFY(generator.isValid());
        // The names are given out of order, so the expected lists prove that the script sorts. Of
        // these 11 files, 0.svg, 9.svg and notes.txt are left out, which leaves the 8 icons that
        // the header has to mention.
        generator.addFiles({"stopwatch-20.svg", "anchor.svg", "0.svg", "a.svg", "anchor-lock.svg", "9.svg",
                            "arrow-down-1-9.svg", "dice-d20.svg", "down-left-and-up-right-to-center.svg",
                            "money-bill-1-wave.svg", "notes.txt"});
        QCOMPARE(generator.run(), 0);

        const QString header = readAll(generator.header());
        // AnchorLock comes before Anchor because whole file names are compared: in
        // "anchor-lock.svg" and "anchor.svg" the first difference is '-' against '.', and '-'
        // sorts first. Hyphens vanish and each part starts with a capital, so arrow-down-1-9
        // becomes ArrowDown19.
        const QStringList expected{"A", "AnchorLock", "Anchor", "ArrowDown19", "DiceD20",
                                   "DownLeftAndUpRightToCenter", "MoneyBill1Wave", "Stopwatch20"};
        // The back reference \1 requires the property and its MEMBER to have the same name.
        QCOMPARE(captures(header, QStringLiteral("^\\s*Q_PROPERTY\\(QString (\\w+) MEMBER \\1 CONSTANT FINAL\\)$")), expected);
        QCOMPARE(captures(header, QStringLiteral("^\\s*inline static const QString (\\w+) = ")), expected);
        QVERIFY(header.contains(QStringLiteral(
            "inline static const QString ArrowDown19 = StringUtil::safeStaticString(\"qrc:/icons/FontAwesome/arrow-down-1-9.svg\");")));
        QVERIFY(header.contains(QStringLiteral("URLs of the 8 Font Awesome")));

        const QString qrc = readAll(generator.qrc());
        QVERIFY(qrc.contains(QStringLiteral("<qresource prefix=\"/icons/FontAwesome\">")));
        const QStringList aliases = captures(qrc, QStringLiteral("<file alias=\"([^\"]+)\">"));
        QCOMPARE(aliases, (QStringList{"a.svg", "anchor-lock.svg", "anchor.svg", "arrow-down-1-9.svg", "dice-d20.svg",
                                       "down-left-and-up-right-to-center.svg", "money-bill-1-wave.svg", "stopwatch-20.svg"}));
        QVERIFY(qrc.contains(QStringLiteral(">") + generator.svgDir() + QStringLiteral("/a.svg</file>")));
    }

    void rejects_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("message");
        // One valid icon stands beside the bad one, so a single unusable name has to fail the
        // whole run.
        QTest::newRow("no identifier") << QStringList{"play.svg", "bad_name.svg"} << QStringLiteral("\"bad_name.svg\"");
        // Both names give the property FooBar. This row needs a file system that distinguishes
        // upper and lower case, since the two files would otherwise be one.
        QTest::newRow("same name twice") << QStringList{"foo-bar.svg", "Foo-bar.svg"} << QStringLiteral("\"foo-bar.svg\"");
        // The SVG file is skipped for its leading digit and the other for its type, so nothing is
        // left to generate.
        QTest::newRow("no icons") << QStringList{"1.svg", "readme.txt"} << QStringLiteral("no icons");
    }

    // A folder that cannot give one valid, distinct property per icon fails the build instead of
    // producing a header that does not compile or silently drops icons.
    void rejects()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, message);
        Generator generator;
        QVERIFY(generator.isValid());
        generator.addFiles(files);
        // A result of -1 would pass here too, but the message check below then fails, since no
        // error output was kept.
        QVERIFY(generator.run() != 0);
        QVERIFY2(generator.errors().contains(message), qPrintable(generator.errors()));
        QVERIFY(!QFile::exists(generator.header()));
        QVERIFY(!QFile::exists(generator.qrc()));
    }

    // Unchanged outputs keep their timestamps, so that a rerun recompiles nothing.
    void rewritesOnlyChangedOutputs()
    {
        Generator generator;
        QVERIFY(generator.isValid());
        generator.addFiles({"play.svg", "stop.svg"});
        QCOMPARE(generator.run(), 0);

        // Moves both outputs an hour back, so that a rewrite shows as a jump to the present
        // without the test having to wait.
        const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString& path : {generator.header(), generator.qrc()}) {
            QFile file(path);
            // ReadWrite opens the file without truncating it; the content must stay the same for
            // the rerun to find nothing to change.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
        QCOMPARE(generator.run(), 0);
        // Compared in whole seconds, because a file system may store times less precisely than
        // QDateTime does.
        QCOMPARE(QFileInfo(generator.header()).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
        QCOMPARE(QFileInfo(generator.qrc()).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());

        // The counterpart: a new icon changes both outputs, so the script must not skip the
        // rewrite merely because the files exist.
        generator.addFiles({"pause.svg"});
        QCOMPARE(generator.run(), 0);
        QVERIFY(QFileInfo(generator.header()).lastModified() > past);
        QVERIFY(readAll(generator.header()).contains(QStringLiteral("QString Pause MEMBER Pause")));
        QVERIFY(readAll(generator.qrc()).contains(QStringLiteral("alias=\"pause.svg\"")));
    }
};

ORLAMO_TEST_MAIN(TestGenerateFontAwesomeIcons)
#include "tst_GenerateFontAwesomeIcons.moc"
