// A horizontal bar that fills to a level: a faint track (the colour at 3 %),
// a right end that fades out over fadingWidth points, and the solid bar over
// the track up to the level. The statistics window grows its bars by
// animating `growingLevel` from 0. Main thread only.
#pragma once

#include "QVLayer.h"

namespace zinnor {

class QVCAGrowingBarLayer : public QVLayer
{
    Q_OBJECT
    Q_PROPERTY(double growingLevel READ growingLevel WRITE setGrowingLevel)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    // The width of the faded right end.
    static constexpr qreal fadingWidth = 28.0;
    // The track's share of the colour.
    static constexpr qreal trackAlpha = 0.03;

    explicit QVCAGrowingBarLayer(QGraphicsItem *parent = nullptr);

    // The filled fraction, 0 to 1.
    double growingLevel() const { return valueForKey(QStringLiteral("growingLevel")).toDouble(); }
    void setGrowingLevel(double level) { setValueForKey(QStringLiteral("growingLevel"), level); }
    QColor color() const { return valueForKey(QStringLiteral("color")).value<QColor>(); }
    void setColor(const QColor &color) { setValueForKey(QStringLiteral("color"), color); }

    bool needsDisplayForKey(const QString &key) const override;
    QVariant defaultValueForKey(const QString &key) const override;
    void drawInContext(QPainter &painter) override;
};

} // namespace zinnor
