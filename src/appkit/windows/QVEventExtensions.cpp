/*
 * Translates Qt key and mouse events into single character codes, modifier masks and yes-or-no
 * answers. Keys without a printable character get a fixed code from a table, and the character
 * functions build on that table and on the key's own code. The cancellation test combines such a
 * character with the masked modifiers of the same event.
 */
#include "QVEventExtensions.h"

#include "QVEventModifierFlags.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zinnor {

namespace {

// Characters of keys that have none of their own.
std::optional<char16_t> functionKeyCharacter(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return char16_t(0xF704 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Return:
        return 0x0D;
    case Qt::Key_Enter:
        return 0x03;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Backtab:
        return 0x19;
    case Qt::Key_Backspace:
        return 0x7F;
    case Qt::Key_Up:
        return 0xF700;
    case Qt::Key_Down:
        return 0xF701;
    case Qt::Key_Left:
        return 0xF702;
    case Qt::Key_Right:
        return 0xF703;
    case Qt::Key_Insert:
        return 0xF727;
    case Qt::Key_Delete:
        return 0xF728;
    case Qt::Key_Home:
        return 0xF729;
    case Qt::Key_End:
        return 0xF72B;
    case Qt::Key_PageUp:
        return 0xF72C;
    case Qt::Key_PageDown:
        return 0xF72D;
    default:
        return std::nullopt;
    }
}

// The key's character from its code: Qt names letters by their upper case.
QString keyCharacter(const QKeyEvent &event)
{
    const int key = event.key();
    // Asked before the range test, which would otherwise turn keys such as Escape and the arrows
    // into an empty string.
    if (const std::optional<char16_t> function = functionKeyCharacter(key))
        return QString(QChar(*function));
    // Codes of keys without characters start at 0x01000000.
    if (key < 0x20 || key >= 0x110000)
        return QString();
    const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&key), 1);
    // The A key gives "a", and "A" with Shift; Caps Lock has no influence here.
    return event.modifiers().testFlag(Qt::ShiftModifier) ? character : character.toLower();
}

} // namespace

QString charactersOfKey(const QKeyEvent &event)
{
    const QString text = event.text();
    const bool chord = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // The typed text is used only if it starts with a printable character: Space gives itself,
    // while Escape's control character and an arrow's empty text go to the table. With Control or
    // Meta held the key's code decides, since the text may then be a control character.
    if (!chord && !text.isEmpty() && text.front().isPrint())
        return text;
    return keyCharacter(event);
}

QString charactersIgnoringModifiers(const QKeyEvent &event)
{
    // Shift still counts here, as it picks the letter's case in keyCharacter; the text the event
    // carries is not consulted.
    return keyCharacter(event);
}

char16_t characterCode(const QKeyEvent &event)
{
    const QString characters = charactersOfKey(event);
    // Zero means no character. Only the first UTF-16 unit is returned, so a character above 0xFFFF
    // yields its high surrogate.
    return characters.isEmpty() ? 0 : characters.front().unicode();
}

char16_t characterCodeIgnoringModifiers(const QKeyEvent &event)
{
    const QString characters = charactersIgnoringModifiers(event);
    return characters.isEmpty() ? 0 : characters.front().unicode();
}

quint64 keyEquivalentModifierFlags(const QInputEvent &event)
{
    // The mask drops other modifier bits, so callers can compare the result with == as
    // isCancellationEvent does.
    return QVEventModifierFlagsFromQtModifiers(event.modifiers()) & QVEventModifierFlag::shiftControlOptionCommand;
}

quint64 currentKeyEquivalentModifierFlags()
{
    // Queries the keyboard's state at this moment rather than the state recorded with the last
    // event.
    return QVEventModifierFlagsFromQtModifiers(QGuiApplication::queryKeyboardModifiers())
        & QVEventModifierFlag::shiftControlOptionCommand;
}

bool isCancellationEvent(const QEvent *event)
{
    // The type has to be checked before the cast, which is valid for key events only.
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    const char16_t character = characterCodeIgnoringModifiers(key);
    const quint64 flags = keyEquivalentModifierFlags(key);
    // Escape (27) cancels with any modifiers, whereas the period and "c" need exactly their one
    // modifier. Control+Shift+C fails twice: the character is "C" and the flags hold Shift as
    // well.
    return character == 27 || (character == u'.' && flags == QVEventModifierFlag::command)
        || (character == u'c' && flags == QVEventModifierFlag::control);
}

QPointF locationOnScreen(const QSinglePointEvent &event)
{
    return event.globalPosition();
}

bool isContextMenuOpenEvent(const QEvent *event)
{
    if (!event || event->type() != QEvent::MouseButtonPress)
        return false;
    const auto &mouse = static_cast<const QMouseEvent &>(*event);
    // A left press with Control held counts as a right press; other modifiers held along with it
    // do not matter.
    return mouse.button() == Qt::RightButton
        || (mouse.button() == Qt::LeftButton && mouse.modifiers().testFlag(Qt::ControlModifier));
}

} // namespace zinnor
