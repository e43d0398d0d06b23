#include "QVShadow.h"

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>
#include <vector>

namespace zinnor {

namespace {

// How far a shadow reaches beyond its shape, in standard deviations.
constexpr qreal kShadowReachInSigmas = 3.0;

std::vector<float> gaussianKernel(qreal sigma)
{
    const int radius = std::max(1, int(std::ceil(sigma * kShadowReachInSigmas)));
    std::vector<float> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[i + radius] = float(w);
        sum += w;
    }
    for (float &w : kernel)
        w = float(w / sum);
    return kernel;
}

// One pass along rows (horizontal) or columns; pixels beyond the edge are
// transparent.
void blurPass(const QImage &source, QImage &target, const std::vector<float> &kernel, bool horizontal)
{
    const int radius = int(kernel.size() / 2);
    const int width = source.width();
    const int height = source.height();
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = horizontal ? x + k : x;
                const int sy = horizontal ? y : y + k;
                if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                    continue;
                const QRgb p = reinterpret_cast<const QRgb *>(source.constScanLine(sy))[sx];
                const float w = kernel[k + radius];
                a += w * qAlpha(p);
                r += w * qRed(p);
                g += w * qGreen(p);
                b += w * qBlue(p);
            }
            auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            const int alpha = channel(a);
            // Premultiplied: no colour channel may exceed alpha.
            out[x]
                = qRgba(std::min(channel(r), alpha), std::min(channel(g), alpha), std::min(channel(b), alpha), alpha);
        }
    }
}

} // namespace

void QVBlurImage(QImage &image, qreal sigma)
{
    if (!(sigma >= 0.1) || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> kernel = gaussianKernel(sigma);
    QImage pass(image.size(), QImage::Format_ARGB32_Premultiplied);
    blurPass(image, pass, kernel, true);
    blurPass(pass, image, kernel, false);
}

QVShadow QVShadow::shadowWithColor(const QColor &color, const QSizeF &offset, qreal blurRadius)
{
    return QVShadow{color, offset, blurRadius};
}

void QVShadow::setShadowWithColor(QWidget *widget, const QColor &color, const QSizeF &offset, qreal blurRadius)
{
    if (widget)
        widget->setGraphicsEffect(shadowWithColor(color, offset, blurRadius).graphicsEffect());
}

QGraphicsDropShadowEffect *QVShadow::graphicsEffect() const
{
    auto *effect = new QGraphicsDropShadowEffect;
    effect->setColor(color);
    effect->setOffset(offset.width(), offset.height());
    // The effect's radius is its blur's reach, as ours is.
    effect->setBlurRadius(blurRadius);
    return effect;
}

void QVShadow::fillPath(QPainter &painter, const QPainterPath &path, const QBrush &brush, int times) const
{
    if (times <= 0)
        return;
    if (color.isValid() && color.alpha() > 0) {
        // The shadow is drawn in an image at the painter's device scale, so it
        // is as sharp as the shape.
        const qreal scale = std::max<qreal>(1.0, std::abs(painter.deviceTransform().m11()));
        const qreal sigma = blurRadius / 2;
        const qreal reach = sigma * kShadowReachInSigmas + 1;
        const QPainterPath shifted = path.translated(offset.width(), offset.height());
        const QRectF bounds = shifted.boundingRect().adjusted(-reach, -reach, reach, reach);
        const QRect pixels(QPoint(0, 0), (bounds.size() * scale).toSize() + QSize(1, 1));
        if (!bounds.isEmpty() && pixels.width() > 0 && pixels.height() > 0) {
            QImage shadow(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            shadow.fill(Qt::transparent);
            {
                QPainter shadowPainter(&shadow);
                shadowPainter.setRenderHint(QPainter::Antialiasing);
                shadowPainter.scale(scale, scale);
                shadowPainter.translate(-bounds.topLeft());
                shadowPainter.fillPath(shifted, color);
            }
            QVBlurImage(shadow, sigma * scale);
            shadow.setDevicePixelRatio(scale);
            for (int i = 0; i < times; ++i)
                painter.drawImage(bounds.topLeft(), shadow);
        }
    }
    for (int i = 0; i < times; ++i)
        painter.fillPath(path, brush);
}

} // namespace zinnor
