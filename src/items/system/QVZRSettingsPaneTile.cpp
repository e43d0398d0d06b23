/*
 * Paints a settings icon as layers in one transparent image, bottom to top: shadow, coloured
 * square, gloss, then the symbol in white. tileImage does the painting and gets its geometry from
 * the other two functions: symbolInset gives the margin of the symbol's box, and fittedSize scales
 * the symbol into that box. Nothing is kept between calls, so the result depends on the arguments
 * alone.
 */
#include "QVZRSettingsPaneTile.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zinnor {

namespace QVZRSettingsPaneTile {

// The margin shrinks as the scale grows and turns negative above about 1.45, where the box becomes
// larger than the tile: 1.5 gives -0.56, rounded to -1, so the box is 34 points wide.
int symbolInset(qreal scale)
{
    return int(std::round((1.0 - 0.69 * scale) * Side * 0.5));
}

QSizeF fittedSize(const QSizeF &image, const QSizeF &box)
{
    // An image without width or height has no usable ratio, and this return also keeps the
    // division below from dividing by zero.
    if (image.isEmpty())
        return {};
    const qreal ratio = image.width() / image.height();
    // The width limits when filling the full height would overflow the box: 64 × 32 in a 22 × 22
    // box has ratio 2, and 44 > 22, so the result is 22 × 11.
    if (box.height() * ratio > box.width())
        return {box.width(), box.width() / ratio};
    return {box.height() * ratio, box.height()};
}

QImage tileImage(const QImage &symbol, const QColor &fill, qreal scale, const QPointF &offset,
                 qreal devicePixelRatio)
{
    // Rounded up so that a fractional ratio still covers the whole tile: 32 × 1.1 = 35.2 gives 36
    // pixels.
    const int pixels = int(std::ceil(Side * devicePixelRatio));
    QImage tile(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that all coordinates below are in points at every
    // ratio.
    tile.setDevicePixelRatio(devicePixelRatio);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF square(3, 3, Side - 6, Side - 6);
    QPainterPath shape;
    shape.addRoundedRect(square, 6, 6);
    // The shadow: black at 30 %, half a point below.
    painter.fillPath(shape.translated(0, 0.5), QColor(0, 0, 0, 77));
    painter.fillPath(shape, fill);

    // The alpha is dropped for the comparison, so a translucent black also counts as black and
    // gets no gloss.
    const QColor opaqueFill(fill.red(), fill.green(), fill.blue());
    if (opaqueFill != QColor(Qt::black)) {
        painter.save();
        painter.setClipPath(shape);
        const QRectF gloss(square.x(), square.y(), square.width(), 0.8 * square.height());
        QLinearGradient gradient(gloss.topLeft(), gloss.bottomLeft());
        gradient.setColorAt(0, QColor(255, 255, 255, 64));
        gradient.setColorAt(1, QColor(255, 255, 255, 0));
        // Source-atop keeps the alpha already in the tile, so the gloss lightens the square
        // without making its antialiased edge more opaque.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(gloss, gradient);
        painter.restore();
    }

    if (!symbol.isNull()) {
        // The symbol in white.
        QImage white = symbol.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter tint(&white);
            // Source-in keeps the symbol's alpha and replaces its colour, so only the shape of the
            // symbol matters.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(white.rect(), Qt::white);
        }
        const int inset = symbolInset(scale);
        const QRectF box(inset, inset, Side - 2 * inset, Side - 2 * inset);
        // The size in points: a 64-pixel symbol at ratio 2 counts as 32.
        const QSizeF logical(symbol.width() / symbol.devicePixelRatio(), symbol.height() / symbol.devicePixelRatio());
        const QSizeF size = fittedSize(logical, box.size());
        // Centred in the box, then moved. The vertical offset is subtracted because the painter's
        // y axis points down while a positive offset means up.
        const QRectF target(box.center().x() - size.width() / 2 + offset.x(),
                            box.center().y() - size.height() / 2 - offset.y(), size.width(), size.height());
        painter.drawImage(target, white);
    }
    painter.end();
    return tile;
}

} // namespace QVZRSettingsPaneTile

} // namespace zinnor
