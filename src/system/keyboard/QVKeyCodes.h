// Virtual key codes and modifier bits: the stored form of every keyboard
// shortcut. A virtual key code names a physical key, whatever the layout types
// with it; the modifier mask uses the bits of the settings files (Command 256,
// Shift 512, Option 2048, Control 4096). Settings written on other systems and
// the registered defaults use these numbers, so they never change.
//
// On X11 a physical key is named by its XKB key name ("AC01" is the key that
// types "a" on a US keyboard, whatever it types elsewhere); this file keeps the
// one table between virtual key codes and those names. The keyboard shortcut,
// the key-code translator and the hot-key centre use it.
#pragma once

#include <QString>
#include <Qt>

namespace zinnor {

namespace QVKeyCode {

// Virtual key codes that the code names on its own.
enum : int {
    A = 0,
    S = 1,
    D = 2,
    F = 3,
    H = 4,
    G = 5,
    Z = 6,
    X = 7,
    C = 8,
    V = 9,
    ISOSection = 10,
    B = 11,
    Q = 12,
    W = 13,
    E = 14,
    R = 15,
    Y = 16,
    T = 17,
    Return = 36,
    Tab = 48,
    Space = 49,
    Grave = 50,
    Delete = 51,
    Escape = 53,
    // The modifier keys of the left hand (Command is the Super key, Option
    // is Alt).
    Command = 55,
    Shift = 56,
    CapsLock = 57,
    Option = 58,
    Control = 59,
    F17 = 64,
    KeypadClear = 71,
    F18 = 79,
    F19 = 80,
    F5 = 96,
    F6 = 97,
    F7 = 98,
    F3 = 99,
    F8 = 100,
    F9 = 101,
    F11 = 103,
    F13 = 105,
    F16 = 106,
    F14 = 107,
    F10 = 109,
    F12 = 111,
    F15 = 113,
    // The Help key stands where PC keyboards have Insert, and is that key here.
    Help = 114,
    F4 = 118,
    F2 = 120,
    F1 = 122,
    LeftArrow = 123,
    RightArrow = 124,
    DownArrow = 125,
    UpArrow = 126,
};

// The highest virtual key code; codes run from 0 to this.
constexpr int maximum = 127;

// The XKB name of the physical key with the virtual key code, or null when no
// key of a PC keyboard has that code. A keymap resolves the name (and its
// aliases) to the X key code of the running keyboard.
const char *xkbKeyName(int keyCode);

} // namespace QVKeyCode

namespace QVStoredModifier {

enum : int {
    command = 256,
    shift = 512,
    option = 2048,
    control = 4096,
};

// The four modifiers above; other bits are carried along but never produced.
constexpr int all = command | shift | option | control;

} // namespace QVStoredModifier

// Qt's modifiers and the stored modifier bits describe the same keys:
// Command is the Super key (Qt's Meta), Option is Alt, Control is Control and
// Shift is Shift. One mapping in both directions, so that a shortcut recorded
// from a key event, grabbed as a global hot key and shown in a menu is always
// the same key combination.
int QVStoredModifiersFromQtModifiers(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers QVQtModifiersFromStoredModifiers(int storedModifiers);

} // namespace zinnor
