/*
 * Checks how the emergency stop hotkey is bound, refused, released and fired, using a fake backend
 * so that no real desktop is involved. Each test that binds makes a FakeHotkeyDesktop first and
 * the manager second, then steers and reads the manager's backend through desktop.latest. Setting
 * answer decides the outcome of the next request, and press() plays the user's key press. Results
 * are read back from the manager's signals, its sequence and the captured log. The static key
 * helpers are tested on their own, without a desktop.
 */
#include "FakeHotkeyBackend.h"
#include "core/Orlamo.h"
#include "data/state/OrlamoState.h"
#include "data/state/PlayerState.h"
#include "data/state/PlayersListState.h"
#include "data/state/PlayingMediaState.h"
#include "support/LogCapture.h"
#include "support/TestHarness.h"
#include "ui/HotkeyManager.h"

#include <QSignalSpy>
#include <QTest>

using orlamo::test::LogCapture;
using orlamo::ui::HotkeyManager;

namespace
{
// Holds a single combination, so CtrlAltE[0] is the whole of what the backend is asked to
// register.
const QKeySequence CtrlAltE(Qt::CTRL | Qt::ALT | Qt::Key_E);
const QString Category = QStringLiteral("orlamo.ui.HotkeyManager");
} // namespace

class TestHotkeyManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstBindingRegisters()
    {
        FakeHotkeyDesktop desktop;
        HotkeyManager manager;
        QVERIFY(manager.emergencyStopSequence().isEmpty());
        QSignalSpy changed(&manager, &HotkeyManager::emergencyStopSequenceChanged);
        LogCapture capture;
        manager.setEmergencyStopSequence(CtrlAltE);
        // registered is an optional that is empty while nothing is bound, so the expected
        // combination is wrapped to compare like with like.
        QCOMPARE(desktop.latest->registered, std::optional<QKeyCombination>(CtrlAltE[0]));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QKeySequence>(), CtrlAltE);
        QCOMPARE(manager.emergencyStopSequence(), CtrlAltE);
        QVERIFY(capture.contains(QtDebugMsg, Category, QStringLiteral("Set emergency stop hotkey to: \"Ctrl+Alt+E\"")));
    }

    void sameSequenceDoesNothing()
    {
        FakeHotkeyDesktop desktop;
        HotkeyManager manager;
        manager.setEmergencyStopSequence(CtrlAltE);
        // The spies and the log capture start after the first binding, so whatever they record can
        // only come from the second call.
        QSignalSpy changed(&manager, &HotkeyManager::emergencyStopSequenceChanged);
        QSignalSpy failed(&manager, &HotkeyManager::emergencyStopSequenceChangeError);
        LogCapture capture;
        manager.setEmergencyStopSequence(CtrlAltE);
        // The one request belongs to the first call. Together with zero releases it shows that the
        // binding was not dropped and registered again.
        QCOMPARE(desktop.latest->requests.size(), 1);
        QCOMPARE(desktop.latest->releases, 0);
        QCOMPARE(changed.count() + failed.count(), 0);
        QVERIFY(capture.entries().isEmpty());

        // An empty sequence while nothing is bound is the same as what the hotkey holds.
        FakeHotkeyDesktop freshDesktop;
        // Made after freshDesktop, so that freshDesktop.latest is the backend of this manager and
        // not of the one above.
        HotkeyManager fresh;
        QSignalSpy freshChanged(&fresh, &HotkeyManager::emergencyStopSequenceChanged);
        fresh.setEmergencyStopSequence(QKeySequence());
        QCOMPARE(freshChanged.count(), 0);
        QVERIFY(freshDesktop.latest->requests.isEmpty());
    }

    void refusalAndUnmappable_data()
    {
        // The backend's result travels as an int and is cast back in the test, which spares
        // registering the enum as a meta type.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QKeySequence>("held");
        QTest::newRow("refused") << int(QHotkeyBackend::Result::Refused) << CtrlAltE;
        QTest::newRow("unmappable") << int(QHotkeyBackend::Result::Unmappable) << QKeySequence();
    }

    void refusalAndUnmappable()
    {
        QFETCH(int, answer);
        QFETCH(QKeySequence, held);
        FakeHotkeyDesktop desktop;
        HotkeyManager manager;
        // The answer is set on the backend, so the manager has to exist first, and it must be set
        // before the sequence is.
        desktop.latest->answer = static_cast<QHotkeyBackend::Result>(answer);
        QSignalSpy changed(&manager, &HotkeyManager::emergencyStopSequenceChanged);
        QSignalSpy failed(&manager, &HotkeyManager::emergencyStopSequenceChangeError);
        LogCapture capture;
        manager.setEmergencyStopSequence(CtrlAltE);
        // A failure is told by the error signal alone. This holds even for the refused row, where
        // the sequence the manager reports does change to the new one.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).value<QKeySequence>(), CtrlAltE);
        QCOMPARE(manager.emergencyStopSequence(), held);
        QVERIFY(capture.contains(QtWarningMsg, Category,
                                 QStringLiteral("Unable to set emergency stop hotkey to: \"Ctrl+Alt+E\"")));

        // Asking again: a refused binding is still held, so nothing happens; an unmappable one is
        // tried again.
        manager.setEmergencyStopSequence(CtrlAltE);
        // In the refused row held is Ctrl+Alt+E, equal to the second request, so the count stays
        // at 1. In the unmappable row held is empty, so the same sequence is new again and the
        // count reaches 2.
        QCOMPARE(desktop.latest->requests.size(), held.isEmpty() ? 2 : 1);
    }

    void emptySequenceReleases()
    {
        FakeHotkeyDesktop desktop;
        HotkeyManager manager;
        manager.setEmergencyStopSequence(CtrlAltE);
        QSignalSpy changed(&manager, &HotkeyManager::emergencyStopSequenceChanged);
        LogCapture capture;
        manager.setEmergencyStopSequence(QKeySequence());
        QVERIFY(!desktop.latest->registered);
        // Clearing the hotkey counts as a successful change, so listeners get the ordinary signal
        // with an empty sequence.
        QCOMPARE(changed.count(), 1);
        QVERIFY(changed.at(0).at(0).value<QKeySequence>().isEmpty());
        QVERIFY(capture.contains(QtDebugMsg, Category, QStringLiteral("Set emergency stop hotkey to: \"\"")));
    }

    void severalCombinationsBindTheFirst()
    {
        FakeHotkeyDesktop desktop;
        HotkeyManager manager;
        const QKeySequence chord(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_S);
        QSignalSpy changed(&manager, &HotkeyManager::emergencyStopSequenceChanged);
        manager.setEmergencyStopSequence(chord);
        QCOMPARE(manager.emergencyStopSequence(), QKeySequence(Qt::CTRL | Qt::Key_K));
        // The signal carries the sequence as it was asked for, with both combinations, while the
        // getter returns only the bound Ctrl+K. A listener that needs what is really bound has to
        // read the manager.
        QCOMPARE(changed.at(0).at(0).value<QKeySequence>(), chord);
    }

    void pressTriggersThroughTheEventLoop()
    {
        FakeHotkeyDesktop desktop;
        HotkeyManager manager;
        manager.setEmergencyStopSequence(CtrlAltE);
        QSignalSpy triggered(&manager, &HotkeyManager::emergencyStopSequenceTriggered);
        desktop.latest->press();
        // Still zero, because a press is queued and not delivered inside press(). The wait below
        // runs the event loop that delivers it.
        QCOMPARE(triggered.count(), 0);
        QVERIFY(triggered.wait(1000));
        QCOMPARE(triggered.count(), 1);
    }

    // A press reaches the emergency stop only once the dashboard has connected the state, and once
    // for every connection made.
    void pressStopsEveryPlayer()
    {
        FakeHotkeyDesktop desktop;
        HotkeyManager manager;
        manager.setEmergencyStopSequence(CtrlAltE);
        orlamo::state::OrlamoState state;
        state.players()->addPlayer();
        // The player is set playing before the spies exist, so that only the stop can show up in
        // stopIntent.
        state.players()->players().at(0)->nowPlaying()->setPlaying(true);
        QSignalSpy stopped(&state, &orlamo::state::OrlamoState::emergencyStop);
        QSignalSpy stopIntent(state.players()->players().at(0)->nowPlaying(),
                              &orlamo::state::PlayingMediaState::playingChanging);

        // Without a connected state the trigger has nothing to stop, and the call must simply
        // pass.
        manager.triggerEmergencyStopSequence();
        QCOMPARE(stopped.count(), 0);

        manager.connectToState(&state);
        desktop.latest->press();
        // The press arrives through the event loop, so this check has to poll. The direct trigger
        // further down takes effect before it returns and needs no polling.
        QTRY_COMPARE(stopped.count(), 1);
        QCOMPARE(stopIntent.count(), 1);
        QCOMPARE(stopIntent.at(0).at(0).toBool(), false);

        // Connecting the same state again adds a second connection instead of replacing the first.
        // The next trigger therefore stops twice, which takes the count from 1 to 1 + 2 = 3.
        manager.connectToState(&state);
        manager.triggerEmergencyStopSequence();
        QCOMPARE(stopped.count(), 3);
        QCOMPARE(stopIntent.count(), 3);
    }

    void isKeyValid_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("valid");
        // A key is valid when it can complete a combination. The four modifiers cannot do so
        // alone, but Caps Lock and AltGr count as ordinary keys.
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("negative") << -5 << false;
        QTest::newRow("Shift") << int(Qt::Key_Shift) << false;
        QTest::newRow("Control") << int(Qt::Key_Control) << false;
        QTest::newRow("Meta") << int(Qt::Key_Meta) << false;
        QTest::newRow("Alt") << int(Qt::Key_Alt) << false;
        QTest::newRow("unknown") << int(Qt::Key_unknown) << false;
        QTest::newRow("CapsLock") << int(Qt::Key_CapsLock) << true;
        QTest::newRow("AltGr") << int(Qt::Key_AltGr) << true;
        QTest::newRow("E") << int(Qt::Key_E) << true;
        QTest::newRow("F12") << int(Qt::Key_F12) << true;
    }

    void isKeyValid()
    {
        QFETCH(int, key);
        QFETCH(bool, valid);
        QCOMPARE(HotkeyManager::isKeyValid(key), valid);
    }

    void keyToString_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0 << 0 << QStringLiteral("[None]");
        // The key reported here is itself a modifier, so it is not named a second time. The dots
        // show that the combination still waits for its last key.
        QTest::newRow("Ctrl and Alt held") << int(Qt::CTRL | Qt::ALT) << int(Qt::Key_Alt)
                                           << QStringLiteral("Ctrl+Alt+...");
        QTest::newRow("Shift held") << int(Qt::SHIFT) << int(Qt::Key_Shift) << QStringLiteral("Shift+...");
        QTest::newRow("complete") << int(Qt::CTRL | Qt::ALT) << int(Qt::Key_E) << QStringLiteral("Ctrl+Alt+E");
        QTest::newRow("key alone") << 0 << int(Qt::Key_F5) << QStringLiteral("F5");
    }

    void keyToString()
    {
        QFETCH(int, modifiers);
        QFETCH(int, key);
        QFETCH(QString, text);
        QCOMPARE(HotkeyManager::keyToString(modifiers, key), text);
        // Only the rows "complete" and "key alone" have a valid key. For them the text shown while
        // recording must equal that of the sequence which gets bound.
        if (HotkeyManager::isKeyValid(key)) {
            QCOMPARE(text, HotkeyManager::keyToSequence(modifiers, key).toString(QKeySequence::NativeText));
        }
    }

    void keyToSequence()
    {
        QCOMPARE(HotkeyManager::keyToSequence(int(Qt::CTRL | Qt::ALT), Qt::Key_E), CtrlAltE);
        // Qt packs a combination into one number: Ctrl is 0x04000000, Alt is 0x08000000 and E is
        // 0x45, which add up to 0xc000045.
        QCOMPARE(HotkeyManager::keyToSequence(int(Qt::CTRL | Qt::ALT), Qt::Key_E)[0].toCombined(), 0xc000045);
    }

    // Last: it tells the application object that it is quitting.
    void quittingReleasesTheBinding()
    {
        FakeHotkeyDesktop desktop;
        HotkeyManager manager;
        manager.setEmergencyStopSequence(CtrlAltE);
        // The signal is raised by name, as Qt keeps it private to the application class. The
        // direct call means that directly connected slots have run before the next line checks
        // them.
        QVERIFY(QMetaObject::invokeMethod(orlamo::Orlamo::instance(), "aboutToQuit", Qt::DirectConnection));
        QVERIFY(!desktop.latest->registered);
        QVERIFY(manager.emergencyStopSequence().isEmpty());

        QSignalSpy triggered(&manager, &HotkeyManager::emergencyStopSequenceTriggered);
        desktop.latest->press();
        // Delivers anything the press might have queued, so that the zero below means no trigger
        // at all and not one still pending.
        QCoreApplication::processEvents();
        QCOMPARE(triggered.count(), 0);
    }
};

ORLAMO_TEST_MAIN(TestHotkeyManager)
#include "tst_HotkeyManager.moc"
