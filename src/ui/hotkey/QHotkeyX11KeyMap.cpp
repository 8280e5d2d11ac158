/*
 * Maps Qt keys to X key symbols by arithmetic where the two numberings run in parallel and by
 * table elsewhere, then asks the server which key code carries the symbol. Key codes depend on the
 * keyboard mapping, so they are looked up on each call and nothing is cached. Zero means "not
 * found" throughout, and a failed request to the server gives the same answer.
 */
#include "ui/hotkey/QHotkeyX11KeyMap.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace
{

// xcb replies are allocated with malloc, so they need free() rather than delete.
struct FreeDeleter
{
    void operator()(void* pointer) const
    {
        std::free(pointer);
    }
};

template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Keys whose Qt code has no arithmetic relation to the key symbol; the first match wins. Backtab
// has its own symbol, usually found in the shifted column of the Tab key. Meta shares Super_L, in
// line with modifierMask() putting Meta on Mod4.
constexpr std::pair<Qt::Key, QHotkeyX11KeyMap::KeySym> specialKeys[] = {
    {Qt::Key_Escape, XK_Escape},       {Qt::Key_Tab, XK_Tab},
    {Qt::Key_Backtab, XK_ISO_Left_Tab}, {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Return, XK_Return},       {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Insert, XK_Insert},       {Qt::Key_Delete, XK_Delete},
    {Qt::Key_Pause, XK_Pause},         {Qt::Key_Print, XK_Print},
    {Qt::Key_SysReq, XK_Sys_Req},      {Qt::Key_Clear, XK_Clear},
    {Qt::Key_Home, XK_Home},           {Qt::Key_End, XK_End},
    {Qt::Key_Left, XK_Left},           {Qt::Key_Up, XK_Up},
    {Qt::Key_Right, XK_Right},         {Qt::Key_Down, XK_Down},
    {Qt::Key_PageUp, XK_Prior},        {Qt::Key_PageDown, XK_Next},
    {Qt::Key_Shift, XK_Shift_L},       {Qt::Key_Control, XK_Control_L},
    {Qt::Key_Meta, XK_Super_L},        {Qt::Key_Alt, XK_Alt_L},
    {Qt::Key_AltGr, XK_ISO_Level3_Shift}, {Qt::Key_CapsLock, XK_Caps_Lock},
    {Qt::Key_NumLock, XK_Num_Lock},    {Qt::Key_ScrollLock, XK_Scroll_Lock},
    {Qt::Key_Super_L, XK_Super_L},     {Qt::Key_Super_R, XK_Super_R},
    {Qt::Key_Menu, XK_Menu},           {Qt::Key_Hyper_L, XK_Hyper_L},
    {Qt::Key_Hyper_R, XK_Hyper_R},     {Qt::Key_Help, XK_Help},
    {Qt::Key_Space, XK_space},         {Qt::Key_Cancel, XK_Cancel},
    {Qt::Key_Execute, XK_Execute},     {Qt::Key_Select, XK_Select},
    {Qt::Key_Mode_switch, XK_Mode_switch}, {Qt::Key_Multi_key, XK_Multi_key},
    {Qt::Key_Kanji, XK_Kanji},         {Qt::Key_Muhenkan, XK_Muhenkan},
    {Qt::Key_Henkan, XK_Henkan},       {Qt::Key_Hiragana, XK_Hiragana},
    {Qt::Key_Katakana, XK_Katakana},   {Qt::Key_Zenkaku_Hankaku, XK_Zenkaku_Hankaku},
    {Qt::Key_Undo, XK_Undo},           {Qt::Key_Redo, XK_Redo},
};

} // namespace

QHotkeyX11KeyMap::KeySym QHotkeyX11KeyMap::keySymForKey(Qt::Key key)
{
    const int code = static_cast<int>(key);
    // Must come before the Latin-1 range below, which also covers A to Z and would return the
    // capital: Key_A is 0x41 and becomes 0x61.
    if (code >= Qt::Key_A && code <= Qt::Key_Z) {
        return static_cast<KeySym>(code - Qt::Key_A + XK_a);
    }
    // Latin-1 capitals (except the multiplication sign) likewise carry their small letter.
    if (code >= Qt::Key_Agrave && code <= Qt::Key_THORN && code != Qt::Key_multiply) {
        // Key_Agrave is 0xc0 and becomes 0xe0.
        return static_cast<KeySym>(code + (XK_agrave - XK_Agrave));
    }
    // The rest of Latin-1 shares its code with its key symbol.
    if ((code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff)) {
        return static_cast<KeySym>(code);
    }
    if (code >= Qt::Key_F1 && code <= Qt::Key_F35) {
        // Both sets number their function keys consecutively, so F5 is F1 plus 4 in each.
        return static_cast<KeySym>(code - Qt::Key_F1 + XK_F1);
    }
    for (const auto& [qtKey, keySym] : specialKeys) {
        if (qtKey == key) {
            return keySym;
        }
    }
    return 0;
}

// Ctrl+Alt gives 0x04 | 0x08 = 0x0c. Alt and Meta use fixed modifiers here, while Num Lock is
// looked up on the server.
std::uint16_t QHotkeyX11KeyMap::modifierMask(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        mask |= XCB_MOD_MASK_1;
    }
    if (modifiers.testFlag(Qt::MetaModifier)) {
        mask |= XCB_MOD_MASK_4;
    }
    return mask;
}

// Must cover the same bits as modifierMask(), because the event filter compares a state masked
// with this against that result; a bit missing here would make its hotkeys never match.
std::uint16_t QHotkeyX11KeyMap::relevantModifierMask()
{
    return XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
}

QHotkeyX11KeyMap::KeyCode QHotkeyX11KeyMap::keyCodeForKeySym(xcb_connection_t* connection, KeySym keySym)
{
    if (connection == nullptr || keySym == 0) {
        return 0;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Both ends are inclusive: codes 8 to 255 make 248, which still fits the request's 8-bit
    // count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const XcbReply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!reply) {
        return 0;
    }
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perCode = reply->keysyms_per_keycode;
    // The unshifted column first, so that a key that also appears shifted elsewhere is found
    // where pressing it without Shift yields it.
    for (int column = 0; column < perCode; ++column) {
        for (int index = 0; index < count; ++index) {
            // The symbols lie in one row per key code. With 7 per code and a lowest code of 8,
            // index 30 in column 0 is element 210 and stands for key code 38.
            if (symbols[index * perCode + column] == keySym) {
                return static_cast<KeyCode>(setup->min_keycode + index);
            }
        }
    }
    return 0;
}

std::uint16_t QHotkeyX11KeyMap::numLockMask(xcb_connection_t* connection)
{
    const KeyCode numLock = keyCodeForKeySym(connection, XK_Num_Lock);
    if (numLock == 0) {
        return 0;
    }
    const XcbReply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply) {
        return 0;
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    // The eight modifiers come in the order of their mask bits: Shift, Lock, Control, Mod1 to
    // Mod5. A match in row 4 gives 1 << 4 = 0x10, which is Mod2.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int index = 0; index < perModifier; ++index) {
            // Unused slots hold 0 and cannot match, since numLock is not 0 here.
            if (codes[modifier * perModifier + index] == numLock) {
                return static_cast<std::uint16_t>(1U << modifier);
            }
        }
    }
    return 0;
}
