// Paths for interface drawing: rectangles with a chosen set of rounded
// corners, inner shadows, a fill-and-stroke whose stroke replaces the fill
// beneath it, and axial gradient fills at an angle or between two points.
// Item icons, the result list, thumbnails and the window backgrounds draw
// with them. Stateless; each drawing function leaves the painter's state as it
// found it. Main thread only.
#pragma once

#include "QVShadow.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <utility>

class QPainter;

namespace zinnor {

// Corner bits as seen in a y-up coordinate system ("not flipped").
enum QVRectCorner : unsigned {
    QVRectCornerTopLeft = 1,
    QVRectCornerTopRight = 2,
    QVRectCornerBottomLeft = 4,
    QVRectCornerBottomRight = 8,
    QVRectCornerAll = 15,
};

// A closed path around the rectangle whose corners named in the mask are
// rounded with the radius (not clamped to the rectangle). The path starts at
// (minX + r, minY) and runs through the corners at maxX/minY, maxX/maxY,
// minX/maxY and minX/minY. Not flipped, the bits name corners in y-up
// coordinates (top left is minX/maxY); flipped, they name them as seen with y
// growing downward (top left is minX/minY).
QPainterPath bezierPathWithRoundedCorners(unsigned corners, const QRectF &rect, bool flipped, qreal radius);
// The same in the painter's own coordinates, where y grows downward: the bits
// name the corners as they appear on screen.
QPainterPath bezierPathWithRoundedCorners(unsigned corners, const QRectF &rect, qreal radius);
QPainterPath bezierPathWithRoundedRect(const QRectF &rect, qreal radius);

// Draws the shadow inside the path, `repeat` times (each darkens it further;
// nothing for 0): the shadow of a frame around the path, clipped to the path.
void drawInnerShadow(QPainter &painter, const QPainterPath &path, const QVShadow &shadow, int repeat = 1);

// Fills the path, then strokes it so that the stroke replaces the fill where
// they overlap (a translucent stroke does not mix with the fill). Both are
// drawn into an image of the clip rectangle's size whose origin is the path's
// origin; the image is then drawn at the clip rectangle's origin.
void drawWithFillColor(QPainter &painter, const QPainterPath &path, const QColor &fillColor, const QColor &strokeColor,
                       const QRectF &clipRect, qreal lineWidth = 1.0);

// Fills the path with a linear gradient between the points, extended beyond
// both; the colours' components are interpolated linearly. Logs "Could not
// create gradient function" and draws nothing when a colour is null.
void gradientFillWithStartPoint(QPainter &painter, const QPainterPath &path, const QPointF &startPoint,
                                const QPointF &endPoint, const QColor &startColor, const QColor &endColor);
// The same with the gradient running across the path's bounds at an angle in
// degrees (0: from minX to maxX; 90: from minY to maxY).
void gradientFillAtAngle(QPainter &painter, const QPainterPath &path, qreal angle, const QColor &startColor,
                         const QColor &endColor);
// The start and end points gradientFillAtAngle uses.
std::pair<QPointF, QPointF> gradientPointsAtAngle(const QPainterPath &path, qreal angle);

} // namespace zinnor
