// Translates between virtual key codes and the characters they type in the
// keyboard layout the user has selected. The synthesized paste, copy and find
// key presses sent to other applications use it to find the right key in any
// layout, and keyboard shortcuts use it to name keys that have no name of
// their own.
//
// The base class knows no layout (every raw translation is null); the shared
// translator, currentTranslator(), reads the selected layout of the X11
// keyboard (QVTISKeyCodeTranslator).
//
// Modifier flags are Qt's, standing for the stored modifiers as everywhere in
// Zinnor (QVKeyCodes.h): Meta is Command (the Super key), Alt is Option,
// Control and Shift are themselves. A translation with modifiers gives what
// the key types while those keys are held.
#pragma once

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <Qt>
#include <optional>

struct xkb_keymap;

namespace zinnor {

class QVKeyCodeTranslator
{
public:
    // The shared translator of the selected layout (a QVTISKeyCodeTranslator),
    // made on first use (main thread) and kept for the life of the process.
    static QVKeyCodeTranslator &currentTranslator();

    QVKeyCodeTranslator();
    virtual ~QVKeyCodeTranslator();
    QVKeyCodeTranslator(const QVKeyCodeTranslator &) = delete;
    QVKeyCodeTranslator &operator=(const QVKeyCodeTranslator &) = delete;

    // The characters the key types with the modifiers, or null. The base class
    // always answers null; subclasses supply the layout.
    virtual QString rawTranslationForKeyCode(quint16 keyCode, Qt::KeyboardModifiers modifierFlags) const;

    // The printable name of the key without modifiers: its character, or
    // "(#<key code>)" for a key that types nothing printable.
    QString translationForKeyCode(quint16 keyCode) const;

    // The key code that types exactly the one-character string with the
    // modifiers, or -1. Answers, a miss included, are kept until the selected
    // input source changes.
    int keyCodeForCharacter(const QString &character, Qt::KeyboardModifiers modifierFlags);

    // Forgets the cached key codes; called when the selected input source
    // changes (QVX11Keyboard::announcements()).
    void selectedKeyboardInputSourceDidChange();

    // The characters that the key types with the modifiers in one layout
    // (group) of a keyboard map, or null.
    static QString rawTranslationForKeyCode(quint16 keyCode, Qt::KeyboardModifiers modifierFlags, xkb_keymap *keymap,
                                            quint32 layout);

private:
    // Look-up key → key code, -1 standing for "no key types it".
    std::optional<QHash<QString, int>> m_keyCodeCache;
    QMetaObject::Connection m_observation;
};

} // namespace zinnor
