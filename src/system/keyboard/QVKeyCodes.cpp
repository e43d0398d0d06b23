#include "QVKeyCodes.h"

#include <array>

namespace zinnor {

namespace {

// Virtual key code → XKB key name of the same physical key on a PC keyboard.
// The pairs follow the USB usage that both systems derive their codes from:
// the key left of "1" is the grave key (50, TLDE) and the extra key of ISO
// keyboards beside the left Shift key is the section key (10, LSGT). Keys that
// PC keyboards lack in the same place take their PC counterpart: the keypad's
// Clear key is Num Lock, Help is Insert, the contextual-menu key is Menu.
constexpr std::array<const char *, QVKeyCode::maximum + 1> kXkbKeyNames = {
    "AC01",  "AC02", "AC03",  "AC04", "AC06",  "AC05",  "AB01",  "AB02", // 0–7: a s d f h g z x
    "AB03",  "AB04", "LSGT",  "AB05", "AD01",  "AD02",  "AD03",  "AD04", // 8–15: c v § b q w e r
    "AD06",  "AD05", "AE01",  "AE02", "AE03",  "AE04",  "AE06",  "AE05", // 16–23: y t 1 2 3 4 6 5
    "AE12",  "AE09", "AE07",  "AE11", "AE08",  "AE10",  "AD12",  "AD09", // 24–31: = 9 7 - 8 0 ] o
    "AD07",  "AD11", "AD08",  "AD10", "RTRN",  "AC09",  "AC07",  "AC11", // 32–39: u [ i p Return l j '
    "AC08",  "AC10", "BKSL",  "AB08", "AB10",  "AB06",  "AB07",  "AB09", // 40–47: k ; \ , / n m .
    "TAB",   "SPCE", "TLDE",  "BKSP", nullptr, "ESC",   "RWIN",  "LWIN", // 48–55: Tab Space ` Delete – Esc Super Super
    "LFSH",  "CAPS", "LALT",  "LCTL", "RTSH",  "RALT",  "RCTL",  nullptr, // 56–63: Shift Caps Alt Ctrl Shift Alt Ctrl Fn
    "FK17",  "KPDL", nullptr, "KPMU", nullptr, "KPAD",  nullptr, "NMLK", // 64–71: F17 . – * – + – Clear
    "VOL+",  "VOL-", "MUTE",  "KPDV", "KPEN",  nullptr, "KPSU",  "FK18", // 72–79: Vol+ Vol- Mute / Enter – - F18
    "FK19",  "KPEQ", "KP0",   "KP1",  "KP2",   "KP3",   "KP4",   "KP5", // 80–87: F19 = 0 1 2 3 4 5
    "KP6",   "KP7",  "FK20",  "KP8",  "KP9",   "AE13",  "AB11",  "I129", // 88–95: 6 7 F20 8 9 ¥ _ ,
    "FK05",  "FK06", "FK07",  "FK03", "FK08",  "FK09",  "HJCV",  "FK11", // 96–103: F5 F6 F7 F3 F8 F9 Eisu F11
    "HNGL",  "FK13", "FK16",  "FK14", nullptr, "FK10",  "COMP",  "FK12", // 104–111: Kana F13 F16 F14 – F10 Menu F12
    nullptr, "FK15", "INS",   "HOME", "PGUP",  "DELE",  "FK04",  "END", // 112–119: – F15 Help Home PgUp Del F4 End
    "FK02",  "PGDN", "FK01",  "LEFT", "RGHT",  "DOWN",  "UP",    nullptr, // 120–127: F2 PgDn F1 ← → ↓ ↑ –
};

} // namespace

namespace QVKeyCode {

const char *xkbKeyName(int keyCode)
{
    if (keyCode < 0 || keyCode > maximum)
        return nullptr;
    return kXkbKeyNames[size_t(keyCode)];
}

} // namespace QVKeyCode

int QVStoredModifiersFromQtModifiers(Qt::KeyboardModifiers modifiers)
{
    int stored = 0;
    if (modifiers & Qt::MetaModifier)
        stored |= QVStoredModifier::command;
    if (modifiers & Qt::ShiftModifier)
        stored |= QVStoredModifier::shift;
    if (modifiers & Qt::AltModifier)
        stored |= QVStoredModifier::option;
    if (modifiers & Qt::ControlModifier)
        stored |= QVStoredModifier::control;
    return stored;
}

Qt::KeyboardModifiers QVQtModifiersFromStoredModifiers(int storedModifiers)
{
    Qt::KeyboardModifiers modifiers;
    if (storedModifiers < 0)
        return modifiers;
    if (storedModifiers & QVStoredModifier::command)
        modifiers |= Qt::MetaModifier;
    if (storedModifiers & QVStoredModifier::shift)
        modifiers |= Qt::ShiftModifier;
    if (storedModifiers & QVStoredModifier::option)
        modifiers |= Qt::AltModifier;
    if (storedModifiers & QVStoredModifier::control)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

} // namespace zinnor
