// Runs the program itself and ends it with a signal: it must take the same road as when its window
// closes, so that its temporary folders are gone afterwards and it ends with 0.
#include "support/TestHarness.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestQuitSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalEndsTheProgramInOrder_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void signalEndsTheProgramInOrder()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const char* name : {"tmp", "config", "runtime"}) {
            QVERIFY(QDir(root.path()).mkpath(QString::fromLatin1(name)));
        }
        QFile::setPermissions(root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", root.filePath("tmp"));
        environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("QT_LOGGING_CONF"); // the program's own rules, which show its debug lines

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(ORLAMO_EXECUTABLE, {});
        QVERIFY(program.waitForStarted(60000));
        // The handler is in place before start-up logs its first line.
        QByteArray output;
        QDeadlineTimer bound(60000);
        while (!output.contains("Processing command line args") && !bound.hasExpired()
               && program.state() == QProcess::Running) {
            program.waitForReadyRead(1000);
            output += program.readAll();
        }
        QVERIFY2(output.contains("Processing command line args"), output.constData());
        // The program's own temporary folder exists while it runs.
        QVERIFY(!QDir(root.filePath("tmp")).isEmpty());

        QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
        QVERIFY(program.waitForFinished(60000));
        output += program.readAll();
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, output.right(2000).constData());
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(output.contains("Exiting..."), output.right(2000).constData());
        const QStringList left = QDir(root.filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
    }
};

ORLAMO_TEST_MAIN(TestQuitSignals)
#include "tst_QuitSignals.moc"
