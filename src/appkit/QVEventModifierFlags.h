// The modifier flags of input events, as the window-level code counts them
// (drops, taps, menus, clicks): the bits below are what stored preferences and
// the callers' tables use, whatever the keyboard. Command is the Super key
// (Qt's Meta), Option is Alt, Control is Control and Shift is Shift, the same
// keys as the stored hot-key modifiers (QVStoredModifier), only other bits.
#pragma once

#include <Qt>
#include <QtGlobal>

namespace zinnor {

namespace QVEventModifierFlag {

enum : quint64 {
    capsLock = 1ull << 16,
    shift = 1ull << 17,
    control = 1ull << 18,
    option = 1ull << 19,
    command = 1ull << 20,
    numericPad = 1ull << 21,
    help = 1ull << 22,
    function = 1ull << 23,
};

// The bits that name keys the user holds, without device-dependent bits.
constexpr quint64 deviceIndependentMask = 0xffff0000ull;

// Shift, Control, Option and Command: the keys that pick operations.
constexpr quint64 shiftControlOptionCommand = shift | control | option | command;

} // namespace QVEventModifierFlag

// Qt's modifiers of an event as event modifier flags, and back.
inline quint64 QVEventModifierFlagsFromQtModifiers(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= QVEventModifierFlag::shift;
    if (modifiers & Qt::ControlModifier)
        flags |= QVEventModifierFlag::control;
    if (modifiers & Qt::AltModifier)
        flags |= QVEventModifierFlag::option;
    if (modifiers & Qt::MetaModifier)
        flags |= QVEventModifierFlag::command;
    if (modifiers & Qt::KeypadModifier)
        flags |= QVEventModifierFlag::numericPad;
    return flags;
}

inline Qt::KeyboardModifiers QVQtModifiersFromEventModifierFlags(quint64 flags)
{
    Qt::KeyboardModifiers modifiers;
    if (flags & QVEventModifierFlag::shift)
        modifiers |= Qt::ShiftModifier;
    if (flags & QVEventModifierFlag::control)
        modifiers |= Qt::ControlModifier;
    if (flags & QVEventModifierFlag::option)
        modifiers |= Qt::AltModifier;
    if (flags & QVEventModifierFlag::command)
        modifiers |= Qt::MetaModifier;
    if (flags & QVEventModifierFlag::numericPad)
        modifiers |= Qt::KeypadModifier;
    return modifiers;
}

} // namespace zinnor
