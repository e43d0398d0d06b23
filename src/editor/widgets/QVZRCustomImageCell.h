// An image framed by two rounded outlines (the action icon's well): a white
// rounded rectangle with a light grey edge and a fainter inner edge, the
// image inside. Main thread only.
#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace zinnor {

class QVZRCustomImageCell
{
public:
    // The outer filled and stroked rectangle, and the inner stroked one.
    static QRectF outerFrame(const QRectF &frame) { return frame.adjusted(0.5, 0.5, -0.5, -0.5); }
    static QRectF innerFrame(const QRectF &frame) { return frame.adjusted(1.5, 1.5, -1.5, -1.5); }
    // The frame, then the image scaled to fit inside, centred.
    static void draw(QPainter *painter, const QRectF &frame, const QImage &image);
    static void drawFrame(QPainter *painter, const QRectF &frame);
};

} // namespace zinnor
