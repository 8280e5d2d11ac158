/*
 * Checks a playback state object through the signals it emits and the values it returns. Each test
 * builds a fresh state, brings it to a starting point with the setters, and only then attaches a
 * recorder or spy, so setup signals stay out of the result. One call follows, and the emitted
 * signals are compared in exact order. Two kinds of call are told apart: setters store a value and
 * announce it, while the try-setters and seek only emit a request and leave the stored values
 * alone.
 */
#include "data/state/PlayingMediaState.h"
#include "support/TestHarness.h"
#include "SignalRecorder.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using orlamo::state::PlayingMediaState;
using orlamo::test::SignalRecorder;

// Qt Test runs each private slot as a test. A slot named like another plus _data fills the table
// first, and its partner then runs once per row, so a renamed slot needs its partner renamed too.
// QFETCH looks columns up by name and type, so both must match addColumn.
class TestPlayingMediaState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsStoppedWithZeroTexts()
    {
        PlayingMediaState state(nullptr);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("now"));

        QCOMPARE(state.playing(), false);
        QCOMPARE(state.paused(), false);
        QCOMPARE(state.position(), 0);
        QCOMPARE(state.duration(), 0);
        // The first reader gets the texts without any signal.
        QCOMPARE(state.timeElapsed(), QStringLiteral("00:00:00"));
        QCOMPARE(state.timeRemaining(), QStringLiteral("00:00:00"));
        // Checked after the getters, so it also proves that reading the texts for the first time
        // emits nothing.
        QVERIFY(recorder.isEmpty());
    }

    // A request is emitted only if the argument differs from the stored flag. With playing already
    // true, asking for true expects an empty list, while asking for false expects one
    // playingChanging(false).
    void intents_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("argument");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("play while stopped") << false << false << "playing" << true
                                            << QStringList{"now.playingChanging(true)"};
        QTest::newRow("play while playing") << true << false << "playing" << true << QStringList{};
        QTest::newRow("stop while playing") << true << false << "playing" << false
                                            << QStringList{"now.playingChanging(false)"};
        QTest::newRow("stop while stopped") << false << false << "playing" << false << QStringList{};
        QTest::newRow("pause while playing") << true << false << "paused" << true
                                             << QStringList{"now.pausedChanging(true)"};
        QTest::newRow("resume while not paused") << true << false << "paused" << false << QStringList{};
        QTest::newRow("resume while paused") << true << true << "paused" << false
                                             << QStringList{"now.pausedChanging(false)"};
        QTest::newRow("pause while paused") << true << true << "paused" << true << QStringList{};
    }

    void intents()
    {
        QFETCH(bool, playing);
        QFETCH(bool, paused);
        QFETCH(QString, call);
        QFETCH(bool, argument);
        QFETCH(QStringList, expected);

        PlayingMediaState state(nullptr);
        // Playing is set before paused because setPlaying(false) also clears paused.
        state.setPlaying(playing);
        state.setPaused(paused);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("now"));

        // The call column picks the method: "playing" selects trySetPlaying, and any other text
        // falls through to trySetPaused.
        if (call == QLatin1String("playing")) {
            state.trySetPlaying(argument);
        } else {
            state.trySetPaused(argument);
        }
        QCOMPARE(recorder.texts(), expected);
        // Intents store nothing: only the window's report changes the state.
        QCOMPARE(state.playing(), playing);
        QCOMPARE(state.paused(), paused);
    }

    void setPlayingDropsPausedFirst_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("paused") << true << QStringList{"now.pausedChanged(false)", "now.playingChanged(false)"};
        QTest::newRow("not paused") << false << QStringList{"now.playingChanged(false)"};
    }

    // Stopping a paused state must report pausedChanged(false) before playingChanged(false). If
    // paused was already false, its signal is left out.
    void setPlayingDropsPausedFirst()
    {
        QFETCH(bool, paused);
        QFETCH(QStringList, expected);

        PlayingMediaState state(nullptr);
        state.setPlaying(true);
        state.setPaused(paused);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("now"));

        state.setPlaying(false);
        QCOMPARE(recorder.texts(), expected);
        QCOMPARE(state.paused(), false);
    }

    void settersSignalOnlyRealChanges()
    {
        PlayingMediaState state(nullptr);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("now"));

        // These values equal the initial ones, so no setter may signal.
        state.setPlaying(false);
        state.setPaused(false);
        state.setPosition(0);
        state.setDuration(0);
        QVERIFY(recorder.isEmpty());

        // Paused may be set while stopped; it does not touch playing.
        state.setPaused(true);
        // The second identical call must add nothing. Starting playback also keeps paused as it
        // is, since no pausedChanged(false) appears in the list below.
        state.setPlaying(true);
        state.setPlaying(true);
        // The extra parentheses keep the preprocessor from splitting the braced list at its comma
        // into separate macro arguments.
        QCOMPARE(recorder.texts(), (QStringList{"now.pausedChanged(true)", "now.playingChanged(true)"}));
    }

    // Accepted positions run from 0 to the duration, both ends included. With a duration of 60000,
    // 60000 passes and 60001 is refused; with a duration of 0, only 0 passes.
    void seek_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("end") << 60000 << 60000 << true;
        QTest::newRow("middle") << 60000 << 1234 << true;
        QTest::newRow("start") << 60000 << 0 << true;
        QTest::newRow("past end") << 60000 << 60001 << false;
        QTest::newRow("negative") << 60000 << -1 << false;
        QTest::newRow("no medium, zero") << 0 << 0 << true;
        QTest::newRow("no medium, one") << 0 << 1 << false;
        QTest::newRow("most negative") << 60000 << std::numeric_limits<int>::min() << false;
    }

    void seek()
    {
        QFETCH(int, duration);
        QFETCH(int, position);
        QFETCH(bool, accepted);

        PlayingMediaState state(nullptr);
        state.setDuration(duration);
        QSignalSpy seeked(&state, &PlayingMediaState::userSeeked);
        QSignalSpy positionChanged(&state, &PlayingMediaState::positionChanged);

        state.seek(position);
        // A failed QCOMPARE leaves the function, so at(0) below is reached only when exactly one
        // signal was recorded.
        QCOMPARE(seeked.size(), accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(seeked.at(0).at(0).toInt(), position);
        }
        // An accepted seek is only a request: the stored position stays 0 until setPosition is
        // called.
        QCOMPARE(positionChanged.size(), 0);
        QCOMPARE(state.position(), 0);
    }

    // Values are milliseconds, and remaining is duration minus position. Each text drops the
    // fraction toward zero and takes a minus sign only if whole seconds are left: 10000 - 15000
    // gives -00:00:05, but 10000 - 10500 gives 00:00:00. Every row needs a nonzero position,
    // because setPosition(0) on a new state signals nothing and the spies would lack an elapsed
    // text.
    void timeTexts_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("remaining");

        QTest::newRow("first second") << 0 << 999 << "00:00:00" << "00:00:00";
        QTest::newRow("h m s") << 3723000 << 3723000 << "01:02:03" << "00:00:00";
        // 90000000 ms is 25 hours, shown as 01 because whole days are dropped.
        QTest::newRow("hours wrap at 24") << 90000000 << 90000000 << "01:00:00" << "00:00:00";
        QTest::newRow("past the end") << 10000 << 15000 << "00:00:15" << "-00:00:05";
        QTest::newRow("truncated toward zero") << 10000 << 10500 << "00:00:10" << "00:00:00";
        QTest::newRow("remaining") << 61000 << 500 << "00:00:00" << "00:01:00";
        QTest::newRow("negative position") << 0 << -1500 << "-00:00:01" << "00:00:01";
        // Extreme values from QML: the difference must not overflow.
        QTest::newRow("widest difference") << std::numeric_limits<int>::max() << std::numeric_limits<int>::min()
                                           << "-20:31:23" << "17:02:47";
        QTest::newRow("widest negative difference") << std::numeric_limits<int>::min()
                                                    << std::numeric_limits<int>::max() << "20:31:23"
                                                    << "-17:02:47";
    }

    void timeTexts()
    {
        QFETCH(int, duration);
        QFETCH(int, position);
        QFETCH(QString, elapsed);
        QFETCH(QString, remaining);

        PlayingMediaState state(nullptr);
        QSignalSpy elapsedChanged(&state, &PlayingMediaState::timeElapsedChanged);
        QSignalSpy remainingChanged(&state, &PlayingMediaState::timeRemainingChanged);
        // The texts must not be read before the setters. In the "first second" row the elapsed
        // text stays 00:00:00, and it is signalled only because nobody has read it yet.
        state.setDuration(duration);
        state.setPosition(position);

        QCOMPARE(state.timeElapsed(), elapsed);
        QCOMPARE(state.timeRemaining(), remaining);
        QVERIFY(!elapsedChanged.isEmpty());
        // The last signal is compared because remaining may be announced twice, once for the
        // duration and again for the position.
        QCOMPARE(elapsedChanged.last().at(0).toString(), elapsed);
        QCOMPARE(remainingChanged.last().at(0).toString(), remaining);
    }

    void positionSignalOrder()
    {
        PlayingMediaState state(nullptr);
        state.setDuration(10000);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("now"));

        // The position signal comes first, then elapsed, then remaining. 10000 - 1200 leaves 8800
        // ms, shown as 8 seconds.
        state.setPosition(1200);
        QCOMPARE(recorder.texts(), (QStringList{"now.positionChanged(1200)", "now.timeElapsedChanged(00:00:01)",
                                                "now.timeRemainingChanged(00:00:08)"}));

        // Same whole seconds on both texts: only the position moves.
        recorder.clear();
        state.setPosition(1800);
        QCOMPARE(recorder.texts(), (QStringList{"now.positionChanged(1800)"}));

        // The remaining text can move alone.
        recorder.clear();
        // Elapsed reaches 2 s while remaining falls to 7900 ms, so both texts change.
        state.setPosition(2100);
        QCOMPARE(recorder.texts(), (QStringList{"now.positionChanged(2100)", "now.timeElapsedChanged(00:00:02)",
                                                "now.timeRemainingChanged(00:00:07)"}));
        recorder.clear();
        state.setPosition(2900);
        QCOMPARE(recorder.texts(), (QStringList{"now.positionChanged(2900)"}));
        recorder.clear();
        state.setPosition(3050);
        QCOMPARE(recorder.texts(), (QStringList{"now.positionChanged(3050)", "now.timeElapsedChanged(00:00:03)",
                                                "now.timeRemainingChanged(00:00:06)"}));
    }

    void durationNeverTouchesElapsed()
    {
        PlayingMediaState state(nullptr);
        state.setPosition(1500);
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("now"));

        // Remaining becomes 60000 - 1500 = 58500 ms, shown as 58 seconds. Elapsed depends on the
        // position alone and must stay silent.
        state.setDuration(60000);
        QCOMPARE(recorder.texts(), (QStringList{"now.durationChanged(60000)", "now.timeRemainingChanged(00:00:58)"}));

        // 58.5 s and 58.9 s remaining lie in the same whole second.
        recorder.clear();
        state.setDuration(60400);
        QCOMPARE(recorder.texts(), (QStringList{"now.durationChanged(60400)"}));
    }

    void firstPositionSignalsBothTexts_data()
    {
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("texts not read") << false
                                        << QStringList{"now.positionChanged(500)", "now.timeElapsedChanged(00:00:00)",
                                                       "now.timeRemainingChanged(00:00:00)"};
        QTest::newRow("texts read") << true << QStringList{"now.positionChanged(500)"};
    }

    // A text counts as known once it was read or signalled. At 500 ms both texts are still
    // 00:00:00, so they are announced only if nobody read them before.
    void firstPositionSignalsBothTexts()
    {
        QFETCH(bool, readFirst);
        QFETCH(QStringList, expected);

        PlayingMediaState state(nullptr);
        if (readFirst) {
            QCOMPARE(state.timeElapsed(), QStringLiteral("00:00:00"));
            QCOMPARE(state.timeRemaining(), QStringLiteral("00:00:00"));
        }
        SignalRecorder recorder;
        recorder.watch(&state, QStringLiteral("now"));
        state.setPosition(500);
        QCOMPARE(recorder.texts(), expected);
    }
};

// The moc include below is needed because a Q_OBJECT class defined in a .cpp file has its
// generated code compiled into that same file.
ORLAMO_TEST_MAIN(TestPlayingMediaState)
#include "tst_PlayingMediaState.moc"
