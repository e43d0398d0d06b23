// The top-level windows of the X server as window placement sees them, from
// bottom to top: the window manager's stacking list of client windows when it
// keeps one, else the mapped children of the root window. Screens and
// frontmost-window look-ups use it. Main thread only (the application's own
// X connection).
#pragma once

#include <QList>
#include <QRect>
#include <optional>

namespace zinnor {

struct QVX11TopLevel
{
    quint32 id = 0;
    QRect geometry; // in the X server's pixels, relative to the root
    bool viewable = false;
    bool desktop = false; // a desktop background (_NET_WM_WINDOW_TYPE_DESKTOP)
};

// Nothing when the application does not run on X11.
std::optional<QList<QVX11TopLevel>> QVX11TopLevelWindows();
// The child of the root that holds the window (the window itself when it is
// one, its frame under a reparenting window manager); 0 when unknown.
quint32 QVX11TopLevelAncestor(quint32 window);

} // namespace zinnor
