/*
 * Checks the enums of OrlamoEnum as seen from C++ reflection and from QML. The data-driven test
 * pins key names, order and values, and the others cover QVariant, debug output, QML access and
 * the ban on creating the type in QML. The QML tests compile short inline documents against the
 * Orlamo.Main module.
 */
#include "support/TestHarness.h"
#include "ui/constants/OrlamoEnum.h"

#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using orlamo::ui::OrlamoEnum;

class TestOrlamoEnum : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The key lists repeat the declarations on purpose: renaming, reordering or inserting a key
    // makes a row fail, because it would shift the numbers that other code sees.
    void enumTables_data()
    {
        QTest::addColumn<QMetaEnum>("metaEnum");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("ArrangeWindowMode")
            << QMetaEnum::fromType<OrlamoEnum::ArrangeWindowMode>()
            << QStringList{"Invalid", "TileUpperHalf", "TileLowerHalf", "TileLeftHalf", "TileRightHalf", "TileUpperLeft",
                           "TileUpperRight", "TileLowerLeft", "TileLowerRight", "TileUpperLeftThird",
                           "TileUpperCenterThird", "TileUpperRightThird", "TileMiddleLeftThird",
                           "TileMiddleCenterThird", "TileMiddleRightThird", "TileLowerLeftThird",
                           "TileLowerCenterThird", "TileLowerRightThird", "Center"};
        QTest::newRow("ArrangeAllWindowsMode")
            << QMetaEnum::fromType<OrlamoEnum::ArrangeAllWindowsMode>()
            << QStringList{"TileHalfVertically", "TileHalfHorizontally", "TileQuarters", "TileThirdsLeftToRight",
                           "TileThirdsTopToBottom", "TileThirdsCornersFirst", "TileCenterAndCorners"};
    }

    // Values run from 0 in declaration order; the enums are scoped.
    void enumTables()
    {
        QFETCH(QMetaEnum, metaEnum);
        QFETCH(QStringList, keys);
        QVERIFY(metaEnum.isScoped());
        // Comparing the counts first catches extra keys, which the loop below would not visit, and
        // stops the test before it indexes past the end of a shorter enum.
        QCOMPARE(metaEnum.keyCount(), keys.size());
        for (int index = 0; index < keys.size(); ++index) {
            QCOMPARE(QString::fromLatin1(metaEnum.key(index)), keys.at(index));
            QCOMPARE(metaEnum.value(index), index);
        }
    }

    void valuesTravelAndPrintByName()
    {
        const QVariant value = QVariant::fromValue(OrlamoEnum::ArrangeWindowMode::Center);
        QCOMPARE(value.value<OrlamoEnum::ArrangeWindowMode>(), OrlamoEnum::ArrangeWindowMode::Center);
        QString text;
        // The temporary QDebug writes to the string and is destroyed at the end of the statement,
        // so the text is complete on the next line.
        QDebug(&text) << OrlamoEnum::ArrangeAllWindowsMode::TileQuarters;
        QVERIFY2(text.contains(QStringLiteral("TileQuarters")), qPrintable(text));
    }

    void qmlReadsScopedEnums()
    {
        QQmlEngine engine;
        // The module is looked up in the application's resources, so the import path has to be
        // added before the component's data is set.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Orlamo.Main\nQtObject {\n"
                          "  property int center: OrlamoEnum.ArrangeWindowMode.Center\n"
                          "  property int upperHalf: OrlamoEnum.ArrangeWindowMode.TileUpperHalf\n"
                          "  property int corners: OrlamoEnum.ArrangeAllWindowsMode.TileCenterAndCorners\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/test/Enums.qml")));
        // The object is declared after the engine and the component, so it is destroyed before
        // them. If the document fails to compile, create() returns null and the next line prints
        // the reason.
        const std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // Literal numbers tie the QML values to the tables above: Center is the last of 19 keys
        // counted from 0, hence 18, and TileCenterAndCorners is the last of 7, hence 6.
        QCOMPARE(object->property("center").toInt(), 18);
        QCOMPARE(object->property("upperHalf").toInt(), 1);
        QCOMPARE(object->property("corners").toInt(), 6);
    }

    void notCreatableFromQml()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Orlamo.Main\nOrlamoEnum {}\n", QUrl(QStringLiteral("qrc:/test/Create.qml")));
        const std::unique_ptr<QObject> object(component.create());
        QVERIFY(!object);
        // Qt 6.4 answers with its generic singleton error; the reason is declared for the engines that show it.
        const QMetaObject& meta = OrlamoEnum::staticMetaObject;
        // Reads the class information that the QML registration macros leave in the meta-object,
        // so the declared reason is checked whatever error text the engine gives.
        QCOMPARE(QByteArray(meta.classInfo(meta.indexOfClassInfo("QML.UncreatableReason")).value()),
                 QByteArray("Class is only for exposing enums to QML."));
        QCOMPARE(QByteArray(meta.classInfo(meta.indexOfClassInfo("QML.Singleton")).value()), QByteArray("true"));
    }
};

ORLAMO_TEST_MAIN(TestOrlamoEnum)
#include "tst_OrlamoEnum.moc"
