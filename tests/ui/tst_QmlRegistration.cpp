// Every native type of the four QML modules, used from QML the way the user interface uses it.
#include "support/TestHarness.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QTest>

namespace
{

// How QML may get at a type; it selects which checks types() makes.
enum class Kind
{
    Singleton,
    Uncreatable,
    Creatable,
};

// Compiles the source and returns its root object, or null if that fails. The caller owns the
// object and must destroy it before the engine, so the tests declare the engine first and hold the
// object in a scoped pointer after it.
QObject* create(QQmlEngine& engine, const QByteArray& source, QString* errors = nullptr)
{
    QQmlComponent component(&engine);
    // Nothing needs to exist at this address. It only gives the document a base for relative names
    // and a label in error messages.
    component.setData(source, QUrl(QStringLiteral("qrc:/registration-test.qml")));
    QObject* object = component.create();
    // Copied here because the component, which holds the messages, is gone when the function
    // returns. The text is empty after success, so one string can serve several calls.
    if (errors != nullptr) {
        *errors = component.errorString();
    }
    return object;
}

} // namespace

// Lets Kind be stored in a test data column. It has to stand outside any namespace and before the
// first use of the type as a column.
Q_DECLARE_METATYPE(Kind)

class TestQmlRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First, before any other test makes objects whose use could register these on the way.
    void moduleRegistersItsMetaTypes()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml")); // as the application's engine
        // The document uses nothing of the module but the import, so the types checked below can
        // only have been registered by loading it.
        QScopedPointer<QObject> object(create(engine, "import QtQml\nimport Orlamo.Main\nQtObject {}\n"));
        QVERIFY(object);
        // These are looked up by their written names, so the spelling has to match the
        // registration exactly, including the namespace and the star of the pointer type.
        for (const char* name : {"orlamo::settings::SettingsSection*", "orlamo::ui::OrlamoEnum::ArrangeWindowMode",
                                 "orlamo::ui::OrlamoEnum::ArrangeAllWindowsMode"}) {
            QVERIFY2(QMetaType::fromName(name).isValid(), name);
        }
    }

    void everyMinorVersionResolves_data()
    {
        QTest::addColumn<QByteArray>("import");
        for (const char* module : {"Orlamo.Main", "Orlamo.Icons", "Orlamo.Media", "Orlamo.Style"}) {
            // The versions sample both ends and the inside of the minor range, and the empty
            // string stands for an import without a version. With four modules this makes 20 rows.
            for (const char* version : {" 254.0", " 254.1", " 254.17", " 254.254", ""}) {
                const QByteArray import = QByteArray(module) + version;
                // The import text is also the row's name. Qt Test copies the name, so the local
                // byte array may go out of scope.
                QTest::newRow(import.constData()) << import;
            }
        }
    }

    void everyMinorVersionResolves()
    {
        QFETCH(QByteArray, import);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QString errors;
        QScopedPointer<QObject> object(
            create(engine, "import QtQml\nimport " + import + "\nQtObject {}\n", &errors));
        // The object is of a plain QtQml type, so a failure here points to the import and not to a
        // type of the module.
        QVERIFY2(object, qPrintable(errors));
    }

    void types_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("reason");
        // The type name alone names the row, so it should stay unique across the modules. The
        // reason only matters for uncreatable types and is left empty for the others.
        auto row = [](const char* module, const char* name, Kind kind, const char* reason = "") {
            QTest::newRow(name) << QByteArray(module) << QByteArray(name) << kind << QString::fromUtf8(reason);
        };
        // The reason is searched for word for word in the engine's error, so a change to the text
        // in the class needs the same change here.
        row("Orlamo.Main", "BundleInstance", Kind::Uncreatable, "BundleInstance objects should only be accessed through BundleManager");
        row("Orlamo.Main", "BundleManager", Kind::Singleton);
        row("Orlamo.Main", "DashboardWindowSettings", Kind::Uncreatable,
            "DashboardWindowSettings objects must only be bound to in QML, not created");
        row("Orlamo.Main", "GeneralSettings", Kind::Uncreatable, "GeneralSettings objects must only be bound to in QML, not created");
        row("Orlamo.Main", "HotkeySettings", Kind::Uncreatable, "HotkeySettings objects must only be bound to in QML, not created");
        row("Orlamo.Main", "ProgramSettings", Kind::Singleton);
        row("Orlamo.Main", "PlayHistoryState", Kind::Uncreatable, "PlayHistoryState objects must only be bound to in QML, not created");
        row("Orlamo.Main", "PlayerState", Kind::Uncreatable, "PlayerState objects must only be bound to in QML, not created");
        row("Orlamo.Main", "PlayerWindowState", Kind::Uncreatable, "PlayerWindowState objects must only be bound to in QML, not created");
        row("Orlamo.Main", "PlayersListState", Kind::Uncreatable, "PlayersListState objects must only be bound to in QML, not created");
        row("Orlamo.Main", "PlayingMediaState", Kind::Uncreatable, "PlayingMediaState objects must only be bound to in QML, not created");
        row("Orlamo.Main", "PlaylistEntry", Kind::Uncreatable, "PlaylistEntry objects must only be bound to in QML, not created");
        row("Orlamo.Main", "PlaylistOptions", Kind::Uncreatable, "PlaylistOptions objects must only be bound to in QML, not created");
        // This text begins with "Playlist objects" and not with the type's name, unlike the rows
        // around it; it follows the message the engine gives.
        row("Orlamo.Main", "PlaylistState", Kind::Uncreatable, "Playlist objects must only be bound to in QML, not created");
        row("Orlamo.Main", "OrlamoState", Kind::Singleton);
        row("Orlamo.Main", "CursorPositionProvider", Kind::Singleton);
        // The one type in the table that QML may create itself.
        row("Orlamo.Main", "DetailedScreenInfo", Kind::Creatable);
        row("Orlamo.Main", "HotkeyManager", Kind::Singleton);
        row("Orlamo.Main", "PlaylistMetadata", Kind::Singleton);
        row("Orlamo.Main", "ScreenList", Kind::Singleton);
        row("Orlamo.Main", "OrlamoEnum", Kind::Singleton);
        row("Orlamo.Icons", "FontAwesomeIcons", Kind::Singleton);
        row("Orlamo.Icons", "OrlamoIcons", Kind::Singleton);
        row("Orlamo.Media", "MediaMetaScanner", Kind::Singleton);
    }

    void types()
    {
        QFETCH(QByteArray, module);
        QFETCH(QByteArray, name);
        QFETCH(Kind, kind);
        QFETCH(QString, reason);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        const QByteArray imports = "import QtQuick\nimport " + module + " 254.0\n";

        QString errors;
        // The same declaration is tried for each kind. It must succeed for a creatable type and
        // fail for the other two, and the error text then tells why.
        QScopedPointer<QObject> declared(create(engine, imports + name + " {}\n", &errors));
        switch (kind) {
        case Kind::Creatable:
            QVERIFY2(declared, qPrintable(errors));
            break;
        case Kind::Uncreatable:
            QVERIFY(!declared);
            // A null object alone would not do, since a misspelled name or a failed import gives
            // one too. The reason proves that the type was found and turned down.
            QVERIFY2(errors.contains(reason), qPrintable(errors));
            break;
        case Kind::Singleton: {
            // Qt 6.4 answers a declared singleton with its own text, not the class's reason.
            QVERIFY(!declared);
            QVERIFY2(!errors.isEmpty(), "a singleton was created from QML");
            // Two documents that read the singleton see one object.
            const QByteArray reader = imports + "QtObject { property var instance: " + name + " }\n";
            // Both readers use the same engine, because a QML singleton is shared within one
            // engine and not between engines.
            QScopedPointer<QObject> first(create(engine, reader, &errors));
            QVERIFY2(first, qPrintable(errors));
            QScopedPointer<QObject> second(create(engine, reader, &errors));
            QVERIFY2(second, qPrintable(errors));
            QObject* instance = first->property("instance").value<QObject*>();
            // Checked before the comparison, as two failed reads would both be null and compare
            // equal.
            QVERIFY(instance != nullptr);
            QCOMPARE(second->property("instance").value<QObject*>(), instance);
            // The engine owns the singleton and destroys it, so C++ code must not delete it or
            // keep the pointer longer than the engine lives.
            QCOMPARE(QQmlEngine::objectOwnership(instance), QQmlEngine::JavaScriptOwnership);
            break;
        }
        }
    }

    void importsWithAndWithoutVersion_data()
    {
        QTest::addColumn<QByteArray>("import");
        // A module can be imported with its version or without, and both forms have to load next
        // to QtQuick.
        QTest::newRow("Main 254.0") << QByteArray("import Orlamo.Main 254.0");
        QTest::newRow("Main") << QByteArray("import Orlamo.Main");
        QTest::newRow("Icons") << QByteArray("import Orlamo.Icons");
        QTest::newRow("Media") << QByteArray("import Orlamo.Media 254.0");
        QTest::newRow("Style") << QByteArray("import Orlamo.Style 254.0");
    }

    void importsWithAndWithoutVersion()
    {
        QFETCH(QByteArray, import);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QString errors;
        QScopedPointer<QObject> object(create(engine, "import QtQuick\n" + import + "\nQtObject {}\n", &errors));
        QVERIFY2(object, qPrintable(errors));
    }

    void listStatesAreItemModels()
    {
        // The players list and a player's playlist feed views as plain item models.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QString errors;
        // The player is added when the document completes, and the id from addPlayer() is turned
        // into the object by getPlayerById(). Until then player is null, which is why the second
        // model is guarded. The repeaters count the rows that each model offers to a view.
        QScopedPointer<QObject> object(create(engine, R"(
import QtQuick
import Orlamo.Main
Item {
    property var player: null
    property int players: list.count
    property int entries: playlist.count
    Component.onCompleted: player = OrlamoState.players.getPlayerById(OrlamoState.players.addPlayer())
    Repeater { id: list; model: OrlamoState.players; delegate: Item {} }
    Repeater { id: playlist; model: player ? player.playlist : null; delegate: Item {} }
}
)", &errors));
        QVERIFY2(object, qPrintable(errors));
        // The 1 is the player the document added, so it relies on this engine's OrlamoState
        // starting without players.
        QTRY_COMPARE(object->property("players").toInt(), 1);
        QCOMPARE(object->property("entries").toInt(), 0);
        // An unset player would also leave entries at 0, so this check is what makes the zero
        // above mean an empty playlist.
        QVERIFY(object->property("player").value<QObject*>() != nullptr);
    }

    void screenInfoIsAnItem()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QString errors;
        // Only visual items have anchors, so this document fails to load if DetailedScreenInfo
        // stops being one.
        QScopedPointer<QObject> object(create(engine, "import QtQuick\nimport Orlamo.Main\nItem { DetailedScreenInfo { anchors.fill: parent } }\n", &errors));
        QVERIFY2(object, qPrintable(errors));
    }
};

ORLAMO_TEST_MAIN(TestQmlRegistration)
#include "tst_QmlRegistration.moc"
