/*
 * Draws an image into a frame, recolouring template images to suit a tint or the background.
 * drawWithFrame() first fits the rectangle, then draws an ordinary image directly. A template is
 * rendered into a bitmap at the device's pixel ratio, either tinted or in the shade that the
 * background style calls for, and that bitmap also supplies the shape of the shadow. The style is
 * the one set on the cell, or, when automatic, is worked out from the highlight state and the
 * view's palette.
 */
#include "QVTemplateImageCell.h"

#include <QApplication>
#include <QPaintDevice>
#include <QWidget>
#include <cmath>

namespace zinnor {

namespace {

// The image drawn into a transparent bitmap of the rectangle's size at the
// painter's pixel ratio.
QImage renderedImage(const QVImage &image, const QSizeF &size, qreal scale)
{
    // Rounded up so that a partly covered pixel is kept: a width of 10.2 at scale 2 gives 21
    // pixels. At least one pixel each way keeps the bitmap valid for the painter when the size is
    // zero.
    const QSize pixels(qMax(1, qCeil(size.width() * scale)), qMax(1, qCeil(size.height() * scale)));
    QImage bitmap(pixels, QImage::Format_ARGB32_Premultiplied);
    bitmap.setDevicePixelRatio(scale);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    image.draw(painter, QRectF(QPointF(0, 0), size));
    return bitmap;
}

// Every drawn pixel in the colour, at the pixel's own coverage.
QImage colouredMask(const QImage &image, const QColor &color)
{
    QImage mask = image;
    QPainter painter(&mask);
    // SourceIn multiplies the colour by the alpha already there: under opaque white, a
    // half-covered pixel becomes half-transparent white and an empty one stays empty. The fill is
    // in logical units, so 40 pixels at ratio 2 are covered by a width of 20.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(mask.size()) / mask.devicePixelRatio()), color);
    return mask;
}

} // namespace

unsigned QVTemplateImageCell::automaticTemplateImageBackgroundStyle(const QRectF &frame, const QWidget *view) const
{
    Q_UNUSED(frame)
    if (!m_highlighted)
        return LightBackground;
    if (!view)
        return DarkBackground;
    // A selection drawn in the inactive colour (a view of a window in the
    // background) is pale: the shapes stay dark on it.
    const QPalette::ColorGroup group = view->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    // The test compares colours, not window states: where the view's inactive highlight equals the
    // application's active one, a background window still counts as dark.
    return view->palette().color(group, QPalette::Highlight)
            == QApplication::palette().color(QPalette::Active, QPalette::Highlight)
        ? DarkBackground
        : LightBackground;
}

QRectF QVTemplateImageCell::scaledImageDrawingRectForCellFrame(const QRectF &frame) const
{
    if (m_image.isNull() || !m_scalesProportionally)
        return frame;
    return scaledRectForImageSize(m_image.size(), frame);
}

QRectF QVTemplateImageCell::scaledRectForImageSize(const QSizeF &imageSize, const QRectF &frame)
{
    // Also keeps a zero height out of the division below.
    if (imageSize.isEmpty())
        return frame;
    const qreal aspect = imageSize.width() / imageSize.height();
    // The side that runs out first decides: a 200 by 100 image (aspect 2) becomes 100 by 50 in a
    // 100 by 100 frame, and 200 by 100 in a 300 by 100 one. Small images are enlarged as well.
    const QSizeF size = aspect * frame.height() > frame.width() ? QSizeF(frame.width(), frame.width() / aspect)
                                                                : QSizeF(aspect * frame.height(), frame.height());
    return QRectF(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2, size.width(),
                  size.height());
}

void QVTemplateImageCell::drawWithFrame(QPainter &painter, const QRectF &frame, const QColor &tintColor,
                                        const QVShadow *shadow, qreal fraction, const QWidget *view)
{
    if (m_image.isNull())
        return;
    const QRectF rect = scaledImageDrawingRectForCellFrame(frame);
    if (!m_image.isTemplate()) {
        m_image.draw(painter, rect, QRectF(), QPainter::CompositionMode_SourceOver, fraction);
        return;
    }
    // An invalid colour and a fully transparent one both count as no tint.
    const qreal tintAlpha = tintColor.isValid() ? tintColor.alphaF() : 0.0;
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage drawn;
    if (tintAlpha > 0) {
        drawn = renderedImage(m_image.tintedWith(tintColor), rect.size(), scale);
    } else {
        // The shapes in the colour that stands out on the background.
        const unsigned style = m_templateImageBackgroundStyle == AutomaticBackground
            ? automaticTemplateImageBackgroundStyle(rect, view)
            : m_templateImageBackgroundStyle;
        m_backgroundStyle = backgroundStyleForTemplateImageBackgroundStyle(style);
        drawn = renderedImage(m_image, rect.size(), scale);
        if (m_backgroundStyle == DarkBackground)
            drawn = colouredMask(drawn, Qt::white);
    }
    painter.save();
    // Multiplied into the painter's own opacity, so the fraction fades the shadow and the image
    // alike; restore() undoes it.
    painter.setOpacity(painter.opacity() * fraction);
    // A shadow is drawn only for a tinted template.
    if (shadow && tintAlpha > 0 && shadow->color.isValid() && shadow->color.alphaF() > 0) {
        // The shape in the shadow's colour, blurred, beneath the image.
        const qreal reach = qMax<qreal>(0, shadow->blurRadius);
        // The margin gives the blur room to spread past the shape: a radius of 3 at scale 2 adds 6
        // pixels on each side, so 40 pixels become 52.
        const int margin = qCeil(reach * scale);
        QImage shade(drawn.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
        shade.fill(Qt::transparent);
        {
            // The inner block ends this painter before the blur works on the bitmap it was
            // painting.
            QPainter shadePainter(&shade);
            QImage shape = colouredMask(drawn, shadow->color);
            shape.setDevicePixelRatio(1.0); // placed pixel for pixel
            shadePainter.drawImage(QPoint(margin, margin), shape);
        }
        QVBlurImage(shade, reach / 2 * scale);
        // Until here the bitmap was handled in plain pixels. With the ratio set, 52 pixels at
        // scale 2 draw as 26 units, and moving back by margin / scale, here 3, lines the shape up
        // with the image before the shadow's offset.
        shade.setDevicePixelRatio(scale);
        painter.drawImage(rect.topLeft() + QPointF(shadow->offset.width(), shadow->offset.height())
                              - QPointF(margin / scale, margin / scale),
                          shade);
    }
    painter.drawImage(rect.topLeft(), drawn);
    painter.restore();
}

} // namespace zinnor
