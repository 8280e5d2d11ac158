#pragma once

#include <Qt>

#include <cstdint>

struct xcb_connection_t;

// Translation of Qt's keys and modifiers into the X server's key symbols, key codes and masks.
class QHotkeyX11KeyMap
{
public:
    using KeySym = std::uint32_t;
    using KeyCode = std::uint8_t;

    // The key symbol of a Qt key, 0 when there is none (letters map to their lower-case symbol,
    // which is the one a key carries unshifted).
    static KeySym keySymForKey(Qt::Key key);
    // Shift, Control, Mod1 (Alt) and Mod4 (Meta); other modifiers, such as the keypad's, do not
    // take part in a grab.
    static std::uint16_t modifierMask(Qt::KeyboardModifiers modifiers);
    // The modifiers that X reports in key events and that matter for a hotkey.
    static std::uint16_t relevantModifierMask();
    // The key code that produces the symbol on the server's current keyboard mapping, 0 if none.
    static KeyCode keyCodeForKeySym(xcb_connection_t* connection, KeySym keySym);
    // The modifier that Num Lock is mapped to, 0 when it is on none.
    static std::uint16_t numLockMask(xcb_connection_t* connection);
};
