/*
 * Checks how EnvironmentHandler fills environment variables and a temporary directory. Variables
 * set beforehand are left alone or extended, while unset ones get a default, the directory's path
 * or the path of a file copied into it. Environment variables belong to the whole process, so the
 * tests clear theirs before use and again at the end. The directory lasts as long as its handler,
 * so what lies in it is read while the handler is still in scope.
 */
#include "core/EnvironmentHandler.h"
#include "exception/OrlamoRuntimeError.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using orlamo::EnvironmentHandler;

namespace
{

// Creates missing parent folders first. The file is closed on return, so its contents are there
// for the next reader. A failed QVERIFY here marks the test as failed but returns only from this
// helper.
void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

class TestEnvironmentHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setIfUnset_data()
    {
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QByteArray>("presetValue");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("unset gets the default") << false << QByteArray() << QByteArray("default");
        QTest::newRow("set stays") << true << QByteArray("mine") << QByteArray("mine");
        QTest::newRow("set to empty stays") << true << QByteArray("") << QByteArray("");
    }

    void setIfUnset()
    {
        QFETCH(bool, preset);
        QFETCH(QByteArray, presetValue);
        QFETCH(QByteArray, expected);
        // Cleared at the start too, because a failed check in an earlier row returns before the
        // clean-up at the end.
        const char* name = "ORLAMO_TEST_VARIABLE";
        ::unsetenv(name);
        if (preset) {
            ::setenv(name, presetValue.constData(), 1);
        }
        EnvironmentHandler handler;
        handler.setEnvironmentVariableIfUnset(name, "default");
        // qgetenv gives an empty array for an unset variable as well, so it takes this check to
        // tell a variable kept empty from one that was lost.
        QVERIFY(qEnvironmentVariableIsSet(name));
        QCOMPARE(qgetenv(name), expected);
        ::unsetenv(name);
    }

    void appendTempDirToPath_data()
    {
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QByteArray>("presetValue");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("holding /usr/bin") << true << QByteArray("/usr/bin") << QStringLiteral("/usr/bin:");
        // No colon is expected here: in front of the directory it would leave an empty element at
        // the head of the path.
        QTest::newRow("empty") << true << QByteArray("") << QString();
        QTest::newRow("unset") << false << QByteArray() << QString();
    }

    void appendTempDirToPath()
    {
        QFETCH(bool, preset);
        QFETCH(QByteArray, presetValue);
        QFETCH(QString, prefix);
        const char* name = "ORLAMO_TEST_PATH";
        ::unsetenv(name);
        if (preset) {
            ::setenv(name, presetValue.constData(), 1);
        }
        EnvironmentHandler handler;
        handler.setOrAppendTempDirToPathEnvironmentVariable(name);
        QCOMPARE(qEnvironmentVariable(name), prefix + handler.tempDirPath());
        ::unsetenv(name);
    }

    void tempDirAndTempFile()
    {
        QTemporaryDir source;
        const QString file = source.filePath(QStringLiteral("settings.ini"));
        writeFile(file, "x=1");
        ::unsetenv("ORLAMO_TEST_DIR");
        ::unsetenv("ORLAMO_TEST_FILE");
        EnvironmentHandler handler;
        handler.setEnvironmentVariableToTempDirIfUnset("ORLAMO_TEST_DIR");
        QCOMPARE(qEnvironmentVariable("ORLAMO_TEST_DIR"), handler.tempDirPath());

        handler.setEnvironmentVariableToTempFileIfUnset("ORLAMO_TEST_FILE", file);
        const QString copy = qEnvironmentVariable("ORLAMO_TEST_FILE");
        QCOMPARE(copy, handler.tempDirPath() + QStringLiteral("/settings.ini"));
        QFile copied(copy);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("x=1"));

        ::unsetenv("ORLAMO_TEST_FILE");
        // The variable was unset again so that the call has to try the copy, which fails because
        // the source file does not exist.
        QVERIFY_THROWS_EXCEPTION(orlamo::exception::OrlamoRuntimeError,
                                 handler.setEnvironmentVariableToTempFileIfUnset(
                                     "ORLAMO_TEST_FILE", source.filePath(QStringLiteral("missing.ini"))));
        ::unsetenv("ORLAMO_TEST_DIR");
        ::unsetenv("ORLAMO_TEST_FILE");
    }

    void tempDirGoesWithTheHandler()
    {
        QString path;
        {
            EnvironmentHandler handler;
            path = handler.tempDirPath();
            // Shows that the path was a real directory, without which its absence afterwards would
            // prove nothing.
            QVERIFY(QDir(path).exists());
        }
        QVERIFY(!QDir(path).exists());
    }

    void copyDirectoryTree()
    {
        QTemporaryDir source;
        writeFile(source.filePath(QStringLiteral("top.txt")), "top");
        writeFile(source.filePath(QStringLiteral("a/one.txt")), "one");
        writeFile(source.filePath(QStringLiteral("a/b/two.txt")), "two");
        // A link back to the top must not make the walk go round for ever.
        QVERIFY(QFile::link(source.path(), source.filePath(QStringLiteral("a/loop"))));

        EnvironmentHandler handler;
        handler.copyDirectoryToTempDir(source.path().toStdString(), "sub");
        const QString target = handler.tempDirPath() + QStringLiteral("/sub");
        // The three real files must turn up at the same relative paths under sub; what becomes of
        // the link is left open.
        for (const auto& [relative, contents] :
             std::initializer_list<std::pair<QString, QByteArray>>{{QStringLiteral("top.txt"), "top"},
                                                                   {QStringLiteral("a/one.txt"), "one"},
                                                                   {QStringLiteral("a/b/two.txt"), "two"}}) {
            QFile copy(target + QLatin1Char('/') + relative);
            QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(relative));
            QCOMPARE(copy.readAll(), contents);
        }
    }
};

ORLAMO_TEST_MAIN(TestEnvironmentHandler)
#include "tst_EnvironmentHandler.moc"
