/*
 * Checks that the PlaylistMetadata keys are the same constants in C++ and in QML. The native tests
 * compare the values and inspect the properties through the meta-object; the QML tests build small
 * documents with create() and read the results back from the properties of the created object.
 * Further cases make sure that QML can neither assign a key nor create the type.
 */
#include "support/TestHarness.h"
#include "ui/constants/PlaylistMetadata.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using orlamo::ui::PlaylistMetadata;

class TestPlaylistMetadata : public QObject
{
    Q_OBJECT

private:
    // Puts the common imports in front of the body and builds the object. A null result means that
    // creation failed, with the reason in errors. The engine belongs to the caller and has to
    // outlive the returned object, so the tests declare it first.
    static std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& body, QString& errors)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Orlamo.Main\n" + body, QUrl(QStringLiteral("qrc:/test/Keys.qml")));
        std::unique_ptr<QObject> object(component.create());
        // Copied out here because the component, which holds the error text, is destroyed on
        // return.
        errors = component.errorString();
        return object;
    }

private Q_SLOTS:
    void keys()
    {
        // Each key's text equals its own name, which constantProperties() relies on when it
        // compares a property's value with the property's name.
        QCOMPARE(PlaylistMetadata::TrackLength, QStringLiteral("TrackLength"));
        QCOMPARE(PlaylistMetadata::TrackTitle, QStringLiteral("TrackTitle"));
    }

    void constantProperties_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("TrackLength") << QStringLiteral("TrackLength");
        QTest::newRow("TrackTitle") << QStringLiteral("TrackTitle");
    }

    void constantProperties()
    {
        QFETCH(QString, name);
        const QMetaObject& meta = PlaylistMetadata::staticMetaObject;
        // An unknown name gives index -1 and so an invalid property, which the next check reports.
        const QMetaProperty property = meta.property(meta.indexOfProperty(name.toLatin1().constData()));
        QVERIFY(property.isValid());
        QVERIFY(property.isConstant());
        QVERIFY(property.isFinal());
        QVERIFY(!property.isWritable());
        // Reading through the meta-object needs an instance, even though the keys are static
        // members.
        const PlaylistMetadata holder;
        QCOMPARE(property.read(&holder).toString(), name);
    }

    // A value stored by QML under a key is found by native code under the same key.
    void qmlSeesTheNativeKeys()
    {
        QQmlEngine engine;
        QString errors;
        // The map uses a computed key, m[PlaylistMetadata.TrackLength], so the entry is stored
        // under the key's value. If QML saw undefined there, the native lookup below would give 0
        // instead of 5.
        const auto object = create(engine,
                                   "QtObject {\n"
                                   "  property string length: PlaylistMetadata.TrackLength\n"
                                   "  property string title: PlaylistMetadata.TrackTitle\n"
                                   "  property var map: { let m = {}; m[PlaylistMetadata.TrackLength] = 5; return m }\n"
                                   "}\n",
                                   errors);
        QVERIFY2(object, qPrintable(errors));
        QCOMPARE(object->property("length").toString(), PlaylistMetadata::TrackLength);
        QCOMPARE(object->property("title").toString(), PlaylistMetadata::TrackTitle);
        QCOMPARE(object->property("map").toMap().value(PlaylistMetadata::TrackLength).toInt(), 5);
    }

    void qmlCannotAssignKeys()
    {
        QQmlEngine engine;
        QString errors;
        // The assignment runs in Component.onCompleted, which has finished when create() returns.
        // Writing to a read-only property throws in QML, and the handler keeps the exception's
        // text in failure; an empty string therefore means that nothing was thrown.
        const auto object = create(engine,
                                   "QtObject {\n"
                                   "  property string failure: ''\n"
                                   "  Component.onCompleted: {\n"
                                   "    try { PlaylistMetadata.TrackLength = 'x' } catch (e) { failure = String(e) }\n"
                                   "  }\n"
                                   "}\n",
                                   errors);
        QVERIFY2(object, qPrintable(errors));
        QVERIFY2(!object->property("failure").toString().isEmpty(), "assignment went through");
        // The native constant must also be unchanged after the attempt.
        QCOMPARE(PlaylistMetadata::TrackLength, QStringLiteral("TrackLength"));
    }

    void notCreatableFromQml()
    {
        QQmlEngine engine;
        QString errors;
        const auto object = create(engine, "PlaylistMetadata {}\n", errors);
        QVERIFY(!object);
        // Qt 6.4 answers with its generic singleton error; the reason is declared for the engines that show it.
        const QMetaObject& meta = PlaylistMetadata::staticMetaObject;
        // These entries come from the type's registration macros and do not depend on the engine's
        // error message.
        QCOMPARE(QByteArray(meta.classInfo(meta.indexOfClassInfo("QML.UncreatableReason")).value()),
                 QByteArray("Class is only for exposing constants to QML."));
        QCOMPARE(QByteArray(meta.classInfo(meta.indexOfClassInfo("QML.Singleton")).value()), QByteArray("true"));
    }
};

ORLAMO_TEST_MAIN(TestPlaylistMetadata)
#include "tst_PlaylistMetadata.moc"
