// What a hot-key field asks of the window that owns it (the settings and
// welcome windows): whether to suspend the application's global hot keys
// while it records, whether to warn about a combination that the desktop
// already uses, and whether a recorded combination is acceptable. Each
// question has a default, so a delegate overrides only what it decides.
#pragma once

#include "QVKeyboardShortcut.h"

namespace zinnor {

class QVHotKeyTextField;

class QVHotKeyTextFieldDelegate
{
public:
    virtual ~QVHotKeyTextFieldDelegate() = default;

    // Suspend the global hot keys (and take the whole keyboard) while the
    // field records, so that pressing one of them is recorded. Default: no.
    virtual bool hotKeyTextFieldShouldOverrideRegisteredHotKeys(QVHotKeyTextField &field)
    {
        Q_UNUSED(field)
        return false;
    }

    // Show the conflict alert for a combination that the desktop uses. Default: yes.
    virtual bool hotKeyTextFieldShouldRunConflictAlertForShortcut(QVHotKeyTextField &field,
                                                                  const QVKeyboardShortcut &shortcut)
    {
        Q_UNUSED(field)
        Q_UNUSED(shortcut)
        return true;
    }

    // Accept the combination as the field's new value. playAlertSound is true
    // on entry; clearing it silences the beep of a refusal. Default: the
    // shortcut's own test.
    virtual bool hotKeyTextFieldIsValidHotKeyShortcut(QVHotKeyTextField &field, const QVKeyboardShortcut &shortcut,
                                                      bool *playAlertSound)
    {
        Q_UNUSED(field)
        Q_UNUSED(playAlertSound)
        return shortcut.isValidHotKeyShortcut();
    }
};

} // namespace zinnor
