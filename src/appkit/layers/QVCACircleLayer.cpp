/*
 * Paints a ring by filling the area between two ellipses whose rectangles are computed from the
 * layer's presentation values. Drawing and both rectangle methods read those values afresh, so
 * each repaint during an animation shows the current step. The inner rectangle is derived from the
 * outer one, and an empty outer rectangle means nothing is drawn.
 */
#include "QVCACircleLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zinnor {

namespace {

// The smallest rectangle of whole points that holds the rectangle.
QRectF integral(const QRectF &rect)
{
    // An inset larger than the rectangle leaves a negative size; returning a null rectangle keeps
    // it from being rounded into a shape.
    if (rect.isEmpty())
        return {};
    const qreal left = std::floor(rect.left());
    const qreal top = std::floor(rect.top());
    return {left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top};
}

} // namespace

QVCACircleLayer::QVCACircleLayer(QGraphicsItem *parent) : QVLayer(parent) { }

QRectF QVCACircleLayer::outerRect() const
{
    const double hoverScale = presentationValueForKey(QStringLiteral("hoverEffectSizeScale")).toDouble();
    const double hoverSize = presentationValueForKey(QStringLiteral("hoverEffectSize")).toDouble();
    const double scale = presentationValueForKey(QStringLiteral("scale")).toDouble();
    // The inset still left for the hover effect. With bounds 100 by 100, scale 0.5 and hover size
    // 4, a hover scale of 0 gives dx = 25 + 4 = 29 and a ring 42 wide; a hover scale of 1 gives dx
    // = 25 and a width of 50.
    const qreal d = (1 - hoverScale) * hoverSize;
    const qreal w = bounds().width();
    const qreal h = bounds().height();
    const qreal dx = w * (1 - scale) * 0.5 + d;
    const qreal dy = h * (1 - scale) * 0.5 + d;
    return integral(QRectF(QPointF(0, 0), bounds().size()).adjusted(dx, dy, -dx, -dy));
}

QRectF QVCACircleLayer::innerRect() const
{
    // An outer width of 42 and a stroke of 4 leave 34. A stroke of 21 or more leaves nothing, and
    // the ring is drawn as a full disc.
    const qreal stroke = presentationValueForKey(QStringLiteral("strokeWidth")).toDouble();
    return integral(outerRect().adjusted(stroke, stroke, -stroke, -stroke));
}

bool QVCACircleLayer::needsDisplayForKey(const QString &key) const
{
    static const QStringList keys{QStringLiteral("color"), QStringLiteral("strokeWidth"), QStringLiteral("scale"),
                                  QStringLiteral("hoverEffectSizeScale"), QStringLiteral("hoverEffectSize")};
    return keys.contains(key) || QVLayer::needsDisplayForKey(key);
}

QVariant QVCACircleLayer::defaultValueForKey(const QString &key) const
{
    if (key == QLatin1String("color"))
        return QColor(Qt::red);
    if (key == QLatin1String("strokeWidth"))
        return 4.0;
    // A scale of 0 insets by half the size on each side, so a new layer draws nothing until its
    // scale is raised.
    if (key == QLatin1String("scale") || key == QLatin1String("hoverEffectSizeScale")
        || key == QLatin1String("hoverEffectSize"))
        return 0.0;
    return QVLayer::defaultValueForKey(key);
}

void QVCACircleLayer::drawInContext(QPainter &painter)
{
    const QRectF outer = outerRect();
    if (outer.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ring;
    // Points inside both ellipses are crossed twice and stay unfilled, which makes the hole.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(outer);
    const QRectF inner = innerRect();
    if (!inner.isEmpty())
        ring.addEllipse(inner);
    painter.fillPath(ring, presentationValueForKey(QStringLiteral("color")).value<QColor>());
    painter.restore();
}

} // namespace zinnor

#include "moc_QVCACircleLayer.cpp"
