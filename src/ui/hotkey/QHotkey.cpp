/*
 * Ties one key combination to the activated signal through a backend chosen at construction.
 * setShortcut releases the old key before it asks for a new one, and m_registered records whether
 * the backend holds a key, so unregister does nothing when there is none to release.
 */
#include "ui/hotkey/QHotkey.h"

#include "ui/hotkey/QHotkeyUnsupportedBackend.h"
#ifdef ORLAMO_HAVE_XCB
#include "ui/hotkey/QHotkeyX11Backend.h"
#endif

#include <QGuiApplication>

#include <utility>

namespace
{

// Falls back to the unsupported backend when X11 support is not built in or create() returns null.
std::unique_ptr<QHotkeyBackend> createPlatformBackend()
{
#ifdef ORLAMO_HAVE_XCB
    if (std::unique_ptr<QHotkeyBackend> x11 = QHotkeyX11Backend::create()) {
        return x11;
    }
#endif
    return std::make_unique<QHotkeyUnsupportedBackend>(QGuiApplication::platformName());
}

} // namespace

QHotkey::QHotkey(QObject* parent)
    : QObject(parent)
    , m_backend(backendFactory ? backendFactory() : createPlatformBackend())
{
    // Queued so that a press reaches the receivers through the event loop, never from inside
    // the desktop's event handling.
    connect(m_backend.get(), &QHotkeyBackend::pressed, this, &QHotkey::activated, Qt::QueuedConnection);
}

QHotkey::~QHotkey()
{
    unregister();
}

bool QHotkey::setShortcut(const QKeySequence& sequence, bool autoRegister)
{
    unregister();
    if (sequence.isEmpty()) {
        m_shortcut = QKeySequence();
        return true;
    }
    // Only the first chord counts: Ctrl+K, Ctrl+C is kept and registered as Ctrl+K.
    const QKeyCombination combination = sequence[0];
    m_shortcut = QKeySequence(combination);
    if (!autoRegister) {
        return true;
    }
    switch (m_backend->registerKey(combination)) {
    case QHotkeyBackend::Result::Registered:
        m_registered = true;
        return true;
    case QHotkeyBackend::Result::Refused:
        // A refused key stays in shortcut() while isRegistered() is false; an unmappable one is
        // cleared below.
        return false;
    case QHotkeyBackend::Result::Unmappable:
        break;
    }
    m_shortcut = QKeySequence();
    return false;
}

QKeySequence QHotkey::shortcut() const
{
    return m_shortcut;
}

bool QHotkey::isRegistered() const
{
    return m_registered;
}

void QHotkey::setBackendFactory(BackendFactory factory)
{
    // Reaches only hotkeys constructed afterwards; an empty factory brings back the platform's
    // choice.
    backendFactory = std::move(factory);
}

void QHotkey::resetShortcut()
{
    unregister();
    m_shortcut = QKeySequence();
}

void QHotkey::unregister()
{
    if (m_registered) {
        m_backend->unregisterKey();
        m_registered = false;
    }
}
