// A ring of a given thickness that grows from the layer's centre as `scale`
// goes from 0 to 1 and widens by hoverEffectSize on every side as
// `hoverEffectSizeScale` goes from 0 to 1: the statistics window's ring
// counters. Main thread only.
#pragma once

#include "QVLayer.h"

namespace zinnor {

class QVCACircleLayer : public QVLayer
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth)
    Q_PROPERTY(double ringScale READ ringScale WRITE setRingScale)
    Q_PROPERTY(double hoverEffectSizeScale READ hoverEffectSizeScale WRITE setHoverEffectSizeScale)
    Q_PROPERTY(double hoverEffectSize READ hoverEffectSize WRITE setHoverEffectSize)
public:
    explicit QVCACircleLayer(QGraphicsItem *parent = nullptr);

    QColor color() const { return valueForKey(QStringLiteral("color")).value<QColor>(); }
    void setColor(const QColor &color) { setValueForKey(QStringLiteral("color"), color); }
    double strokeWidth() const { return valueForKey(QStringLiteral("strokeWidth")).toDouble(); }
    void setStrokeWidth(double width) { setValueForKey(QStringLiteral("strokeWidth"), width); }
    // The key "scale" (the item's own scale() is its transform).
    double ringScale() const { return valueForKey(QStringLiteral("scale")).toDouble(); }
    void setRingScale(double scale) { setValueForKey(QStringLiteral("scale"), scale); }
    double hoverEffectSizeScale() const { return valueForKey(QStringLiteral("hoverEffectSizeScale")).toDouble(); }
    void setHoverEffectSizeScale(double scale) { setValueForKey(QStringLiteral("hoverEffectSizeScale"), scale); }
    double hoverEffectSize() const { return valueForKey(QStringLiteral("hoverEffectSize")).toDouble(); }
    void setHoverEffectSize(double size) { setValueForKey(QStringLiteral("hoverEffectSize"), size); }

    // The ring's outer and inner rectangles for the values painted now.
    QRectF outerRect() const;
    QRectF innerRect() const;

    bool needsDisplayForKey(const QString &key) const override;
    QVariant defaultValueForKey(const QString &key) const override;
    void drawInContext(QPainter &painter) override;
};

} // namespace zinnor
