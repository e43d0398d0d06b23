// A key event as a plain value: whether it is a key press, a release or a
// change of the held modifier keys, its characters with and without the
// modifiers, the held modifier flags (Command is Super, Option is Alt) and
// whether it is a key repeat. The main window hands such values to the
// abbreviation collector and the key handling; tests make them directly.
//
// Made from a QKeyEvent, keys without a character of their own take the
// codes of QVEventExtensions.h: arrows, function keys, Home, End, Page Up and
// Page Down in U+F700 to U+F8FF, Backspace Delete (127), Return 13, Tab 9,
// Escape 27. A press of a modifier key alone is a change of the held modifiers,
// not a key press: holding Shift to type a capital letter types nothing.
//
// The event also names its physical key by its virtual key code (the stored
// form of shortcuts, QVKeyCode), -1 when unknown: made from a QKeyEvent, the
// code of the key that types its Qt key on a US keyboard. The application
// shell sets the code of the physical key instead where the X server tells
// it (QVKeyEvent::setKeyCode()), so that layouts other than US navigate with
// the same keys.
//
// Its time is the window system's time of the key in milliseconds (on X11
// the server's 32-bit clock, which wraps), 0 when unknown: a key handled late,
// after a long step of the main loop, still tells when it was typed.
#pragma once

#include "QVEventModifierFlags.h"

#include <QString>

class QKeyEvent;

namespace zinnor {

class QVKeyEvent
{
public:
    enum class Type { KeyDown, KeyUp, FlagsChanged };

    QVKeyEvent() = default;
    QVKeyEvent(Type type, QString characters, QString charactersIgnoringModifiers, quint64 modifierFlags = 0,
               bool isARepeat = false)
        : m_type(type)
        , m_characters(std::move(characters))
        , m_charactersIgnoringModifiers(std::move(charactersIgnoringModifiers))
        , m_modifierFlags(modifierFlags)
        , m_isARepeat(isARepeat)
    { }

    // A key press of the characters (the same with and without modifiers
    // unless given).
    static QVKeyEvent keyDown(const QString &characters, quint64 modifierFlags = 0, bool isARepeat = false,
                              const QString &charactersIgnoringModifiers = QString());
    // The value of a QKeyEvent (KeyPress or KeyRelease).
    static QVKeyEvent fromQKeyEvent(const QKeyEvent &event);

    Type type() const { return m_type; }
    bool isKeyDown() const { return m_type == Type::KeyDown; }
    const QString &characters() const { return m_characters; }
    const QString &charactersIgnoringModifiers() const { return m_charactersIgnoringModifiers; }
    // QVEventModifierFlag bits.
    quint64 modifierFlags() const { return m_modifierFlags; }
    bool isARepeat() const { return m_isARepeat; }
    // The virtual key code of the physical key; -1 when unknown.
    int keyCode() const { return m_keyCode; }
    void setKeyCode(int keyCode) { m_keyCode = keyCode; }
    // When the key was typed, in the window system's milliseconds; 0 when
    // unknown.
    quint32 timestamp() const { return m_timestamp; }
    void setTimestamp(quint32 timestamp) { m_timestamp = timestamp; }
    // The virtual key code of the key that types the Qt key on a US
    // keyboard (letters, digits, punctuation, editing and arrow keys); -1
    // for others.
    static int keyCodeForQtKey(int qtKey);
    // The first UTF-16 unit of the characters; 0 when there are none.
    char16_t characterCode() const { return m_characters.isEmpty() ? 0 : m_characters.front().unicode(); }
    char16_t characterCodeIgnoringModifiers() const
    {
        return m_charactersIgnoringModifiers.isEmpty() ? 0 : m_charactersIgnoringModifiers.front().unicode();
    }

private:
    Type m_type = Type::KeyDown;
    QString m_characters;
    QString m_charactersIgnoringModifiers;
    quint64 m_modifierFlags = 0;
    bool m_isARepeat = false;
    int m_keyCode = -1;
    quint32 m_timestamp = 0;
};

} // namespace zinnor
