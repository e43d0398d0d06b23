// Screens and what is shown on them: stable numbers for screens, the screen at
// a point or under the pointer, a screen's frame as a full-screen window
// covers it, whether some window covers a screen whole, and which of the
// application's windows is frontmost at a point. Window placement, the main
// window (which stays away from full-screen programs) and drops use them.
// Main thread only.
//
// The questions about other programs' windows are asked of the X server
// (its window manager's stacking list when one runs, else the windows at the
// top of the tree); without X11 only this application's windows are known.
#pragma once

#include <QPoint>
#include <QRect>
#include <QtGlobal>

class QScreen;
class QWidget;

namespace zinnor {

// A number naming the screen that stays the same while the output it shows
// on keeps its name (never 0); 0 for no screen.
quint32 displayID(const QScreen *screen);
// The first screen with that number; null when none has it.
QScreen *screenWithDisplayID(quint32 displayID);
// The first screen whose geometry contains the point; null when none does.
QScreen *screenAtPoint(const QPoint &point);
// The screen under the mouse pointer; null when none is.
QScreen *screenOfPointer();

// Whether some program has taken the main display for itself. No display
// server here lets a program take a display, so never.
bool isMainDisplayCaptured();

// The screen's geometry as a window that fills it has it (global
// coordinates, y downward); an empty rectangle for no screen.
QRect frameForFullscreenWindow(const QScreen *screen);
// Whether a visible window other than a desktop background has exactly the
// screen's frame (a full-screen program, video or presentation).
bool isShowingFullscreenWindow(const QScreen *screen);

// The application's window that is frontmost at the point (global
// coordinates) when nothing of another program covers it there; null when
// another program's window is frontmost there or none is.
QWidget *frontmostWindowVisibleAtPoint(const QPoint &point);

} // namespace zinnor
