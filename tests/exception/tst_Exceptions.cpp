/*
 * Pins down the exact text that each exception returns from what(), and the base classes that
 * catch clauses rely on. The message table stores functions instead of finished strings, so each
 * exception is built while its own row runs. That matters for the packing row, which changes the
 * working directory of the shared Orlamo instance and resets it before it returns.
 */
#include "core/Orlamo.h"
#include "exception/ConfigurationError.h"
#include "exception/DirectoryOpenError.h"
#include "exception/ExtractionError.h"
#include "exception/FileOpenError.h"
#include "exception/OrlamoException.h"
#include "exception/PackingError.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

using namespace orlamo::exception;

class TestExceptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messages_data()
    {
        QTest::addColumn<std::function<std::string()>>("make");
        QTest::addColumn<QString>("expected");
        // The parameter type turns each lambda into the std::function that the column was declared
        // with; streaming a bare lambda would store a different type and not match the column.
        auto row = [](const char* name, std::function<std::string()> make, const QString& expected) {
            QTest::newRow(name) << make << expected;
        };
        // The exception is a temporary and what() points into it, so the text is copied into a
        // std::string before the expression ends.
        row("runtime error", [] { return std::string(OrlamoRuntimeError("plain").what()); }, QStringLiteral("plain"));
        row("configuration", [] { return std::string(ConfigurationError("bad \"x\"").what()); }, QStringLiteral("bad \"x\""));
        row("directory", [] {
            return std::string(DirectoryOpenError(QStringLiteral("/tmp/ü"), QStringLiteral("Unable to create directory path")).what());
        }, QStringLiteral("Cannot open /tmp/ü - Unable to create directory path"));
        // The constructor takes the message first and the archive second, while the text names
        // them the other way round.
        row("extraction: archive name first", [] {
            return std::string(ExtractionError(QStringLiteral("Truncated"), QStringLiteral("b.orbundle")).what());
        }, QStringLiteral("Error while extracting from b.orbundle - Truncated"));
        row("file open: reason and name", [] {
            return std::string(FileOpenError(QStringLiteral("No such file"), QStringLiteral("x.orlamo")).what());
        }, QStringLiteral("Cannot open file \"x.orlamo\" - No such file"));
        // The bundle is shown relative to the working directory: with /work set,
        // /work/out/b.orbundle becomes "out/b.orbundle". The text is taken before the directory is
        // reset.
        row("packing: entry, friendly bundle, message", [] {
            orlamo::Orlamo::instance()->setWorkingDirectory(QStringLiteral("/work"));
            const std::string text = PackingError(QStringLiteral("disk full"), QUrl::fromLocalFile(QStringLiteral("/work/out/b.orbundle")),
                                                  QStringLiteral("Session.orlamo")).what();
            orlamo::Orlamo::instance()->setWorkingDirectory(QDir::currentPath());
            return text;
        }, QStringLiteral("Error while packing \"Session.orlamo\" into \"out/b.orbundle\" - disk full"));
    }

    void messages()
    {
        QFETCH(std::function<std::string()>, make);
        QFETCH(QString, expected);
        // fromStdString decodes UTF-8, so the row with "ü" also checks the encoding of what().
        QCOMPARE(QString::fromStdString(make()), expected);
    }

    void fileOpenErrorFromFile()
    {
        QFile file(QStringLiteral("/nonexistent-folder/x.orlamo"));
        // The failed open is a needed step, since it sets the error string that the exception
        // picks up from the file. The expected text asks the file for the same string, because its
        // wording comes from the system.
        QVERIFY(!file.open(QIODevice::ReadOnly));
        const FileOpenError error(file);
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Cannot open file \"/nonexistent-folder/x.orlamo\" - ") + file.errorString());
    }

    void hierarchy()
    {
        // start() catches by these bases, in this order.
        QVERIFY((std::is_base_of_v<std::exception, OrlamoException>));
        // A handler for std::runtime_error therefore does not catch an OrlamoException. The extra
        // parentheses keep the comma between the template arguments from splitting the macro's
        // argument.
        QVERIFY((!std::is_base_of_v<std::runtime_error, OrlamoException>));
        QVERIFY((std::is_base_of_v<std::runtime_error, OrlamoRuntimeError>));
        QVERIFY((std::is_base_of_v<OrlamoRuntimeError, ConfigurationError>));
        QVERIFY((std::is_base_of_v<OrlamoRuntimeError, DirectoryOpenError>));
        QVERIFY((std::is_base_of_v<OrlamoRuntimeError, ExtractionError>));
        QVERIFY((std::is_base_of_v<OrlamoRuntimeError, FileOpenError>));
        QVERIFY((std::is_base_of_v<OrlamoRuntimeError, PackingError>));
    }
};


ORLAMO_TEST_MAIN(TestExceptions)
#include "tst_Exceptions.moc"
