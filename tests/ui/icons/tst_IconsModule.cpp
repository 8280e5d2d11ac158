/*
 * Checks the Orlamo.Icons module from the QML side, by compiling small documents from memory and
 * looking at the objects or errors that come out. Each test builds a fresh engine with
 * makeEngine() and passes it to create() with the QML text. The tests cover the import itself, the
 * sharing of one singleton per engine, the refusal to create the types in QML, and the refusal to
 * assign to their constants. An engine has to outlive the objects made in it, so the tests declare
 * it first.
 */
#include "support/TestHarness.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

namespace
{

// An engine that finds the compiled-in modules in the resources, as the program's engine does.
std::unique_ptr<QQmlEngine> makeEngine()
{
    auto engine = std::make_unique<QQmlEngine>();
    // Has to happen before a document is compiled, because that is when its imports are looked up.
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    return engine;
}

// Returns null when the document does not compile or cannot be created. The caller owns the
// object, which lives on after the component is gone, but it must be destroyed before the engine.
std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml, const QString& name, QString* errors = nullptr)
{
    QQmlComponent component(&engine);
    // The URL need not name an existing resource, as the text comes from qml. It serves as the
    // base for relative URLs and as the file name in error messages.
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/") + name + QStringLiteral(".qml")));
    std::unique_ptr<QObject> object(component.isReady() ? component.create() : nullptr);
    // A caller that passes errors expects a failure and checks the text itself, so nothing is
    // logged. Otherwise the reason is logged, since a later QVERIFY on the object would only say
    // that it is null.
    if (errors != nullptr) {
        *errors = component.errorString();
    } else if (!object) {
        qWarning().noquote() << component.errorString();
    }
    return object;
}

} // namespace

class TestIconsModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void import_data()
    {
        QTest::addColumn<QByteArray>("importLine");
        QTest::newRow("no version") << QByteArray("import Orlamo.Icons");
        QTest::newRow("254.0") << QByteArray("import Orlamo.Icons 254.0");
    }

    // The module comes from the compiled-in plugin alone: no registration call, no plugin file.
    void import()
    {
        QFETCH(QByteArray, importLine);
        auto engine = makeEngine();
        // The raw string begins with a line break, which ends the import line taken from the data
        // row and lets the next import start on a line of its own.
        const auto object = create(*engine, importLine + R"(
            import QtQml
            QtObject {
                readonly property string addressBook: FontAwesomeIcons.AddressBook
                readonly property string a: FontAwesomeIcons.A
                readonly property string arrowDown19: FontAwesomeIcons.ArrowDown19
                readonly property string quarterEmpty: OrlamoIcons.TileQuarterEmpty
            })", QStringLiteral("Import"));
        QVERIFY(object);
        QCOMPARE(object->property("addressBook").toString(), QStringLiteral("qrc:/icons/FontAwesome/address-book.svg"));
        QCOMPARE(object->property("a").toString(), QStringLiteral("qrc:/icons/FontAwesome/a.svg"));
        QCOMPARE(object->property("arrowDown19").toString(), QStringLiteral("qrc:/icons/FontAwesome/arrow-down-1-9.svg"));
        QCOMPARE(object->property("quarterEmpty").toString(), QStringLiteral("qrc:/icons/Orlamo/Tile_QuarterEmpty.svg"));
    }

    void singletons_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::newRow("FontAwesomeIcons") << QStringLiteral("FontAwesomeIcons");
        QTest::newRow("OrlamoIcons") << QStringLiteral("OrlamoIcons");
    }

    // Two documents see one object, which is the engine's singleton instance of the type.
    void singletons()
    {
        QFETCH(QString, typeName);
        auto engine = makeEngine();
        // The bare type name is an expression that gives the singleton object itself, so the
        // property hands that object to the C++ side.
        const QByteArray qml = "import QtQml\nimport Orlamo.Icons\nQtObject { readonly property QtObject holder: "
            + typeName.toLatin1() + " }";
        const auto first = create(*engine, qml, QStringLiteral("First"));
        const auto second = create(*engine, qml, QStringLiteral("Second"));
        QVERIFY(first && second);
        auto* holder = first->property("holder").value<QObject*>();
        QVERIFY(holder != nullptr);
        // Compares pointers, so two equal but separate objects would fail.
        QCOMPARE(second->property("holder").value<QObject*>(), holder);
        // Ties the QML name to the C++ class: an object of another type registered under the same
        // name would fail here.
        QCOMPARE(QString::fromLatin1(holder->metaObject()->className()), QStringLiteral("orlamo::ui::") + typeName);

        // qmlTypeId() gives -1 for a name that is not registered in that module and version.
        const int typeId = qmlTypeId("Orlamo.Icons", 254, 0, typeName.toLatin1().constData());
        QVERIFY(typeId >= 0);
        QCOMPARE(engine->singletonInstance<QObject*>(typeId), holder);
    }

    void notCreatable_data()
    {
        // Fills the table of notCreatable(), not that of singletons(), because addColumn() and
        // newRow() act on the test function that is being prepared.
        singletons_data();
    }

    void notCreatable()
    {
        QFETCH(QString, typeName);
        auto engine = makeEngine();
        QString errors;
        const auto object = create(*engine, "import Orlamo.Icons\n" + typeName.toLatin1() + " {}",
                                   QStringLiteral("Create"), &errors);
        QVERIFY(!object);
        // Qt 6.4 reports its own text here rather than the reason that the type declares.
        QVERIFY2(errors.contains(QStringLiteral("not creatable")), qPrintable(errors));

        const int typeId = qmlTypeId("Orlamo.Icons", 254, 0, typeName.toLatin1().constData());
        // The singleton instance serves only as a way to the meta-object of the registered type.
        const QMetaObject* metaObject = engine->singletonInstance<QObject*>(typeId)->metaObject();
        // QML_UNCREATABLE stores its text as class info under this key. The index is -1 if the
        // class declares none, so it has to be checked before classInfo() is used.
        const int reason = metaObject->indexOfClassInfo("QML.UncreatableReason");
        QVERIFY(reason >= 0);
        QCOMPARE(QString::fromUtf8(metaObject->classInfo(reason).value()),
                 QStringLiteral("Class is only for exposing constants to QML."));
    }

    void notCreatableInAProperty()
    {
        auto engine = makeEngine();
        QString errors;
        // Here the document's root is a valid QtObject and the refused type is only the value of a
        // property. The whole document must still fail, so the object is null.
        const auto object = create(*engine, "import QtQml\nimport Orlamo.Icons\n"
                                            "QtObject { property QtObject made: OrlamoIcons {} }",
                                   QStringLiteral("CreateInProperty"), &errors);
        QVERIFY(!object);
        QVERIFY2(errors.contains(QStringLiteral("not creatable")), qPrintable(errors));
    }

    void propertiesAreReadOnly_data()
    {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<QString>("url");
        QTest::newRow("FontAwesomeIcons.Play") << QByteArray("FontAwesomeIcons.Play")
                                               << QStringLiteral("qrc:/icons/FontAwesome/play.svg");
        QTest::newRow("OrlamoIcons.TileCenter") << QByteArray("OrlamoIcons.TileCenter")
                                                << QStringLiteral("qrc:/icons/Orlamo/Tile_Center.svg");
    }

    void propertiesAreReadOnly()
    {
        QFETCH(QByteArray, reference);
        QFETCH(QString, url);
        auto engine = makeEngine();
        // The reference from the data row is pasted into both functions. tryAssign() returns the
        // text of the thrown error, or an empty string when the assignment goes through, and an
        // empty string fails the check for "read-only".
        const auto object = create(*engine, "import QtQml\nimport Orlamo.Icons\nQtObject {\n"
                                             "    function tryAssign() {\n"
                                             "        try { " + reference + " = \"qrc:/other.svg\"; return \"\" }\n"
                                             "        catch (error) { return error.toString() }\n"
                                             "    }\n"
                                             "    function read() { return " + reference + " }\n"
                                             "}",
                                   QStringLiteral("Assign"));
        QVERIFY(object);
        QVariant error;
        // A QML function without a declared return type returns a QVariant to C++, so the return
        // argument must be a QVariant for the call to match.
        QVERIFY(QMetaObject::invokeMethod(object.get(), "tryAssign", Q_RETURN_ARG(QVariant, error)));
        QVERIFY2(error.toString().contains(QStringLiteral("read-only")), qPrintable(error.toString()));
        QVariant value;
        // Read after the attempt, to show that the constant kept its URL.
        QVERIFY(QMetaObject::invokeMethod(object.get(), "read", Q_RETURN_ARG(QVariant, value)));
        QCOMPARE(value.toString(), url);
    }
};

ORLAMO_TEST_MAIN(TestIconsModule)
#include "tst_IconsModule.moc"
