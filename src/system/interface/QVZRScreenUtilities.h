// Screens as the main window places itself on them: the frame of the screen
// at a point, whether a rectangle lies in the upper half of its screen (the
// window opens its list below or above the input field), and a diagnostic
// log of every screen's frames.
//
// Coordinates are Qt's global ones: device-independent pixels, origin at
// the top left of the primary screen, y growing downwards. The main screen
// is the screen of the window that has the focus, else the primary screen.
//
// Main thread only.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

class QScreen;
class QWidget;

namespace zinnor {

class QVZRScreenUtilities
{
public:
    // The screen that contains the point (its left and top edges included,
    // its right and bottom edges not), or null.
    static QScreen *screenAtPoint(const QPointF &point);
    static QScreen *mainScreen();
    // The frame of the screen at the point, else of the main screen, else empty.
    static QRect screenFrameAtPoint(const QPointF &point);
    // The same with the screen's available frame (without the desktop's panels).
    static QRect visibleScreenFrameAtPoint(const QPointF &point);
    // Logs each screen (numbered from 1, tagged "zinnor screen" when it holds
    // the window and "main screen"), its frame and visible frame, then the
    // window's frame, one debug line each.
    static void debugLogScreenFrames(const QWidget *window);
    // "{{x, y}, {width, height}}"
    static QString stringFromRect(const QRectF &rect);
};

// Whether the rectangle's vertical centre lies strictly above the vertical
// centre of the screen frame at (its left edge, its vertical centre).
bool QVZRIsRectInUpperScreenHalf(const QRectF &rect);

} // namespace zinnor
