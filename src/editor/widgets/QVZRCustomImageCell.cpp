/*
 * Draws a framed image well. The frame must come first, because its white fill would cover the
 * image, and both steps save and restore the painter's state.
 */
#include "QVZRCustomImageCell.h"

#include <QPainter>
#include <QPainterPath>

namespace zinnor {

void QVZRCustomImageCell::drawFrame(QPainter *painter, const QRectF &frame)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outer;
    outer.addRoundedRect(outerFrame(frame), 3, 3);
    painter->fillPath(outer, Qt::white);
    painter->setPen(QPen(QColor(210, 210, 210), 1));
    painter->drawPath(outer);
    QPainterPath inner;
    inner.addRoundedRect(innerFrame(frame), 2, 2);
    painter->setPen(QPen(QColor(250, 250, 250), 1));
    painter->drawPath(inner);
    painter->restore();
}

void QVZRCustomImageCell::draw(QPainter *painter, const QRectF &frame, const QImage &image)
{
    drawFrame(painter, frame);
    if (image.isNull())
        return;
    const QRectF area = innerFrame(frame).adjusted(2, 2, -2, -2);
    // Counts in logical units: a 64-pixel image with a device pixel ratio of 2 is 32 wide here.
    QSizeF size = image.deviceIndependentSize();
    // Bounding the area by the image's own size prevents enlarging. In a 64 x 64 frame the area is
    // 57 x 57: a 32 x 32 image keeps its size, and one of 114 x 57 becomes 57 x 28.5.
    size.scale(area.size().boundedTo(size), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
    painter->restore();
}

} // namespace zinnor
