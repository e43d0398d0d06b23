// The mouse buttons and modifier keys held now, asked of the X server (the
// application's own connection): the main window stays up when it loses the
// focus while the left button is held, instant send does nothing then, and
// the application waits for Alt to be released. Without X11 (Wayland,
// offscreen) nothing can be asked. Main thread only.
#pragma once

#include <QtGlobal>
#include <optional>

struct xcb_connection_t;

namespace zinnor {

// The key and button mask of the pointer on the connection's first screen;
// nothing when the server does not answer.
std::optional<quint16> QVZRX11PointerMask(xcb_connection_t *connection);
// Whether the mask holds the left button, or Alt (the first modifier on every
// usual X keyboard map).
bool QVZRPointerMaskHasLeftButton(quint16 mask);
bool QVZRPointerMaskHasOption(quint16 mask);

// Whether the left mouse button is held; nothing when it cannot be asked.
std::optional<bool> QVZRLeftMouseButtonIsDown();
// Whether an Alt key is held; nothing when it cannot be asked.
std::optional<bool> QVZROptionKeyIsDown();

} // namespace zinnor
