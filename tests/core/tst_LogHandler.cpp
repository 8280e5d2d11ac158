/*
 * Checks the text LogHandler makes of a log message and which messages get through at all. The
 * layout tests call the formatter directly with a hand-made context, so they need no installed
 * handler and can try every level, fatal included, without ending the program. The last two tests
 * log through real categories instead and read the result from a LogCapture, which gives both the
 * bare messages and the finished lines.
 */
#include "core/LogHandler.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using orlamo::LogHandler;

namespace
{
Q_LOGGING_CATEGORY(shortCategory, "orlamo.x")
Q_LOGGING_CATEGORY(longCategory, "orlamo.data.state.PlaylistEntryX") // 34 characters
Q_LOGGING_CATEGORY(loadersCategory, "orlamo.loaders.M3ULoader")
} // namespace

class TestLogHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typeText");
        QTest::newRow("debug") << int(QtDebugMsg) << QStringLiteral("debug");
        QTest::newRow("info") << int(QtInfoMsg) << QStringLiteral(" info");
        QTest::newRow("warning") << int(QtWarningMsg) << QStringLiteral(" warn");
        QTest::newRow("critical") << int(QtCriticalMsg) << QStringLiteral(" crit");
        QTest::newRow("fatal") << int(QtFatalMsg) << QStringLiteral("fatal");
    }

    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, typeText);
        const QMessageLogContext context(nullptr, 0, nullptr, "orlamo.core.Orlamo");
        const QString line = LogHandler::messageFormatter(static_cast<QtMsgType>(type), context, QStringLiteral("héllo"));
        // The alternatives for the hour take capture 1, which is why the level is 2, the category
        // 3 and the text 4.
        static const QRegularExpression pattern(
            QStringLiteral(R"(^([01]\d|2[0-3]):[0-5]\d:[0-5]\d\.\d{3} (.{5}) \[(.{30})\] \| (.*)$)"));
        const auto match = pattern.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(2), typeText);
        QCOMPARE(match.captured(3), QStringLiteral("            orlamo.core.Orlamo"));
        QCOMPARE(match.captured(4), QStringLiteral("héllo"));
    }

    void longMessagesAreCutWithTheirLength_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("at the limit") << LogHandler::MaxMessageLength << false;
        QTest::newRow("one past") << LogHandler::MaxMessageLength + 1 << true;
        // The column type is qsizetype and Qt Test wants an exact match, hence the cast.
        QTest::newRow("a megabyte") << qsizetype(1024 * 1024) << true;
    }

    void longMessagesAreCutWithTheirLength()
    {
        QFETCH(qsizetype, length);
        QFETCH(bool, cut);
        const QMessageLogContext context(nullptr, 0, nullptr, "orlamo.core.Orlamo");
        const QString message(length, QLatin1Char('m'));
        const QString line = LogHandler::messageFormatter(QtDebugMsg, context, message);
        // The first bar on the line is the separator, as neither the level nor this category holds
        // one.
        const QString text = line.mid(line.indexOf(QStringLiteral("| ")) + 2);
        if (!cut) {
            QCOMPARE(text, message);
            return;
        }
        // The number is the full length, not that of the part cut off: the megabyte row ends in
        // [... 1048576 characters in all].
        QCOMPARE(text, QString(LogHandler::MaxMessageLength, QLatin1Char('m')) +
                           QStringLiteral(" [... %1 characters in all]").arg(length));
    }

    void categoryColumn_data()
    {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("column");
        QTest::newRow("10 characters padded on the left")
            << QByteArray("orlamo.abc") << QStringLiteral("                    orlamo.abc");
        // YZ brings the name to 34 characters; the last four, yXYZ, do not fit the column.
        QTest::newRow("34 characters cut to the first 30")
            << QByteArray("orlamo.data.state.PlaylistEntryX") + "YZ" << QStringLiteral("orlamo.data.state.PlaylistEntr");
        QTest::newRow("no category") << QByteArray() << QString(30, QLatin1Char(' '));
        // The accented letter takes two bytes in UTF-8 but counts once: eight characters and 22
        // blanks make 30.
        QTest::newRow("multi-byte text counts characters")
            << QByteArray("orlamo.é") << QString(22, QLatin1Char(' ')) + QStringLiteral("orlamo.é");
    }

    void categoryColumn()
    {
        QFETCH(QByteArray, category);
        QFETCH(QString, column);
        // constData() of a null array is not a null pointer, so the row without a category needs
        // one passed explicitly.
        const QMessageLogContext context(nullptr, 0, nullptr, category.isNull() ? nullptr : category.constData());
        const QString line = LogHandler::messageFormatter(QtInfoMsg, context, QStringLiteral("m"));
        // The time takes 12 characters and the level 5, each followed by a blank, so the bracket
        // opens at index 19; 32 is the 30 of the column plus its two brackets.
        QCOMPARE(line.mid(19, 32), QStringLiteral("[") + column + QStringLiteral("]"));
    }

    void shortenCategory_data()
    {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("-1 leaves it") << QByteArray("orlamo.data.state.PlayerState") << qint64(-1)
                                      << QStringLiteral("orlamo.data.state.PlayerState");
        QTest::newRow("0 leaves it") << QByteArray("orlamo.core.Orlamo") << qint64(0) << QStringLiteral("orlamo.core.Orlamo");
        // The count says how many leading parts shrink to their first letter: 2 shortens orlamo
        // and data and leaves state.
        QTest::newRow("2 parts") << QByteArray("orlamo.data.state.PlayerState") << qint64(2)
                                 << QStringLiteral("o.d.state.PlayerState");
        // A count of 10 is more than the four parts, yet the last one is kept whole.
        QTest::newRow("last part kept") << QByteArray("orlamo.data.state.PlayerState") << qint64(10)
                                        << QStringLiteral("o.d.s.PlayerState");
        QTest::newRow("empty parts become -") << QByteArray("a..b") << qint64(5) << QStringLiteral("a.-.b");
        QTest::newRow("null") << QByteArray() << qint64(3) << QString();
    }

    void shortenCategory()
    {
        QFETCH(QByteArray, category);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        QCOMPARE(LogHandler::shortenCategory(category.isNull() ? nullptr : category.constData(), count), expected);
    }

    void rulesResourceSilencesLoaderDebug()
    {
        orlamo::test::LogCapture capture;
        // A level switched off for a category drops the message before it reaches a handler, so
        // the capture never sees it. The info line of the same category and the debug line of
        // another one still get through.
        qCDebug(loadersCategory) << "hidden";
        qCInfo(loadersCategory) << "shown";
        qCDebug(shortCategory) << "debug shown";
        QCOMPARE(capture.messages(), (QStringList{QStringLiteral("shown"), QStringLiteral("debug shown")}));
    }

    void debugStreamSpacing()
    {
        // A literal ending in a blank leaves two blanks before the next part; strings are quoted.
        orlamo::test::LogCapture capture;
        qCCritical(longCategory) << "Unhandled runtime error: " << "text" << QStringLiteral("q");
        QCOMPARE(capture.messages(), QStringList{QStringLiteral("Unhandled runtime error:  text \"q\"")});
        // The cut category shows only in the finished line, since messages() gives the bare text.
        QVERIFY(capture.lines().first().contains(QStringLiteral("[orlamo.data.state.PlaylistEntr] | ")));
    }
};

ORLAMO_TEST_MAIN(TestLogHandler)
#include "tst_LogHandler.moc"
