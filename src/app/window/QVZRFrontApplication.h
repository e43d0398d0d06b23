// Whether Zinnor is the front application on an X11 display: one of its own
// windows has the keyboard focus, or it holds the pointer grab (an open menu,
// a widget that grabbed the mouse). The main window asks at every mouse-up
// anywhere on the display, and goes when the answer is no: the click went to
// another application.
//
// The X server's focus decides, not the window manager's record of the
// active window (_NET_ACTIVE_WINDOW): without a window manager there is no
// such record, yet the focus is Zinnor's while its window takes the keys.
// Main thread only.
#pragma once

#include <QSet>
#include <QtGlobal>
#include <optional>

struct xcb_connection_t;

namespace zinnor {

// Whether the keys typed now go to one of the windows (X window ids) or to a
// window inside one of them: the focus window is one of them or lies inside
// one, or, when the focus follows the pointer (PointerRoot, or the focus on a
// window that holds the pointer), the window under the pointer does. Nothing
// when the server does not answer.
std::optional<bool> QVZRX11KeyboardGoesToWindows(xcb_connection_t *connection, const QSet<quint32> &windows);

// Whether a widget of this application holds the pointer grab: an open
// popup (a menu) or a widget that grabbed the mouse.
bool QVZRApplicationHoldsPointerGrab();

// Whether this application is the front one on its X11 display; nothing
// without one (Wayland, the offscreen platform) or when the server does not
// answer.
std::optional<bool> QVZRApplicationIsFrontOnX11();

} // namespace zinnor
