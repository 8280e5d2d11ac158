#pragma once

#include "ui/hotkey/QHotkeyBackend.h"

#include <QAbstractNativeEventFilter>
#include <QList>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

// Global hotkeys on X11: a passive key grab on every root window of the application's own
// connection, with presses picked out of the event stream by a native event filter.
class QHotkeyX11Backend : public QHotkeyBackend, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Null unless the application runs on X11 with a connection to the server.
    static std::unique_ptr<QHotkeyX11Backend> create();

    QHotkeyX11Backend(xcb_connection_t* connection, QObject* parent = nullptr);
    ~QHotkeyX11Backend() override;

    Result registerKey(QKeyCombination combination) override;
    void unregisterKey() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The grabbed modifiers with every combination of Caps Lock and Num Lock, which X treats as
    // modifiers of their own.
    QList<std::uint16_t> modifierVariants() const;
    void ungrab();

    xcb_connection_t* m_connection = nullptr;
    QList<std::uint32_t> m_roots;
    std::uint8_t m_keyCode = 0;
    std::uint16_t m_modifiers = 0;
    std::uint16_t m_numLockMask = 0;
    bool m_registered = false;
    // Auto-repeat arrives either as presses without releases or as release-press pairs that
    // share one time stamp; both must not count as new presses.
    bool m_keyDown = false;
    std::uint32_t m_lastReleaseTime = 0;
};
