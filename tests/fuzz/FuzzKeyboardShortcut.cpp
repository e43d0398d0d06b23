// Stored keyboard shortcuts: the stored form of every hot-key setting, and
// the desktop's own names of keys (GNOME accelerators and key symbols,
// Plasma's key sequences, gsettings' text of strings).
#include "FuzzSupport.h"
#include "QVDesktopLauncherShortcuts.h"
#include "QVKeyboardShortcut.h"

namespace zinnor {

int fuzzKeyboardShortcut(const uint8_t *data, size_t size)
{
    const QString string = QVFuzz::text(data, size);
    const QVKeyboardShortcut shortcut = QVKeyboardShortcut::shortcutWithStringRepresentation(string);
    const QVKeyboardShortcut again
        = QVKeyboardShortcut::shortcutWithStringRepresentation(shortcut.stringRepresentation());
    QVFuzz::check(again == shortcut, "a stored shortcut is written and read back to the same shortcut");
    shortcut.isValidHotKeyShortcut();
    shortcut.modifierFlags();
    shortcut.displayName();
    shortcut.description();

    QVDesktopLauncherShortcuts::keyOfAccelerator(string);
    QVDesktopLauncherShortcuts::keyOfKeysymName(string);
    QVDesktopLauncherShortcuts::keyOfPortableKeySequence(string);
    QVDesktopLauncherShortcuts::stringsOfGVariantText(string);
    return 0;
}

} // namespace zinnor
