/*
 * Grabs a key combination on every X root window and turns the key events that follow into
 * pressed(). registerKey() translates the combination through QHotkeyX11KeyMap, grabs it once per
 * root and lock-key variant, and installs the object as native event filter only when all grabs
 * succeed. The stored key code and masks are shared by the grabs, the filter and ungrab(), so they
 * must not change while registered.
 */
#include "ui/hotkey/QHotkeyX11Backend.h"

#include "ui/hotkey/QHotkeyX11KeyMap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLoggingCategory>

#include <xcb/xcb.h>

#include <cstdlib>

namespace orlamo
{
Q_LOGGING_CATEGORY(_logger_orlamo_ui_QHotkeyX11Backend, "orlamo.ui.QHotkeyX11Backend")
}

namespace
{
// Error number from the X core protocol. Xlib's X.h defines a macro of the same name, so including
// it here would break this declaration.
constexpr std::uint8_t BadAccess = 10;
}

std::unique_ptr<QHotkeyX11Backend> QHotkeyX11Backend::create()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr) {
        return nullptr;
    }
    // Null on other platforms, such as Wayland. The connection stays Qt's and is not closed here.
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    return std::make_unique<QHotkeyX11Backend>(x11->connection());
}

QHotkeyX11Backend::QHotkeyX11Backend(xcb_connection_t* connection, QObject* parent)
    : QHotkeyBackend(parent)
    , m_connection(connection)
{
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem > 0;
         xcb_screen_next(&it)) {
        m_roots.append(it.data->root);
    }
}

QHotkeyX11Backend::~QHotkeyX11Backend()
{
    // Qualified because virtual dispatch no longer reaches derived classes in a destructor.
    QHotkeyX11Backend::unregisterKey();
}

QHotkeyBackend::Result QHotkeyX11Backend::registerKey(QKeyCombination combination)
{
    const QString text = QKeySequence(combination).toString(QKeySequence::PortableText);
    // A key without a symbol gives 0, which keyCodeForKeySym() passes on as 0, so both failures
    // end in Unmappable.
    const QHotkeyX11KeyMap::KeySym keySym = QHotkeyX11KeyMap::keySymForKey(combination.key());
    const QHotkeyX11KeyMap::KeyCode keyCode = QHotkeyX11KeyMap::keyCodeForKeySym(m_connection, keySym);
    if (keyCode == 0) {
        qCDebug(orlamo::_logger_orlamo_ui_QHotkeyX11Backend) << "No key code for" << text;
        return Result::Unmappable;
    }
    // Set before grabbing, because modifierVariants() and ungrab() work from these fields.
    m_keyCode = keyCode;
    m_modifiers = QHotkeyX11KeyMap::modifierMask(combination.keyboardModifiers());
    m_numLockMask = QHotkeyX11KeyMap::numLockMask(m_connection);

    // All requests go out before any answer is awaited, which saves a round trip per grab; two
    // roots with Num Lock mapped make eight.
    QList<xcb_void_cookie_t> cookies;
    for (const std::uint32_t root : std::as_const(m_roots)) {
        for (const std::uint16_t variant : modifierVariants()) {
            // With owner_events 0 the event window is the root, which nativeEventFilter() relies
            // on; the async modes keep keyboard and pointer from freezing.
            cookies.append(xcb_grab_key_checked(m_connection, 0, root, variant, m_keyCode, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = false;
    for (const xcb_void_cookie_t& cookie : std::as_const(cookies)) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            if (!refused) {
                qCDebug(orlamo::_logger_orlamo_ui_QHotkeyX11Backend)
                    << "X server refused grabbing" << text << "with error" << error->error_code
                    << (error->error_code == BadAccess ? "(held by another client)" : "");
            }
            refused = true;
            std::free(error);
        }
    }
    // All or nothing: some variants may have been granted, and the hotkey would then depend on the
    // lock keys.
    if (refused) {
        // Releases only the grabs of this connection, so another client's grab stays intact.
        ungrab();
        return Result::Refused;
    }
    m_registered = true;
    m_keyDown = false;
    m_lastReleaseTime = 0;
    QCoreApplication::instance()->installNativeEventFilter(this);
    return Result::Registered;
}

void QHotkeyX11Backend::unregisterKey()
{
    if (!m_registered) {
        return;
    }
    m_registered = false;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
    ungrab();
}

bool QHotkeyX11Backend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result);
    if (!m_registered || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    if (key->detail != m_keyCode || !m_roots.contains(key->event)) {
        return false;
    }
    // Modifiers are not compared on release: they may be let go before the key, and m_keyDown
    // would then stay set and swallow the next press.
    if (type == XCB_KEY_RELEASE) {
        if (!m_keyDown) {
            return false;
        }
        m_keyDown = false;
        m_lastReleaseTime = key->time;
        return true;
    }
    // Ctrl+Alt with Caps Lock arrives as 0x0e; masked with 0x4d it is 0x0c and matches.
    if ((key->state & QHotkeyX11KeyMap::relevantModifierMask()) != m_modifiers) {
        return false;
    }
    // After a release at time 5000, a press at 5000 is a repeat and one at 5090 is new.
    const bool repeat = m_keyDown || (m_lastReleaseTime != 0 && key->time == m_lastReleaseTime);
    m_keyDown = true;
    if (!repeat) {
        Q_EMIT pressed();
    }
    return true;
}

// Ctrl (0x04) with Num Lock on 0x10 gives 0x04, 0x06, 0x14 and 0x16.
QList<std::uint16_t> QHotkeyX11Backend::modifierVariants() const
{
    QList<std::uint16_t> variants{m_modifiers, static_cast<std::uint16_t>(m_modifiers | XCB_MOD_MASK_LOCK)};
    if (m_numLockMask != 0) {
        variants.append(static_cast<std::uint16_t>(m_modifiers | m_numLockMask));
        variants.append(static_cast<std::uint16_t>(m_modifiers | m_numLockMask | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

void QHotkeyX11Backend::ungrab()
{
    for (const std::uint32_t root : std::as_const(m_roots)) {
        for (const std::uint16_t variant : modifierVariants()) {
            xcb_ungrab_key(m_connection, m_keyCode, root, variant);
        }
    }
    // No reply is awaited here, so without the flush the requests could linger in the output
    // buffer.
    xcb_flush(m_connection);
}
