// Questions about input events as the window-level code asks them: the
// character of a key and the character with modifiers ignored, the modifier
// flags that pick key equivalents, the cancellation keys, where a mouse event
// happened on screen, and the clicks that open a context menu. The main
// window, the text input handlers and the views use them. Main thread only.
//
// Modifier flags are those of QVEventModifierFlags.h (Command is Super,
// Option is Alt). Characters of keys without text use the private-use codes
// that key equivalents store (Up arrow U+F700 … F35, Delete U+F728, Home,
// End, Page Up and Page Down), Return is 13, Tab 9, Escape 27, Backspace 127.
#pragma once

#include <QPointF>
#include <QString>
#include <QtGlobal>

class QEvent;
class QInputEvent;
class QKeyEvent;
class QSinglePointEvent;

namespace zinnor {

// The key's text; for keys without text or with Control or Command held,
// the key's character (a letter upper-case only with Shift).
QString charactersOfKey(const QKeyEvent &event);
// The character the key gives with no modifier other than Shift.
QString charactersIgnoringModifiers(const QKeyEvent &event);
// The first UTF-16 unit of those; 0 when empty.
char16_t characterCode(const QKeyEvent &event);
char16_t characterCodeIgnoringModifiers(const QKeyEvent &event);

// Shift, Control, Option and Command of the event (0x1E0000 of the flags).
quint64 keyEquivalentModifierFlags(const QInputEvent &event);
// The same for the keys held now.
quint64 currentKeyEquivalentModifierFlags();

// A key press of Escape (with any modifiers), Command-period or Control-C
// (with exactly that modifier).
bool isCancellationEvent(const QEvent *event);
// Where the event happened, in global coordinates.
QPointF locationOnScreen(const QSinglePointEvent &event);
// A right-button press, or a left-button press with Control held.
bool isContextMenuOpenEvent(const QEvent *event);

} // namespace zinnor
