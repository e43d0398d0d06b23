// The activation hot key (the user default "ZinnorHotKey", switched by
// "ZinnorHotKeyEnabled") and its collision with the desktop's own launcher
// shortcuts (QVDesktopLauncherShortcuts.h): a key the desktop's launcher
// holds never reaches Zinnor, and a fresh installation may well choose one.
// The application checks at launch without a window; the settings window
// checks with its window after each change of the hot-key field; the welcome
// window shows the alert while the user picks a hot key.
//
// The conflict alert says which key collides and offers to open the
// desktop's keyboard-shortcut settings ("Open @@System Settings"). Modal for
// a window, its second button ("OK") does nothing more; without a window it
// is shown application-modal on a later turn of the main queue (the caller
// does not wait), and its second button ("Open Zinnor @@Settings") opens
// Zinnor's settings on the tab "shortcuts" on a further turn.
//
// Main thread only.
#pragma once

#include "QVKeyboardShortcut.h"

class QWidget;

namespace zinnor {

class QVZRHotkey
{
public:
    // The stored activation hot key; the clear shortcut when there is none.
    static QVKeyboardShortcut zinnorHotKey();
    // Whether an enabled launcher shortcut of the desktop has the same key
    // code and exactly the same modifiers (the desktop's settings are read
    // afresh each time).
    static bool isSpotlightHotKey(const QVKeyboardShortcut &shortcut);
    // Shows the conflict alert when the activation hot key is switched on and
    // collides.
    static void checkSpotlightHotKeyConflictForWindow(QWidget *window);
    // Shows the conflict alert for the current activation hot key without testing.
    static void beginSpotlightHotkeyConflictSheetForWindow(QWidget *window);
};

} // namespace zinnor
