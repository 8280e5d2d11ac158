/*
 * Checks what the Orlamo.Main module offers to QML. One document uses the singletons and creates
 * the one creatable item, and its property values are then read back from C++. A data-driven test
 * goes through the types that must not be created and compares the declared reason and the
 * engine's error text. Both go through create(), which compiles QML from memory.
 */
#include "data/settings/DashboardWindowSettings.h"
#include "data/settings/GeneralSettings.h"
#include "data/settings/HotkeySettings.h"
#include "support/TestHarness.h"
#include "ui/CursorPositionProvider.h"
#include "ui/HotkeyManager.h"
#include "ui/ScreenList.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using orlamo::settings::DashboardWindowSettings;
using orlamo::settings::GeneralSettings;
using orlamo::settings::HotkeySettings;
using orlamo::ui::CursorPositionProvider;
using orlamo::ui::HotkeyManager;
using orlamo::ui::ScreenList;

namespace
{

// Returns null on failure. The error text is written in either case and is empty on success, so
// errors must not be null. The object belongs to the caller and must go before the engine.
std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml, QString* errors)
{
    QQmlComponent component(&engine);
    // The file need not exist, because the text comes from qml; the path is only the document's
    // base URL and its name in error messages.
    component.setData(qml, QUrl::fromLocalFile(orlamo::test::isolatedRoot() + QStringLiteral("/Test.qml")));
    std::unique_ptr<QObject> object(component.create());
    *errors = component.errorString();
    return object;
}

} // namespace

// The desktop classes as the QML sees them: singletons, uncreatable sections and the creatable item.
class TestDesktopQmlTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singletonsAndItemAreUsable()
    {
        QQmlEngine engine;
        QString errors;
        // Each property binds to one type, so a value read below shows that its type was found and
        // answered. An unknown type name would make the whole document fail.
        const auto object = create(engine, R"(
            import QtQuick
            import Orlamo.Main
            Item {
                property real opacityCap: ProgramSettings.general.maxOpacity
                property bool snap: ProgramSettings.dashboardWindow.arrangerSnapToTiles
                property bool keyValid: HotkeyManager.isKeyValid(Qt.Key_E)
                property string picked: HotkeyManager.keyToString(0, 0)
                property int screenCount: ScreenList.rowCount()
                property point cursor: CursorPositionProvider.cursorPos()
                property int infoIndex: info.index
                DetailedScreenInfo { id: info }
            }
        )", &errors);
        QVERIFY2(object, qPrintable(errors));
        // These two values are defaults of the settings, as nothing in this test sets them.
        QCOMPARE(object->property("opacityCap").toDouble(), 0.75);
        QCOMPARE(object->property("snap").toBool(), true);
        QCOMPARE(object->property("keyValid").toBool(), true);
        QCOMPARE(object->property("picked").toString(), QStringLiteral("[None]"));
        // Holds only when the test runs with exactly one screen.
        QCOMPARE(object->property("screenCount").toInt(), 1);
        // The item is in no window here, so it has no screen and its index is -1.
        QCOMPARE(object->property("infoIndex").toInt(), -1);
    }

    void uncreatableTypesGiveTheirReason_data()
    {
        // The address of the meta-object goes through the table as an integer and is cast back in
        // the test. That works because a staticMetaObject lives as long as the program.
        QTest::addColumn<quintptr>("meta");
        QTest::addColumn<QString>("reason");
        const auto row = [](const QMetaObject& meta, const char* reason) {
            // Keeps what follows the last "::", so "orlamo::ui::ScreenList" gives "ScreenList".
            // The test does the same to get the name under which QML knows the type.
            const QString type = QString::fromLatin1(meta.className()).section(QStringLiteral("::"), -1);
            QTest::newRow(qPrintable(type)) << reinterpret_cast<quintptr>(&meta) << QString::fromLatin1(reason);
        };
        row(GeneralSettings::staticMetaObject, "GeneralSettings objects must only be bound to in QML, not created");
        row(DashboardWindowSettings::staticMetaObject,
            "DashboardWindowSettings objects must only be bound to in QML, not created");
        row(HotkeySettings::staticMetaObject, "HotkeySettings objects must only be bound to in QML, not created");
        row(HotkeyManager::staticMetaObject, "HotkeyManager class is only for use as a singleton.");
        row(ScreenList::staticMetaObject, "ScreenList class is only for use as a singleton.");
        row(CursorPositionProvider::staticMetaObject, "Class is only for exposing utility functions to QML.");
    }

    void uncreatableTypesGiveTheirReason()
    {
        QFETCH(quintptr, meta);
        QFETCH(QString, reason);
        const auto* metaObject = reinterpret_cast<const QMetaObject*>(meta);
        const QString type = QString::fromLatin1(metaObject->className()).section(QStringLiteral("::"), -1);
        // The declared reason is compared first, straight from the class info, since for a
        // singleton the engine's error does not contain it.
        const int info = metaObject->indexOfClassInfo("QML.UncreatableReason");
        QVERIFY(info >= 0);
        QCOMPARE(QString::fromUtf8(metaObject->classInfo(info).value()), reason);

        QQmlEngine engine;
        QString errors;
        // For ScreenList this gives a document of two lines, the import and "ScreenList {}".
        const auto object = create(engine, QStringLiteral("import Orlamo.Main\n%1 {}\n").arg(type).toUtf8(), &errors);
        QVERIFY(!object);
        // The engine names the reason for uncreatable types; for singletons it only says that
        // they are not creatable.
        const bool singleton = metaObject->indexOfClassInfo("QML.Singleton") >= 0;
        // GeneralSettings, for example, must show its own reason when it carries no singleton
        // mark, while a type with the mark must show the engine's general text.
        QVERIFY2(errors.contains(singleton ? QStringLiteral("Element is not creatable.") : reason), qPrintable(errors));
    }
};

ORLAMO_TEST_MAIN(TestDesktopQmlTypes)
#include "tst_DesktopQmlTypes.moc"
