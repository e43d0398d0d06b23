// Which of the desktop's workspaces (virtual desktops) a top-level window
// shows on. The main window asks for all of them before it is shown: a
// window manager puts a window back on the workspace it was on when it was
// last shown, so after the user switched workspaces (Control+Alt+Right and
// the like) the hot key would bring it up where the user no longer is.
//
// Follows the EWMH: the window's _NET_WM_DESKTOP property (0xFFFFFFFF: all)
// for a window about to be mapped, and the same request as a client message
// to the root window for one the window manager already manages. Without a
// window manager, or off X11, it changes nothing. Main thread only.
#pragma once

class QWidget;

namespace zinnor {

void QVSetWindowOnAllWorkspaces(QWidget *window);

} // namespace zinnor
