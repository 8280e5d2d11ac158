// Runs the program itself: command-line handling ends the process, so it needs its own.
#include "support/TestHarness.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{

struct Run
{
    int exitCode = 0;
    QString out;
    QString err;
};

// Runs the program to its end and gathers its exit code and both output streams. The offscreen
// platform is put in last, so it wins over the caller's environment and no display is needed.
Run runProgram(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORLAMO_EXECUTABLE), arguments);
    // This is false on a timeout and also when the program could not be started. Either way -1000
    // comes back, outside the 0 to 255 a process can exit with, so a comparison of exit codes
    // fails.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1000, {}, {}};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Meant for one line at a time: the time with milliseconds, a level five characters wide and a
// category column of exactly 30. For example, orlamo.core.Orlamo has 18 characters and so gets 12
// blanks in front.
const QRegularExpression linePattern(
    QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d{3} (debug| info| warn| crit|fatal) \[.{30}\] \| .*$)"));

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitCodesAndTexts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutContains");
        QTest::addColumn<QString>("stderrContains");
        // An empty text in the last two columns checks nothing, because every string contains it;
        // the row then leaves that stream open.
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                              << QStringLiteral("Session file to load and run.") << QString();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0 << QStringLiteral("orlamo 1.10.0")
                                 << QString();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 1 << QString()
                                        << QStringLiteral("Unknown option 'bogus'.");
        // Two blanks follow the colon because the debug stream adds one after a literal that
        // already ends in one.
        QTest::newRow("blank session") << QStringList{QStringLiteral("   ")} << 255 << QString()
                                       << QStringLiteral("[            orlamo.core.Orlamo] | Unhandled runtime error:  "
                                                         "\"session\" command line option requires a value");
        // An empty string is still one argument, so this differs from passing none.
        QTest::newRow("empty session") << QStringList{QString()} << 255 << QString()
                                       << QStringLiteral("\"session\" command line option requires a value");
    }

    void exitCodesAndTexts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutContains);
        QFETCH(QString, stderrContains);
        const Run run = runProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(stdoutContains), qPrintable(run.out));
        QVERIFY2(run.err.contains(stderrContains), qPrintable(run.err));
    }

    void linesGoToTheirStreams()
    {
        // Debug lines to standard output, critical ones to standard error, each in the line format.
        const Run run = runProgram({QStringLiteral(" ")});
        // The blank argument takes the failing path, so one run fills both streams. Empty parts
        // are skipped because the newline of the last line leaves one.
        const QStringList outLines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Without any line the loop below would pass having checked nothing.
        QVERIFY(!outLines.isEmpty());
        for (const QString& line : outLines) {
            QVERIFY2(linePattern.match(line).hasMatch(), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral(" crit [")), qPrintable(line));
        }
        QVERIFY(run.out.contains(QStringLiteral("debug [            orlamo.core.Orlamo] | Processing command line args")));
        QVERIFY(run.err.contains(QStringLiteral(" crit [            orlamo.core.Orlamo] | Unhandled runtime error:")));
        QVERIFY(!run.out.contains(QStringLiteral("Unhandled")));
    }

    void loggingRulesFromTheEnvironmentWin()
    {
        QTemporaryDir dir;
        const QString rules = dir.filePath(QStringLiteral("rules.ini"));
        QFile file(rules);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Rules]\norlamo.core.*.debug = false\n");
        // Closing flushes the rules to the file before the child process reads them.
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_CONF"), rules);
        const Run run = runProgram({QStringLiteral("--version")}, env);
        // The exit code comes first: a run that could not start has empty output, which would pass
        // the check below.
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!run.out.contains(QStringLiteral("Processing command line args")), qPrintable(run.out));
    }
};

ORLAMO_TEST_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
