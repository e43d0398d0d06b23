// The value of every hot-key setting: a virtual key code with a stored
// modifier mask (QVKeyCodes.h). Global hot keys register it, the hot-key
// recording field makes and shows it, and the settings windows test it for
// use as a hot key and for collisions with the desktop's own shortcuts.
//
// Stored form (the value of every hot-key user default): modifiers and key
// code as decimal numbers joined by "@", modifiers first: "256@49" is Command
// with Space, "-1@-1" the clear shortcut. The older form "Command-49" (words
// "Command", "Control", "Shift", "Option" and the key code joined by "-") is
// still read, never written; the registered defaults use it.
//
// Three kinds of value: the clear shortcut (both fields -1: none set), valid
// shortcuts (both fields >= 0) and anything else (neither).
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QKeyEvent;

namespace zinnor {

class QVKeyboardShortcut
{
public:
    // The clear shortcut.
    QVKeyboardShortcut() = default;
    QVKeyboardShortcut(qint32 keyCode, qint32 modifiers)
        : m_keyCode(keyCode)
        , m_modifiers(modifiers)
    { }

    static QVKeyboardShortcut shortcutWithKeyCode(qint32 keyCode, qint32 modifiers) { return {keyCode, modifiers}; }
    static QVKeyboardShortcut clearShortcut() { return {}; }
    // The key and modifiers of a key event: the key code of its physical key
    // (-1 for a key that has none) and its Super, Shift, Alt and Control keys
    // as Command, Shift, Option and Control; other modifiers are dropped.
    static QVKeyboardShortcut shortcutWithEvent(const QKeyEvent &event);
    // Parses the stored form; a null or empty string gives the clear shortcut.
    // Numbers are read leniently, and any other string gives some shortcut,
    // which the validity tests then judge; but a key code beyond
    // QVKeyCode::maximum or a modifier mask beyond 16 bits (or either below
    // -1) names no key, and gives the clear shortcut.
    static QVKeyboardShortcut shortcutWithStringRepresentation(const QString &string);

    qint32 keyCode() const { return m_keyCode; }
    qint32 modifiers() const { return m_modifiers; }

    // "<modifiers>@<key code>"
    QString stringRepresentation() const;
    bool isClearShortcut() const { return m_keyCode == -1 && m_modifiers == -1; }
    bool isValidShortcut() const { return m_keyCode >= 0 && m_modifiers >= 0; }
    // Valid, and either with Command, Option or Control, or on one of the keys
    // that serve alone (function keys, the grave, backslash and section keys,
    // the keypad's Clear key).
    bool isValidHotKeyShortcut() const;
    // Another application (the desktop's shortcuts) has grabbed the same key
    // and modifiers on the X11 display; false without a display.
    bool isConflictingWithSystemShortcut() const;

    // Qt's modifiers of the shortcut (QVKeyCodes.h): Command → Meta, Shift →
    // Shift, Option → Alt, Control → Control; none when the modifiers are negative.
    Qt::KeyboardModifiers modifierFlags() const;
    Qt::KeyboardModifiers keyEquivalentModifierMask() const { return modifierFlags(); }
    // The menu key equivalent: for F1 to F19 the function-key character
    // (U+F704 to U+F716), otherwise what the key types in the current layout
    // without modifiers, which may be null.
    QString keyEquivalent() const;
    // The text shown to the user, as the desktop writes shortcuts: the
    // modifiers' names (Ctrl, Alt, Shift, Super, in that order) and the key's
    // name joined by "+" ("Ctrl+Alt+Space", "Super+A"), in the user's
    // language; null for a shortcut that is not valid.
    QString displayName() const;
    // The names joined in the display name, one per key: the modifiers in
    // that order, then the key ("Ctrl", "Alt", "Space"); empty for a
    // shortcut that is not valid.
    QStringList displayNameParts() const;
    // "<QVKeyboardShortcut: <display name>>"
    QString description() const;

    bool isEqualToShortcut(const QVKeyboardShortcut &other) const
    {
        return m_keyCode == other.m_keyCode && m_modifiers == other.m_modifiers;
    }
    bool operator==(const QVKeyboardShortcut &other) const { return isEqualToShortcut(other); }

    // Forgets the key-name resource read once per process, so tests can read it afresh.
    static void resetKeyCodesDictionaryForTesting();

private:
    static QStringList modifierNames(qint32 modifiers);
    static QString stringForKeyCode(qint32 keyCode);

    qint32 m_keyCode = -1;
    qint32 m_modifiers = -1;
};

} // namespace zinnor
