/*
 * Translates between Qt's keyboard modifiers and the four low launch option bits, testing one key
 * at a time; the two functions mirror each other, so a key added to one belongs in the other.
 */
#include "QVZRLaunchOptions.h"

namespace zinnor {

QVZRLaunchOptions QVZRCompactModifierFlags(Qt::KeyboardModifiers modifiers)
{
    // Control with Shift gives 0x8 | 0x4 = 0xC.
    QVZRLaunchOptions flags = 0;
    if (modifiers & Qt::MetaModifier)
        flags |= QVZRLaunchOptionCommand;
    if (modifiers & Qt::AltModifier)
        flags |= QVZRLaunchOptionOption;
    if (modifiers & Qt::ShiftModifier)
        flags |= QVZRLaunchOptionShift;
    if (modifiers & Qt::ControlModifier)
        flags |= QVZRLaunchOptionControl;
    return flags;
}

Qt::KeyboardModifiers QVZRModifierFlagsFromCompactFlags(QVZRLaunchOptions compactFlags)
{
    // 0x201 gives Meta alone, as 0x200 is no modifier bit.
    Qt::KeyboardModifiers modifiers;
    if (compactFlags & QVZRLaunchOptionCommand)
        modifiers |= Qt::MetaModifier;
    if (compactFlags & QVZRLaunchOptionOption)
        modifiers |= Qt::AltModifier;
    if (compactFlags & QVZRLaunchOptionShift)
        modifiers |= Qt::ShiftModifier;
    if (compactFlags & QVZRLaunchOptionControl)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

} // namespace zinnor
