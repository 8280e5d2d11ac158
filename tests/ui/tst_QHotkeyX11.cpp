/*
 * Tests QHotkey and HotkeyManager with real key grabs on an X server started for this process.
 * OtherClient has its own connection to that server, types keys through XTest and competes for the
 * same grabs. Its requests and those of the application travel on separate connections, so the
 * helpers wait for the server wherever order matters. Grabs, held keys and lock states belong to
 * the server and outlive a test function, so each test has to undo what it set.
 */
#include "XvfbServer.h"
#include "support/TestHarness.h"
#include "ui/HotkeyManager.h"
#include "ui/hotkey/QHotkey.h"
#include "ui/hotkey/QHotkeyX11KeyMap.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{

const QKeySequence CtrlAltE(Qt::CTRL | Qt::ALT | Qt::Key_E);
const QKeySequence CtrlAltR(Qt::CTRL | Qt::ALT | Qt::Key_R);
// The X form of Ctrl+Alt, with Alt on Mod1. A grab of the E key under this mask collides with the
// hotkey's own grab for Ctrl+Alt+E.
constexpr std::uint16_t ControlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// In milliseconds, and only an upper limit: the waits end as soon as the awaited thing happens.
constexpr int Timeout = 5000;

// Another client of the test's X server: it types with XTest and competes for key grabs.
class OtherClient
{
public:
    // A null display name makes xcb read DISPLAY, so the test server has to be running and set in
    // the environment before this object is made. xcb_connect does not return null on failure;
    // isValid() tells.
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }

    ~OtherClient()
    {
        // The server drops the grabs of a client that disconnects.
        xcb_disconnect(m_connection);
    }

    // A copy would close the same connection a second time.
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool isValid() const
    {
        return xcb_connection_has_error(m_connection) == 0;
    }

    xcb_keycode_t keyCode(xcb_keysym_t keySym) const
    {
        // Uses the same lookup as the hotkey, so both sides mean the same physical key. The tests
        // treat 0 as a symbol that no key produces.
        return QHotkeyX11KeyMap::keyCodeForKeySym(m_connection, keySym);
    }

    void press(xcb_keysym_t keySym)
    {
        fake(XCB_KEY_PRESS, keySym);
    }

    void release(xcb_keysym_t keySym)
    {
        fake(XCB_KEY_RELEASE, keySym);
    }

    // Presses the keys in order, then releases them in reverse order.
    void type(std::initializer_list<xcb_keysym_t> keySyms)
    {
        // Modifiers are listed first, so they are already down when the last key is pressed. An
        // empty list types nothing and only makes the round trip.
        for (const xcb_keysym_t keySym : keySyms) {
            press(keySym);
        }
        for (auto it = std::rbegin(keySyms); it != std::rend(keySyms); ++it) {
            release(*it);
        }
        roundTrip();
    }

    bool grab(xcb_keysym_t keySym, std::uint16_t modifiers)
    {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 0, root(), modifiers, keyCode(keySym),
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's verdict and yields null on success. An error is the expected
        // answer when another client already holds the key with the same modifiers.
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return error == nullptr;
    }

    void ungrab(xcb_keysym_t keySym, std::uint16_t modifiers)
    {
        xcb_ungrab_key(m_connection, keyCode(keySym), root(), modifiers);
        // Without this wait the hotkey's next grab, sent on another connection, could reach the
        // server before the release does.
        roundTrip();
    }

private:
    xcb_window_t root() const
    {
        return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    void fake(std::uint8_t type, xcb_keysym_t keySym)
    {
        // Only put into the output buffer. Callers of press() and release() need a later round
        // trip, such as type({}), before they can count on the server having seen the key.
        xcb_test_fake_input(m_connection, type, keyCode(keySym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    // Returns once the server has handled everything sent before.
    void roundTrip()
    {
        // The focus itself does not matter. A server handles one client's requests in order, so a
        // reply to this one proves that the earlier ones are done.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
};

// Counts the presses of one key that reach the application, repeats included; installed after a
// hotkey's own filter, it sees each event first.
class KeyPressCounter : public QAbstractNativeEventFilter
{
public:
    explicit KeyPressCounter(xcb_keycode_t keyCode)
        : m_keyCode(keyCode)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~KeyPressCounter() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        Q_UNUSED(result);
        const auto* event = static_cast<const xcb_key_press_event_t*>(message);
        // The mask removes the top bit, which X sets on events sent by another client, and leaves
        // the plain event type.
        if (eventType == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_KEY_PRESS &&
            event->detail == m_keyCode) {
            ++presses;
        }
        // The counter only watches. Returning true would keep the event from the hotkey's filter.
        return false;
    }

    int presses = 0;

private:
    xcb_keycode_t m_keyCode;
};

} // namespace

class TestQHotkeyX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Without a server of its own the program runs on another platform plugin, and skipping
        // here skips all tests of the class.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("No X server could be started for this test");
        }
        QVERIFY(m_client.isValid());
        QVERIFY(m_client.keyCode(XK_e) != 0);
    }

    void catchesTheCombination()
    {
        QHotkey hotkey;
        QSignalSpy activated(&hotkey, &QHotkey::activated);
        QVERIFY(hotkey.setShortcut(CtrlAltE, true));
        QVERIFY(hotkey.isRegistered());
        m_client.type({XK_Control_L, XK_Alt_L, XK_e});
        // The typing blocks without running Qt's event loop, so the activation cannot have come
        // before this wait begins.
        QVERIFY(activated.wait(Timeout));
        QCOMPARE(activated.count(), 1);
    }

    void lockKeysDoNotMatter_data()
    {
        QTest::addColumn<quint32>("lockKey");
        QTest::newRow("Caps Lock") << quint32(XK_Caps_Lock);
        QTest::newRow("Num Lock") << quint32(XK_Num_Lock);
    }

    void lockKeysDoNotMatter()
    {
        QFETCH(quint32, lockKey);
        // If the layout lacked the lock key, typing it would do nothing and the row would pass
        // without testing anything.
        QVERIFY(m_client.keyCode(lockKey) != 0);
        QHotkey hotkey;
        QSignalSpy activated(&hotkey, &QHotkey::activated);
        QVERIFY(hotkey.setShortcut(CtrlAltE, true));
        // One press and release switches the lock on. The same step after the combination switches
        // it off again for the tests that follow.
        m_client.type({lockKey});
        m_client.type({XK_Control_L, XK_Alt_L, XK_e});
        m_client.type({lockKey});
        QVERIFY(activated.wait(Timeout));
        QCOMPARE(activated.count(), 1);
    }

    // The second hotkey is pressed last; once its activation is in, everything typed before
    // has been delivered.
    void onlyTheExactCombinationActivatesOncePerPress()
    {
        QHotkey hotkey;
        QHotkey sentinel;
        QSignalSpy activated(&hotkey, &QHotkey::activated);
        QSignalSpy sentinelActivated(&sentinel, &QHotkey::activated);
        QVERIFY(hotkey.setShortcut(CtrlAltE, true));
        QVERIFY(sentinel.setShortcut(CtrlAltR, true));

        // Three near misses: no modifier, Alt left out, and Shift added. None of them may activate
        // the hotkey.
        m_client.type({XK_e});
        m_client.type({XK_Control_L, XK_e});
        m_client.type({XK_Control_L, XK_Shift_L, XK_Alt_L, XK_e});
        // Held down until the server has repeated the key.
        KeyPressCounter counter(m_client.keyCode(XK_e));
        m_client.press(XK_Control_L);
        m_client.press(XK_Alt_L);
        m_client.press(XK_e);
        // Sends the three presses still waiting in the buffer; the keys stay down.
        m_client.type({});
        // Three presses are the real one and at least two repeats, enough to show that repeats do
        // not activate the hotkey again.
        QTRY_VERIFY_WITH_TIMEOUT(counter.presses >= 3, Timeout);
        m_client.release(XK_e);
        // Control and Alt are still down, so this key alone completes Ctrl+Alt+R for the sentinel.
        m_client.type({XK_r});
        m_client.release(XK_Alt_L);
        m_client.release(XK_Control_L);
        m_client.type({});

        QVERIFY(sentinelActivated.wait(Timeout));
        QCOMPARE(activated.count(), 1);
        QCOMPARE(sentinelActivated.count(), 1);
    }

    void refusedWhileAnotherClientHoldsTheGrab()
    {
        // X lets only one client hold a given key and modifier combination, so the hotkey comes
        // too late.
        QVERIFY(m_client.grab(XK_e, ControlAlt));
        QHotkey hotkey;
        QVERIFY(!hotkey.setShortcut(CtrlAltE, true));
        QCOMPARE(hotkey.shortcut(), CtrlAltE);
        QVERIFY(!hotkey.isRegistered());
        // The failed attempt left the other client's grab alone.
        OtherClient third;
        // This fails only while m_client still has its grab. It would succeed if the hotkey's
        // clean-up had taken that away.
        QVERIFY(!third.grab(XK_e, ControlAlt));

        m_client.ungrab(XK_e, ControlAlt);
        // The refused sequence is already held, yet setting it again makes a new attempt and now
        // succeeds.
        QVERIFY(hotkey.setShortcut(CtrlAltE, true));
        QVERIFY(hotkey.isRegistered());
    }

    void releasingLetsOthersGrab()
    {
        auto hotkey = std::make_unique<QHotkey>();
        QVERIFY(hotkey->setShortcut(CtrlAltE, true));
        QVERIFY(!m_client.grab(XK_e, ControlAlt));
        // X compares modifiers exactly, so the hotkey also has to own the variant with Caps Lock
        // on, and that one must be closed to others as well.
        QVERIFY(!m_client.grab(XK_e, ControlAlt | XCB_MOD_MASK_LOCK));
        hotkey->resetShortcut();
        QVERIFY(m_client.grab(XK_e, ControlAlt | XCB_MOD_MASK_LOCK));
        // The borrowed grab has to go before the hotkey binds again, or that binding would be
        // refused.
        m_client.ungrab(XK_e, ControlAlt | XCB_MOD_MASK_LOCK);

        QVERIFY(hotkey->setShortcut(CtrlAltE, true));
        hotkey.reset();
        QVERIFY(m_client.grab(XK_e, ControlAlt));
        m_client.ungrab(XK_e, ControlAlt);
    }

    void unmappable_data()
    {
        QTest::addColumn<int>("key");
        // The two rows fail at different steps: the first key has no X key symbol, the second has
        // a symbol but no key on this layout.
        QTest::newRow("no key symbol") << int(Qt::Key_LaunchMail);
        QTest::newRow("no key code") << int(Qt::Key_F35);
    }

    void unmappable()
    {
        QFETCH(int, key);
        QHotkey hotkey;
        QVERIFY(!hotkey.setShortcut(QKeySequence(Qt::CTRL | key), true));
        QVERIFY(hotkey.shortcut().isEmpty());
        QVERIFY(!hotkey.isRegistered());
    }

    void managerTriggersTheEmergencyStop()
    {
        orlamo::ui::HotkeyManager manager;
        QSignalSpy changed(&manager, &orlamo::ui::HotkeyManager::emergencyStopSequenceChanged);
        QSignalSpy triggered(&manager, &orlamo::ui::HotkeyManager::emergencyStopSequenceTriggered);
        manager.setEmergencyStopSequence(CtrlAltE);
        // A refusal would raise the error signal instead, so this proves that the real grab
        // succeeded before any key is typed.
        QCOMPARE(changed.count(), 1);
        m_client.type({XK_Control_L, XK_Alt_L, XK_e});
        QVERIFY(triggered.wait(Timeout));
    }

private:
    OtherClient m_client;
};

int main(int argc, char** argv)
{
    // A server of our own: the grabs and typed keys must never reach a real desktop.
    XvfbServer server;
    server.startForThisProcess();
    // The test object is built by a function and not up front, because its m_client connects on
    // construction and needs the server started above.
    return orlamo::test::runTests(argc, argv, [] { return std::make_unique<TestQHotkeyX11>(); });
}

#include "tst_QHotkeyX11.moc"
