// Telling a click from a drag: after a left-button press, waits for the
// button's release, a drag beyond a radius, or a timeout, whichever comes
// first. Views that start drags of items (the result list, the icon of the
// main window) call it from their press handler. Main thread only: it runs a
// nested event loop, in which the release and drag events it waits for are
// taken and not delivered.
#pragma once

#include <QtGlobal>

class QMouseEvent;

namespace zinnor {

enum class QVMouseTrackingResult { released = 0, dragged = 1, timedOut = 2 };

// The timeout is in seconds (0: none); the radius in pixels around the press:
// a drag counts once the pointer is farther than that from it.
QVMouseTrackingResult trackMouse(const QMouseEvent &mouseDown, double timeout, qreal radius);

} // namespace zinnor
