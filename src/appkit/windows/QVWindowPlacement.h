// Placing windows: the one centring every window calls (horizontally centred,
// a little above the middle of the screen's visible area), centring for a
// height a window will have, centring on a chosen screen, and saving and
// restoring a window's top-left point in user defaults so that it comes back
// at the same place (or the same relative place on another screen). The main
// window, the indexing progress window, the settings and the preview panel
// place themselves with it. Main thread only.
//
// Coordinates are Qt's global ones: y grows downward, a window's position is
// its frame's top-left corner.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QScreen;
class QWidget;

namespace zinnor {

// The user-defaults key under which the indexing progress window keeps its place.
inline constexpr char QVIndexingProgressWindowLocationKey[] = "IndexingProgressWindowLocation";

// Where centring puts the top-left corner of a frame of that size on a screen
// whose visible area is the rectangle: centred horizontally; vertically a
// third of the free height above it and two thirds below, then 32 pixels
// lower (a window taller than the area starts at its top, then 32 lower).
QPoint centeredTopLeft(const QRect &visibleFrame, const QSize &frameSize);

// Moves the window to centeredTopLeft() on its screen (the primary screen
// when it has none).
void centerWindow(QWidget *window);
// Moves the window so that a window of the expected height would be centred
// on the screen's visible area, whatever its present height.
void centerWithExpectedHeight(QWidget *window, int expectedHeight, QScreen *screen);
// Puts the window on the screen, then centres it there.
void centerOnScreen(QWidget *window, QScreen *screen);

// Stores "x top relativeX relativeTop" ("%g" each) under the name: the
// frame's top-left point, and the same relative to the visible area of the
// window's screen (fractions of its width and height).
void saveFrameTopLeftPointUsingName(const QWidget *window, const QString &name);
// Restores a point stored under the name: the absolute point when some
// screen contains it, else the same fractions of the primary screen's visible
// area. Nothing when no string is stored, it does not hold four numbers, or
// the fractions it needs are not finite. Answers whether it moved the window.
bool setFrameTopLeftPointUsingName(QWidget *window, const QString &name);

} // namespace zinnor
