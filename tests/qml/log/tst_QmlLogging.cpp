// QML lines written through Logger reach the program's message handler in the right category
// and at the right level, filtered by the shipped rules.
#include "support/LogCapture.h"
#include "support/TestHarness.h"

#include "core/LogHandler.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QTest>

namespace
{

// A document placed in the module's log folder, so it sees the module's types through the
// folder's own qmldir, without importing the module by name.
const QUrl inLogFolder(QStringLiteral("qrc:/qt/qml/Orlamo/Main/log/LoggingTest.qml"));

} // namespace

// The tests share one pattern: build a small QML document with create(), start a LogCapture, call
// a QML function through the meta-object and compare what was captured. The capture starts after
// creation, so lines written while the document loads do not disturb the counts. init() and
// cleanup() give each test function, and each data row, an engine of its own.
class TestQmlLogging : public QObject
{
    Q_OBJECT

private:
    QQmlEngine* m_engine = nullptr;

    // Compiles the source as if it were the file at the given address, which decides what relative
    // imports and the folder's qmldir resolve to. On failure it prints the QML errors and returns
    // null, so callers check the pointer. The caller owns the object.
    QObject* create(const QByteArray& source, const QUrl& url = inLogFolder)
    {
        QQmlComponent component(m_engine);
        component.setData(source, url);
        QObject* object = component.create();
        if (object == nullptr) {
            qWarning().noquote() << component.errorString();
        }
        return object;
    }

    // For "player" the body is "category: LogCategories.player"; for an empty name it stays blank,
    // so the Logger keeps its default category.
    static QByteArray loggerIn(const QByteArray& category)
    {
        const QByteArray setting = category.isEmpty() ? QByteArray() : "category: LogCategories." + category;
        return "import QtQuick\nLogger { " + setting + " }\n";
    }

private Q_SLOTS:
    void init()
    {
        m_engine = new QQmlEngine;
        // Lets a document that writes "import Orlamo.Main" find the module below this folder.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void cleanup()
    {
        // The tests hold their QML objects in local scoped pointers, so these are gone before the
        // engine is deleted.
        delete m_engine;
        m_engine = nullptr;
    }

    void categoryOfEachArea_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("category");
        // An unset category and an explicit defaultCategory have to give the same name.
        QTest::newRow("not set") << QByteArray() << QStringLiteral("orlamo.qml.Default");
        QTest::newRow("defaultCategory") << QByteArray("defaultCategory") << QStringLiteral("orlamo.qml.Default");
        QTest::newRow("player") << QByteArray("player") << QStringLiteral("orlamo.qml.Player");
        QTest::newRow("playerControls") << QByteArray("playerControls") << QStringLiteral("orlamo.qml.PlayerControls");
        QTest::newRow("playlist") << QByteArray("playlist") << QStringLiteral("orlamo.qml.Playlist");
        QTest::newRow("dashboard") << QByteArray("dashboard") << QStringLiteral("orlamo.qml.Dashboard");
        QTest::newRow("dashboardControls") << QByteArray("dashboardControls")
                                           << QStringLiteral("orlamo.qml.DashboardControls");
        QTest::newRow("settings") << QByteArray("settings") << QStringLiteral("orlamo.qml.Settings");
        QTest::newRow("arranger") << QByteArray("arranger") << QStringLiteral("orlamo.qml.Arranger");
    }

    void categoryOfEachArea()
    {
        QFETCH(QByteArray, property);
        QFETCH(QString, category);
        QScopedPointer<QObject> logger(create(loggerIn(property)));
        QVERIFY(logger);

        orlamo::test::LogCapture capture;
        // An untyped parameter of a QML function is a QVariant to C++; passing a plain QString
        // would not match the function.
        QMetaObject::invokeMethod(logger.data(), "warn", Q_ARG(QVariant, QStringLiteral("area line")));
        QVERIFY2(capture.contains(QtWarningMsg, category, QStringLiteral("area line")),
                 qPrintable(capture.lines().join(QLatin1Char('\n'))));
        // Every QML category fits the line format's category column whole.
        const QString column = QLatin1Char('[') + category.rightJustified(30) + QLatin1Char(']');
        // rightJustified pads on the left and never shortens. The longest name here,
        // "orlamo.qml.DashboardControls", has 28 characters and gets two blanks. The check above
        // has already shown that there is a first line.
        QVERIFY2(capture.lines().constFirst().contains(column), qPrintable(capture.lines().constFirst()));
    }

    void levelOfEachFunction_data()
    {
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QtMsgType>("type");
        QTest::addColumn<QString>("level");
        QTest::newRow("debug") << QByteArray("debug") << QtDebugMsg << QStringLiteral("debug");
        QTest::newRow("info") << QByteArray("info") << QtInfoMsg << QStringLiteral("info");
        QTest::newRow("warn") << QByteArray("warn") << QtWarningMsg << QStringLiteral("warn");
        // The names differ on purpose along the way: QML's error becomes QtCriticalMsg and is
        // printed as "crit".
        QTest::newRow("error") << QByteArray("error") << QtCriticalMsg << QStringLiteral("crit");
    }

    void levelOfEachFunction()
    {
        QFETCH(QByteArray, function);
        QFETCH(QtMsgType, type);
        QFETCH(QString, level);
        // Uses the dashboard category because its debug lines have to arrive; with playlist the
        // shipped rules would drop the debug row.
        QScopedPointer<QObject> logger(create(loggerIn("dashboard")));
        QVERIFY(logger);

        orlamo::test::LogCapture capture;
        QMetaObject::invokeMethod(logger.data(), function.constData(), Q_ARG(QVariant, QStringLiteral("level line")));
        const QList<orlamo::test::LogCapture::Entry> entries = capture.entries();
        // Checked first, since first() must not be called on an empty list; it also catches a line
        // that is written twice.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().type, type);
        QCOMPARE(entries.first().category, QStringLiteral("orlamo.qml.Dashboard"));
        QCOMPARE(entries.first().message, QStringLiteral("level line"));
        // The level has to stand directly before the category column, as in "warn [", so the same
        // word elsewhere in the line does not count.
        QVERIFY2(entries.first().line.contains(level + QStringLiteral(" [")), qPrintable(entries.first().line));
    }

    // Values of any kind are turned into text as JavaScript does it: 1 becomes "1", true becomes
    // "true", and null is written out instead of being left out.
    void argumentsAreJoinedByBlanks()
    {
        QScopedPointer<QObject> object(create(R"(
import QtQuick
Item {
    function write() { logger.debug("a", 1); logger.warn("x", true, null, "y") }
    Logger { id: logger; category: LogCategories.dashboard }
}
)"));
        QVERIFY(object);
        orlamo::test::LogCapture capture;
        QMetaObject::invokeMethod(object.data(), "write");
        QCOMPARE(capture.messages(), (QStringList{QStringLiteral("a 1"), QStringLiteral("x true null y")}));
    }

    // Five lines are written and four arrive, in their order. The player's debug line shows that
    // the rule concerns one category and not the debug level as a whole.
    void shippedRulesDropOnlyThePlaylistsDebugLines()
    {
        QScopedPointer<QObject> object(create(R"(
import QtQuick
Item {
    function write() {
        playlistLogger.debug("playlist debug"); playlistLogger.info("playlist info")
        playlistLogger.warn("playlist warn"); playlistLogger.error("playlist error")
        playerLogger.debug("player debug")
    }
    Logger { id: playlistLogger; category: LogCategories.playlist }
    Logger { id: playerLogger; category: LogCategories.player }
}
)"));
        QVERIFY(object);
        orlamo::test::LogCapture capture;
        QMetaObject::invokeMethod(object.data(), "write");
        QCOMPARE(capture.messages(), (QStringList{QStringLiteral("playlist info"), QStringLiteral("playlist warn"),
                                                  QStringLiteral("playlist error"), QStringLiteral("player debug")}));
    }

    void userRulesReplaceTheShippedOnes()
    {
        // Qt reads this variable when logging starts, so the rules cannot be switched inside a
        // running process. With the shipped file in force the playlist's debug line is dropped,
        // and this test could not pass.
        if (qgetenv("QT_LOGGING_CONF") == ":/conf/qtlogging.ini") {
            QSKIP("runs with a rules file of the user's (see CMakeLists.txt)");
        }
        QScopedPointer<QObject> object(create(R"(
import QtQuick
Item {
    function write() { playlistLogger.debug("playlist debug") }
    Logger { id: playlistLogger; category: LogCategories.playlist }
}
)"));
        QVERIFY(object);
        orlamo::test::LogCapture capture;
        QMetaObject::invokeMethod(object.data(), "write");
        QVERIFY(capture.contains(QtDebugMsg, QStringLiteral("orlamo.qml.Playlist"), QStringLiteral("playlist debug")));
    }

    // A logger must not keep the category it was created with: the line after the assignment goes
    // to the new one, while the line before it stays under the old.
    void categoryIsReadAtEachCall()
    {
        QScopedPointer<QObject> object(create(R"(
import QtQuick
Item {
    function write() {
        logger.warn("before")
        logger.category = LogCategories.arranger
        logger.warn("after")
    }
    Logger { id: logger; category: LogCategories.settings }
}
)"));
        QVERIFY(object);
        orlamo::test::LogCapture capture;
        QMetaObject::invokeMethod(object.data(), "write");
        QVERIFY(capture.contains(QtWarningMsg, QStringLiteral("orlamo.qml.Settings"), QStringLiteral("before")));
        QVERIFY(capture.contains(QtWarningMsg, QStringLiteral("orlamo.qml.Arranger"), QStringLiteral("after")));
        // Rules out that a line is written under both categories.
        QCOMPARE(capture.entries().size(), 2);
    }

    void loggersShareTheOneSetOfCategories()
    {
        // From outside the module, through its name, as a document of another module would.
        QScopedPointer<QObject> object(create(R"(
import QtQuick
import Orlamo.Main
Item {
    readonly property bool same: first.category === second.category
        && first.category === LogCategories.defaultCategory
    readonly property bool isItem: first.width === 0 && first.height === 0 && first.children.length === 0
    Logger { id: first }
    Logger { id: second }
}
)",
                                              QUrl(QStringLiteral("qrc:/elsewhere/LoggingTest.qml"))));
        QVERIFY(object);
        // The === compares object identity, so two loggers with equal but separate category
        // objects would fail.
        QVERIFY(object->property("same").toBool());
        // On a type that is no Item, width would be undefined, and undefined === 0 is false.
        QVERIFY(object->property("isItem").toBool());
    }

    // The document imports nothing but QtQuick, so OrlamoState can be found only through the
    // folder. An unresolved name would leave the property without an object.
    void folderSeesTheNativeTypesOfTheModule()
    {
        QScopedPointer<QObject> object(create("import QtQuick\nItem { property var state: OrlamoState }\n"));
        QVERIFY(object);
        QVERIFY(object->property("state").value<QObject*>() != nullptr);
    }

    void namesAreFormedUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fullName");
        QTest::newRow("as given") << QStringLiteral("Playlist") << QStringLiteral("orlamo.qml.Playlist");
        QTest::newRow("no case change") << QStringLiteral("playlist") << QStringLiteral("orlamo.qml.playlist");
        // An empty name is no special case: the prefix comes back alone, with its trailing dot.
        QTest::newRow("empty") << QString() << QStringLiteral("orlamo.qml.");
    }

    void namesAreFormedUnchanged()
    {
        QFETCH(QString, name);
        QFETCH(QString, fullName);
        // The relative import is resolved against the address create() assigns, so it loads
        // LogCategoryNames.js from the module's log folder.
        QScopedPointer<QObject> object(create(R"(
import QtQuick
import "./LogCategoryNames.js" as LogCategoryNames
QtObject {
    function fullName(name) { return LogCategoryNames.getFullName(name) }
}
)"));
        QVERIFY(object);
        QVariant result;
        QMetaObject::invokeMethod(object.data(), "fullName", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, name));
        QCOMPARE(result.toString(), fullName);
    }
};

ORLAMO_TEST_MAIN(TestQmlLogging)
#include "tst_QmlLogging.moc"
