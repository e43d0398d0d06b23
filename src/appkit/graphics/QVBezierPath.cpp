#include "QVBezierPath.h"

#include "QVAppKitLogging.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTransform>
#include <cmath>

namespace zinnor {

namespace {

// Appends a counter-clockwise arc (angles in degrees, measured from the
// x axis toward growing y), drawing a line from the current point to its
// start as a path's arc does.
void appendArc(QPainterPath &path, const QPointF &center, qreal radius, qreal startAngle, qreal endAngle)
{
    // An arc of no radius is its corner; the painter path would drop the
    // empty arc together with the line to it and leave no outline at all.
    if (!(radius > 0)) {
        path.lineTo(center);
        return;
    }
    qreal sweep = std::fmod(endAngle - startAngle, 360.0);
    if (sweep <= 0)
        sweep += 360.0;
    // QPainterPath measures angles toward shrinking y; negating them keeps the
    // arc where the coordinates put it.
    path.arcTo(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), -startAngle, -sweep);
}

// The number of colour stops that approximate interpolation of the
// unpremultiplied components (the painter blends premultiplied colours
// between neighbouring stops, which differs only when alpha varies).
constexpr int kGradientStops = 32;

} // namespace

QPainterPath bezierPathWithRoundedCorners(unsigned corners, const QRectF &rect, bool flipped, qreal radius)
{
    if (flipped)
        corners = ((corners >> 2) & 3) + ((corners & 3) * 4);
    const qreal r = radius;
    const qreal minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    QPainterPath path;
    path.moveTo(minX + r, minY);
    if (corners & QVRectCornerBottomRight)
        appendArc(path, {maxX - r, minY + r}, r, -90, 0);
    else
        path.lineTo(maxX, minY);
    if (corners & QVRectCornerTopRight)
        appendArc(path, {maxX - r, maxY - r}, r, 0, 90);
    else
        path.lineTo(maxX, maxY);
    if (corners & QVRectCornerTopLeft)
        appendArc(path, {minX + r, maxY - r}, r, 90, 180);
    else
        path.lineTo(minX, maxY);
    if (corners & QVRectCornerBottomLeft)
        appendArc(path, {minX + r, minY + r}, r, 180, -90);
    else
        path.lineTo(minX, minY);
    path.closeSubpath();
    return path;
}

QPainterPath bezierPathWithRoundedCorners(unsigned corners, const QRectF &rect, qreal radius)
{
    return bezierPathWithRoundedCorners(corners, rect, true, radius);
}

QPainterPath bezierPathWithRoundedRect(const QRectF &rect, qreal radius)
{
    return bezierPathWithRoundedCorners(QVRectCornerAll, rect, radius);
}

void drawInnerShadow(QPainter &painter, const QPainterPath &path, const QVShadow &shadow, int repeat)
{
    const QRectF bounds = path.boundingRect();
    const qreal blur = shadow.blurRadius;
    const QRectF outer = bounds.adjusted(-blur, -blur, blur, blur)
                             .translated(-shadow.offset.width(), -shadow.offset.height())
                             .united(bounds)
                             .adjusted(-1, -1, 1, 1);
    QPainterPath frame;
    frame.addRect(outer);
    frame.addPath(path);
    frame.setFillRule(Qt::OddEvenFill);

    painter.save();
    // The frame is drawn a whole width to the left, outside the clip; only
    // its shadow, moved back by the enlarged offset, lands inside the path.
    const qreal shift = std::round(outer.width());
    auto awayFromZero = [](qreal value) { return value < 0 ? value - 0.1 : value + 0.1; };
    QVShadow moved = shadow;
    moved.offset = QSizeF(awayFromZero(shadow.offset.width() + shift), awayFromZero(shadow.offset.height()));
    painter.setClipPath(path, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    moved.fillPath(painter, frame.translated(-shift, 0), shadow.color, repeat);
    painter.restore();
}

void drawWithFillColor(QPainter &painter, const QPainterPath &path, const QColor &fillColor, const QColor &strokeColor,
                       const QRectF &clipRect, qreal lineWidth)
{
    const qreal scale = std::max<qreal>(1.0, std::abs(painter.deviceTransform().m11()));
    const QSize pixels = (clipRect.size() * scale).toSize();
    if (pixels.isEmpty())
        return;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        imagePainter.fillPath(path, fillColor);
        imagePainter.setCompositionMode(QPainter::CompositionMode_Source);
        imagePainter.strokePath(path, QPen(strokeColor, lineWidth));
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(clipRect.topLeft(), image);
    painter.restore();
}

void gradientFillWithStartPoint(QPainter &painter, const QPainterPath &path, const QPointF &startPoint,
                                const QPointF &endPoint, const QColor &startColor, const QColor &endColor)
{
    if (!startColor.isValid() || !endColor.isValid()) {
        qCWarning(lcAppKit, "Could not create gradient function");
        return;
    }
    const QColor start = startColor.toRgb(), end = endColor.toRgb();
    auto component = [](float value) { return std::clamp(value, 0.0f, 1.0f); };
    const float from[4]
        = {component(start.redF()), component(start.greenF()), component(start.blueF()), component(start.alphaF())};
    const float delta[4] = {component(end.redF()) - from[0], component(end.greenF()) - from[1],
                            component(end.blueF()) - from[2], component(end.alphaF()) - from[3]};
    QLinearGradient gradient(startPoint, endPoint);
    gradient.setSpread(QGradient::PadSpread);
    for (int i = 0; i <= kGradientStops; ++i) {
        const float t = float(i) / kGradientStops;
        gradient.setColorAt(t,
                            QColor::fromRgbF(from[0] + t * delta[0], from[1] + t * delta[1], from[2] + t * delta[2],
                                             from[3] + t * delta[3]));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(path, Qt::IntersectClip);
    painter.fillPath(path, gradient);
    painter.restore();
}

std::pair<QPointF, QPointF> gradientPointsAtAngle(const QPainterPath &path, qreal angle)
{
    const QRectF b = path.boundingRect();
    const qreal x = b.x(), y = b.y(), w = b.width(), h = b.height();
    // A tolerance in radians compared with differences of degrees: tight,
    // so only angles that are as good as exact take the axis shortcuts.
    const qreal tolerance = std::asin(0.5 / std::max(w, h));
    const qreal reduced = angle - 360.0 * std::trunc(angle / 360.0);
    if (std::abs(reduced) < tolerance)
        return {{x, y}, {x + w, y}};
    if (std::abs(reduced - 90) < tolerance)
        return {{x, y}, {x, y + h}};
    if (std::abs(reduced - 180) < tolerance)
        return {{x + w, y}, {x, y}};
    if (std::abs(reduced - 270) < tolerance)
        return {{x, y + h}, {x, y}};
    QTransform rotation;
    rotation.rotate(-reduced);
    const QPainterPath rotated = rotation.map(path);
    const QRectF r = rotated.isEmpty() ? QRectF() : rotated.boundingRect();
    const QTransform back = rotation.inverted();
    return {back.map(QPointF(r.left(), r.top())), back.map(QPointF(r.right(), r.top()))};
}

void gradientFillAtAngle(QPainter &painter, const QPainterPath &path, qreal angle, const QColor &startColor,
                         const QColor &endColor)
{
    const auto [start, end] = gradientPointsAtAngle(path, angle);
    gradientFillWithStartPoint(painter, path, start, end, startColor, endColor);
}

} // namespace zinnor
