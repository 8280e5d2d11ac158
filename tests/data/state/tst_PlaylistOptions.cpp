/*
 * Tests the three playback switches autoPlay, shuffle and loopAll: their change signals, their
 * exchange with a session record, and copying. Loading treats an unset member of the record as
 * off, while saving writes each switch explicitly, so a false survives the way through JSON. The
 * tests bring an options object into its starting state first and attach the SignalRecorder
 * afterwards, which keeps set-up signals out of the expected texts.
 */
#include "data/session/Player.h"
#include "data/state/PlaylistOptions.h"
#include "support/TestHarness.h"
#include "SignalRecorder.h"

#include <QTest>

#include <nlohmann/json.hpp>

#include <optional>

using orlamo::session::Player;
using orlamo::state::PlaylistOptions;
using orlamo::test::SignalRecorder;

// Makes the optional usable as a test column. The macro specialises a Qt template, so it has to
// stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace
{

// Goes through the normal setters, so it emits signals for values that change. Call it before a
// recorder starts watching.
void setAll(PlaylistOptions& options, bool autoPlay, bool shuffle, bool loopAll)
{
    options.setAutoPlay(autoPlay);
    options.setShuffle(shuffle);
    options.setLoopAll(loopAll);
}

// The order autoPlay, shuffle, loopAll matches setAll() and the lists in the test rows; changing
// it in one place would compare the wrong switches.
QList<bool> valuesOf(const PlaylistOptions& options)
{
    return {options.autoPlay(), options.shuffle(), options.loopAll()};
}

} // namespace

class TestPlaylistOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAllOff()
    {
        PlaylistOptions options;
        QCOMPARE(valuesOf(options), (QList<bool>{false, false, false}));
        QCOMPARE(options.parent(), nullptr);
    }

    // New options start all off, so false is the unchanged value in these rows and must give no
    // signal.
    void setters_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("autoPlay on") << QByteArray("autoPlay") << true << QStringList{"options.autoPlayChanged(true)"};
        QTest::newRow("autoPlay unchanged") << QByteArray("autoPlay") << false << QStringList{};
        QTest::newRow("shuffle on") << QByteArray("shuffle") << true << QStringList{"options.shuffleChanged(true)"};
        QTest::newRow("shuffle unchanged") << QByteArray("shuffle") << false << QStringList{};
        QTest::newRow("loopAll on") << QByteArray("loopAll") << true << QStringList{"options.loopAllChanged(true)"};
        QTest::newRow("loopAll unchanged") << QByteArray("loopAll") << false << QStringList{};
    }

    // Through the property system, as the QML toggles them.
    void setters()
    {
        QFETCH(QByteArray, property);
        QFETCH(bool, value);
        QFETCH(QStringList, expected);

        PlaylistOptions options;
        SignalRecorder recorder;
        recorder.watch(&options, QStringLiteral("options"));
        // setProperty() returns true for a declared property and false for an unknown name, which
        // it adds as a dynamic one. The check thus catches a misspelt or missing property.
        QVERIFY(options.setProperty(property.constData(), value));
        QCOMPARE(options.property(property.constData()).toBool(), value);
        QCOMPARE(recorder.texts(), expected);

        // Toggling back emits exactly one signal with the new value.
        recorder.clear();
        // In the unchanged rows this is the first real change, from false to true; in the others
        // it goes back to false.
        QVERIFY(options.setProperty(property.constData(), !value));
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.events().first().arguments.first().toBool(), !value);
    }

    // The record's loopForever corresponds to loopAll in the options. Signals are expected in the
    // order loopAll, shuffle, autoPlay, the reverse of the value lists, so a receiver sees the
    // loop and shuffle settings in place before autoPlay turns on.
    void loadSession_data()
    {
        QTest::addColumn<QList<bool>>("before"); // autoPlay, shuffle, loopAll
        QTest::addColumn<std::optional<bool>>("autoPlay");
        QTest::addColumn<std::optional<bool>>("shuffle");
        QTest::addColumn<std::optional<bool>>("loopForever");
        QTest::addColumn<QList<bool>>("after");
        QTest::addColumn<QStringList>("expected");

        const std::optional<bool> unset;
        QTest::newRow("all unset into fresh") << QList<bool>{false, false, false} << unset << unset << unset
                                              << QList<bool>{false, false, false} << QStringList{};
        QTest::newRow("unset switches off") << QList<bool>{false, false, true} << unset << unset << unset
                                            << QList<bool>{false, false, false}
                                            << QStringList{"options.loopAllChanged(false)"};
        QTest::newRow("all on, loop first")
            << QList<bool>{false, false, false} << std::optional<bool>(true) << std::optional<bool>(true)
            << std::optional<bool>(true) << QList<bool>{true, true, true}
            << QStringList{"options.loopAllChanged(true)", "options.shuffleChanged(true)",
                           "options.autoPlayChanged(true)"};
        QTest::newRow("explicit false, all on before")
            << QList<bool>{true, true, true} << std::optional<bool>(false) << std::optional<bool>(false)
            << std::optional<bool>(false) << QList<bool>{false, false, false}
            << QStringList{"options.loopAllChanged(false)", "options.shuffleChanged(false)",
                           "options.autoPlayChanged(false)"};
        // Three members are loaded but one signal results: autoPlay is already true, the unset
        // shuffle means false and is already false, and only loopAll goes from true to false.
        QTest::newRow("only what changes") << QList<bool>{true, false, true} << std::optional<bool>(true) << unset
                                           << std::optional<bool>(false) << QList<bool>{true, false, false}
                                           << QStringList{"options.loopAllChanged(false)"};
    }

    void loadSession()
    {
        QFETCH(QList<bool>, before);
        QFETCH(std::optional<bool>, autoPlay);
        QFETCH(std::optional<bool>, shuffle);
        QFETCH(std::optional<bool>, loopForever);
        QFETCH(QList<bool>, after);
        QFETCH(QStringList, expected);

        PlaylistOptions options;
        setAll(options, before[0], before[1], before[2]);
        // Passing the optionals on as they are keeps the difference between an unset member and an
        // explicit false.
        Player record;
        record.autoPlay(autoPlay);
        record.shuffle(shuffle);
        record.loopForever(loopForever);
        SignalRecorder recorder;
        recorder.watch(&options, QStringLiteral("options"));

        options.loadSession(record);
        QCOMPARE(valuesOf(options), after);
        QCOMPARE(recorder.texts(), expected);
    }

    void saveSessionWritesExplicitValues_data()
    {
        QTest::addColumn<QList<bool>>("values");

        QTest::newRow("all off") << QList<bool>{false, false, false};
        QTest::newRow("all on") << QList<bool>{true, true, true};
        QTest::newRow("mixed") << QList<bool>{true, false, true};
    }

    void saveSessionWritesExplicitValues()
    {
        QFETCH(QList<bool>, values);

        PlaylistOptions options;
        setAll(options, values[0], values[1], values[2]);
        Player record;
        options.saveSession(&record);
        // Comparing with a filled optional means that a false left unset by saveSession() would
        // fail here.
        QCOMPARE(record.autoPlay(), std::optional<bool>(values[0]));
        QCOMPARE(record.shuffle(), std::optional<bool>(values[1]));
        QCOMPARE(record.loopForever(), std::optional<bool>(values[2]));

        // The document carries the values, false included, and they come back.
        const nlohmann::json document = record;
        // at() throws for a missing key, so a false that was left out of the document does not
        // pass. The comparison also needs a JSON boolean.
        QVERIFY(document.at("autoPlay") == nlohmann::json(values[0]));
        QVERIFY(document.at("shuffle") == nlohmann::json(values[1]));
        QVERIFY(document.at("loopForever") == nlohmann::json(values[2]));
        PlaylistOptions reloaded;
        // The target starts with the opposite of each value: for true, false, true it begins as
        // false, true, false. A switch that loadSession() skipped would then show up as a
        // difference.
        setAll(reloaded, !values[0], !values[1], !values[2]);
        reloaded.loadSession(document.get<Player>());
        QCOMPARE(valuesOf(reloaded), values);
    }

    void cloneCopiesSilently()
    {
        QObject newParent;
        PlaylistOptions original;
        setAll(original, true, false, true);

        // The clone belongs to newParent, which deletes it at the end of the test.
        const QPointer<PlaylistOptions> clone = original.clone(&newParent);
        QVERIFY(clone);
        QCOMPARE(clone->parent(), &newParent);
        QCOMPARE(valuesOf(*clone), valuesOf(original));

        PlaylistOptions target;
        SignalRecorder recorder;
        recorder.watch(&target, QStringLiteral("target"));
        // The target starts all off, so autoPlay and loopAll do change here. The empty recorder
        // shows that copying bypasses the change signals; a receiver already connected to the
        // target has to read the values itself.
        original.copyToClone(&target);
        QCOMPARE(valuesOf(target), valuesOf(original));
        QVERIFY(recorder.isEmpty());
    }

    // The playlist takes a new options object through a slot with a guarded pointer.
    void guardedPointerIsAMetaType()
    {
        PlaylistOptions options;
        // The guarded pointer does not own the options, so it can point to a local object. Qt can
        // convert it to a plain QObject pointer, which the two checks confirm.
        const QVariant held = QVariant::fromValue(QPointer<PlaylistOptions>(&options));
        QVERIFY(held.canConvert<QObject*>());
        QCOMPARE(held.value<QObject*>(), &options);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output is included after it,
// where the full definition is known.
ORLAMO_TEST_MAIN(TestPlaylistOptions)
#include "tst_PlaylistOptions.moc"
