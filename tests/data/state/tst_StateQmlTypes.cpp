#include <QSignalSpy>
#include "data/state/PlayingMediaState.h"
#include "support/TestHarness.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using orlamo::state::PlayingMediaState;

// How the QML sees the state objects: it may bind to them and call their invokables, never create them.
class TestStateQmlTypes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml, QStringList* errors = nullptr)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Probe.qml")));
        std::unique_ptr<QObject> object(component.isReady() ? component.create() : nullptr);
        if (errors != nullptr) {
            for (const QQmlError& error : component.errors()) {
                *errors << error.description();
            }
        }
        return object;
    }

private Q_SLOTS:
    void notCreatable_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("reason");

        QTest::newRow("PlayingMediaState") << QByteArray("PlayingMediaState")
                                           << "PlayingMediaState objects must only be bound to in QML, not created";
    }

    void notCreatable()
    {
        QFETCH(QByteArray, type);
        QFETCH(QString, reason);

        QQmlEngine engine;
        QStringList errors;
        auto object = create(engine, "import Orlamo.Main 254.0\n" + type + " {}\n", &errors);
        QVERIFY(object == nullptr);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first(), reason);
    }

    void nowPlayingFromQml()
    {
        PlayingMediaState state(nullptr);
        state.setDuration(61000);
        QQmlEngine engine;
        auto probe = create(engine, R"(
import QtQml
import Orlamo.Main
QtObject {
    property PlayingMediaState nowPlaying
    readonly property string remaining: nowPlaying ? nowPlaying.timeRemaining : ""
    function seekTo(ms) { nowPlaying.seek(ms) }
    function play() { nowPlaying.trySetPlaying(true) }
}
)");
        QVERIFY(probe);
        probe->setProperty("nowPlaying", QVariant::fromValue(&state));
        QCOMPARE(probe->property("remaining").toString(), QStringLiteral("00:01:01"));
        state.setPosition(1000);
        QCOMPARE(probe->property("remaining").toString(), QStringLiteral("00:01:00"));

        QSignalSpy seeked(&state, &PlayingMediaState::userSeeked);
        QSignalSpy playingChanging(&state, &PlayingMediaState::playingChanging);
        QMetaObject::invokeMethod(probe.get(), "seekTo", Q_ARG(QVariant, 2000));
        QMetaObject::invokeMethod(probe.get(), "play");
        QCOMPARE(seeked.size(), 1);
        QCOMPARE(seeked.at(0).at(0).toInt(), 2000);
        QCOMPARE(playingChanging.size(), 1);
    }
};

ORLAMO_TEST_MAIN(TestStateQmlTypes)
#include "tst_StateQmlTypes.moc"
