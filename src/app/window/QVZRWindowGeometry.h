// The arithmetic of the main window's place and size, apart from any widget:
// the valid frame of a screen, the width and relative position stored in the
// user defaults and where they put the input area, the rounded corners at
// screen edges, how many result rows fit, resizing by an edge or keyboard,
// and moving with snapping to the screen's edges, its centre and the theme's
// default position. QVZRWindow applies the results; tests check them alone.
//
// Coordinates are Qt's global ones (y grows downward). The stored relative
// position keeps its meaning from a y-up world: h = 0 is the left edge, v = 0
// the bottom of the valid frame and v = 1 its top. Main thread or any; pure.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QVariant>
#include <optional>

namespace zinnor {

namespace QVZRWindowGeometry {

// Tunables of moving and placing, in points.
inline constexpr double edgeSnapDistance = 8; // a move this close to an edge sticks to it
inline constexpr double positionSnapDistance = 16; // ... this close to the default position or centre
inline constexpr double fallbackWidth = 500; // the width when neither user nor theme gives one
inline constexpr double fallbackHorizontalPosition = 0.5;
inline constexpr double fallbackVerticalPosition = 0.9;
inline constexpr double itemListBottomMargin = 10; // kept free below the result list

// Edges of a resize.
enum class Edge { None, Left, Right };

// The screen's geometry with its top cut where the available area begins:
// a bottom or side panel counts as valid, a top panel does not.
QRectF validFrame(const QRectF &screenGeometry, const QRectF &availableGeometry);

// The input area's width: the stored width unless the theme's minimum is
// larger, then the theme's default, else 500; never wider than the frame.
double widthForScreenFrame(double storedWidth, double themeMinimumWidth, double themeDefaultWidth,
                           const QRectF &validFrame);

// The relative position (h, v): each stored value when it lies in 0 to 1,
// else the theme's when it does, else 0.5 and 0.9. Invalid variants are
// absent values.
QPointF relativePosition(const QVariant &storedHorizontal, const QVariant &storedVertical, double themeHorizontal,
                         double themeVertical);

// Where an input area of that size goes in the frame at the relative position.
QRectF proposedInputAreaFrame(const QRectF &validFrame, double width, double height, const QPointF &relative);

// The relative position of an input area in the frame, as it is stored (0
// where the free room is 0; outside 0 to 1 when it lies outside).
QPointF relativePositionOfInputArea(const QRectF &inputArea, const QRectF &validFrame);

// Corner bits (1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right) of a
// window frame whose corners that touch the frame's edges are squared; the
// top ones stay round while the screen shows a full-screen window.
unsigned roundedCornerOptions(const QRectF &windowFrame, const QRectF &validFrame, bool screenShowsFullscreenWindow);

// Rows of the result list: at most maxRows and numberOfRows, as many as fit
// in room (at least one).
qint64 visibleItemListRows(double room, double rowHeight, qint64 maxRows, qint64 numberOfRows);

// A resize of the frame: to the width w (when not 0), else by the amount d at
// the edge (a centred window grows on both sides and stays centred), kept
// within the minimum width and the valid frame, aligned to the device pixels.
struct Resize
{
    QRectF frame;
    double width = 0;
    double amount = 0;
    Edge edge = Edge::None;
    QRectF validFrame;
    double minimumWidth = 0; // the window's
    double themeMinimumWidth = 0;
    double devicePixelRatio = 1;
};
QRectF resizedFrame(const Resize &resize);

// The keyboard's and a theme's resize: the edge to move and the signed amount
// for it, so that the edge farther from the screen's centre stays.
struct KeyboardResize
{
    Edge edge;
    double amount;
};
KeyboardResize keyboardResize(const QRectF &frame, const QRectF &validFrame, double amount);

// The edge under a point of the window (x in window coordinates).
Edge resizeEdgeAtX(double x, double windowWidth, double leftHandleWidth, double rightHandleWidth);

// A step of a move: the input area's rectangle with the grabbed point (its
// offset from the area's top left) under the mouse, snapped to the edges and,
// unless Control is held, to the default position or the centre.
struct Move
{
    QPointF mouse;
    QPointF grabOffset;
    QSizeF inputAreaSize;
    QRectF validFrame;
    double defaultHorizontalPosition = 0.5;
    double defaultVerticalPosition = 0.9;
    bool controlHeld = false;
};
QRectF movedInputArea(const Move &move);

// The pixels a slide step moves: 15 % of the distance while more than 48
// points remain, else the increment; whole points.
double slideStep(double distance, double increment);

// A rectangle aligned to the device pixels with every edge to the nearest one.
QRectF alignedToPixels(const QRectF &rect, double devicePixelRatio);

} // namespace QVZRWindowGeometry

} // namespace zinnor
