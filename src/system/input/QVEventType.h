// The types of input events as the modifier-tap detector counts them: the
// numbers the window-level event code of the application has always used.
// The detector runs one step for every input event that reaches one of the
// application's windows and treats "flags changed" (a modifier key went down
// or up) apart from all others; QVEventTypeOfQtEvent() gives the type of a Qt
// event for that.
#pragma once

class QEvent;

namespace zinnor {

namespace QVEventType {

enum : int {
    none = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    mouseEntered = 8,
    mouseExited = 9,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
};

} // namespace QVEventType

// The type of a Qt input event: a press or release of a modifier key (Shift,
// Control, Alt, Alt Gr, Super/Meta, Hyper, Caps Lock) is "flags changed", other
// keys are key down and up; mouse buttons, moves, drags, the wheel and the
// pointer entering and leaving a window have their own types. None for events
// that are not input.
int QVEventTypeOfQtEvent(const QEvent &event);

} // namespace zinnor
