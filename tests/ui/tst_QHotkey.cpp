/*
 * Checks QHotkey, which holds one key combination and registers it with a platform backend. Most
 * tests create a FakeHotkeyDesktop before the hotkey, then read from desktop.latest which requests
 * and releases reached the backend. The held shortcut and the registered state are checked
 * separately, since a hotkey can hold a combination that is not active. The last test runs without
 * the fake, to see what the test platform itself answers.
 */
#include "FakeHotkeyBackend.h"
#include "support/TestHarness.h"
#include "ui/hotkey/QHotkey.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace
{
const QKeySequence CtrlAltE(Qt::CTRL | Qt::ALT | Qt::Key_E);
const QKeySequence CtrlShiftF1(Qt::CTRL | Qt::SHIFT | Qt::Key_F1);
} // namespace

class TestQHotkey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsUnbound()
    {
        FakeHotkeyDesktop desktop;
        QHotkey hotkey;
        QVERIFY(hotkey.shortcut().isEmpty());
        QVERIFY(!hotkey.isRegistered());
        QVERIFY(desktop.latest->requests.isEmpty());
    }

    void outcomes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QKeySequence>("held");
        QTest::newRow("registered") << int(QHotkeyBackend::Result::Registered) << true << CtrlAltE;
        // A refused binding is kept, so that it is saved and tried again at the next start.
        QTest::newRow("refused") << int(QHotkeyBackend::Result::Refused) << false << CtrlAltE;
        QTest::newRow("unmappable") << int(QHotkeyBackend::Result::Unmappable) << false << QKeySequence();
    }

    void outcomes()
    {
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        QFETCH(QKeySequence, held);
        FakeHotkeyDesktop desktop;
        QHotkey hotkey;
        desktop.latest->answer = static_cast<QHotkeyBackend::Result>(answer);
        QCOMPARE(hotkey.setShortcut(CtrlAltE, true), accepted);
        QCOMPARE(hotkey.shortcut(), held);
        // In the refused row the shortcut is held but not registered, so a non-empty shortcut()
        // alone does not mean that the hotkey works.
        QCOMPARE(hotkey.isRegistered(), accepted);
        // One request in each of the three cases: a failed attempt is not repeated within the
        // call.
        QCOMPARE(desktop.latest->requests, QList<QKeyCombination>{CtrlAltE[0]});
    }

    void onlyTheFirstCombinationCounts()
    {
        FakeHotkeyDesktop desktop;
        QHotkey hotkey;
        QVERIFY(hotkey.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_D), true));
        QCOMPARE(hotkey.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
        QCOMPARE(desktop.latest->requests, QList<QKeyCombination>{QKeyCombination(Qt::CTRL | Qt::Key_K)});
    }

    void newBindingReplacesTheOld()
    {
        FakeHotkeyDesktop desktop;
        QHotkey hotkey;
        QVERIFY(hotkey.setShortcut(CtrlAltE, true));
        QVERIFY(hotkey.setShortcut(CtrlShiftF1, true));
        // The first binding had nothing to release, so this one release is Ctrl+Alt+E making way
        // for the new combination.
        QCOMPARE(desktop.latest->releases, 1);
        QCOMPARE(desktop.latest->registered, std::optional<QKeyCombination>(CtrlShiftF1[0]));

        // After a refusal nothing stays registered, and the next attempt has nothing to release.
        desktop.latest->answer = QHotkeyBackend::Result::Refused;
        QVERIFY(!hotkey.setShortcut(CtrlAltE, true));
        // The second release is that of Ctrl+Shift+F1. The old binding is given up even though the
        // new one is then refused, so a failed change leaves no hotkey active.
        QCOMPARE(desktop.latest->releases, 2);
        QVERIFY(!hotkey.setShortcut(CtrlAltE, true));
        QCOMPARE(desktop.latest->releases, 2);
    }

    void emptySequenceOnlyReleases()
    {
        FakeHotkeyDesktop desktop;
        QHotkey hotkey;
        QVERIFY(hotkey.setShortcut(CtrlAltE, true));
        // Clearing counts as success and returns true, although nothing is registered afterwards.
        QVERIFY(hotkey.setShortcut(QKeySequence(), true));
        QVERIFY(hotkey.shortcut().isEmpty());
        QVERIFY(!hotkey.isRegistered());
        QCOMPARE(desktop.latest->releases, 1);
        // The one request is from the first binding, so an empty sequence is never passed on to
        // the backend.
        QCOMPARE(desktop.latest->requests.size(), 1);
    }

    void withoutAutoRegisterOnlyHolds()
    {
        FakeHotkeyDesktop desktop;
        QHotkey hotkey;
        // Here true means that the sequence was taken over, not that the key is active.
        QVERIFY(hotkey.setShortcut(CtrlAltE, false));
        QCOMPARE(hotkey.shortcut(), CtrlAltE);
        QVERIFY(!hotkey.isRegistered());
        QVERIFY(desktop.latest->requests.isEmpty());
    }

    void resetAndDestructionRelease()
    {
        FakeHotkeyDesktop desktop;
        // Declared outside the block but created inside it: the spy needs the backend to attach
        // to, and its count is read after the backend is gone.
        std::unique_ptr<QSignalSpy> released;
        {
            QHotkey hotkey;
            FakeHotkeyBackend* backend = desktop.latest;
            released = std::make_unique<QSignalSpy>(backend, &FakeHotkeyBackend::released);
            QVERIFY(hotkey.setShortcut(CtrlAltE, true));
            hotkey.resetShortcut();
            QVERIFY(hotkey.shortcut().isEmpty());
            QVERIFY(!backend->registered);
            QCOMPARE(released->count(), 1);
            // Bound again, so that the destructor has something to release and the count can go
            // from 1 to 2.
            QVERIFY(hotkey.setShortcut(CtrlAltE, true));
        }
        // The pointer clears itself when the backend dies, which shows that the backend does not
        // outlive its hotkey.
        QVERIFY(desktop.latest.isNull());
        QCOMPARE(released->count(), 2);
    }

    void activationGoesThroughTheEventLoop()
    {
        FakeHotkeyDesktop desktop;
        QHotkey hotkey;
        QSignalSpy activated(&hotkey, &QHotkey::activated);
        QVERIFY(hotkey.setShortcut(CtrlAltE, true));
        desktop.latest->press();
        // The activation is queued, so a receiver is not called from within the press.
        QCOMPARE(activated.count(), 0);
        QVERIFY(activated.wait(1000));
        QCOMPARE(activated.count(), 1);
    }

    void platformWithoutGlobalHotkeysRefusesButKeeps()
    {
        // No fake desktop is set up here, so the outcome depends on the platform plugin and the
        // test first makes sure which one is running.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QHotkey hotkey;
        QVERIFY(!hotkey.setShortcut(CtrlAltE, true));
        QCOMPARE(hotkey.shortcut(), CtrlAltE);
        QVERIFY(!hotkey.isRegistered());
        // Clearing succeeds even here, because with nothing registered there is nothing to ask of
        // the platform.
        QVERIFY(hotkey.setShortcut(QKeySequence(), true));
        QVERIFY(hotkey.shortcut().isEmpty());
    }
};

ORLAMO_TEST_MAIN(TestQHotkey)
#include "tst_QHotkey.moc"
