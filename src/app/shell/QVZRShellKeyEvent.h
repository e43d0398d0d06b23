// The key-event value of a Qt key event as the main window's key handling
// takes it: the virtual key code of the physical key where the X server
// names it (through the key-code table of the keyboard services), else the
// key's code on a US keyboard. Main thread only.
#pragma once

#include "QVKeyEvent.h"

class QKeyEvent;

namespace zinnor {

QVKeyEvent QVZRKeyEventFromQKeyEvent(const QKeyEvent &event);

} // namespace zinnor
