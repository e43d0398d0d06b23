// One power of the powers page: a ring whose size is the power's share and a
// percentage counter in the power's colour whose font grows with it. The
// ring swells and the counter grows while the pointer is over it.
#pragma once

#include "QVLayer.h"

#include <optional>

namespace zinnor {

class QVCACircleLayer;
class QVCAGrowingCountLayer;

class ZRStatisticsPowerItemLayer : public QVLayer
{
    Q_OBJECT
public:
    explicit ZRStatisticsPowerItemLayer(const QColor &color = Qt::blue, QGraphicsItem *parent = nullptr);

    QColor color() const;
    void setColor(const QColor &color);
    quint64 count() const;
    double ringScale() const;
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }

    // The ring's scale for the usage percentage and the counter's value.
    void setUsage(double percentage, quint64 counter, bool animate);
    // The item's centre in its parent's coordinates.
    QPointF position() const { return pos() + bounds().center(); }
    void setPosition(const QPointF &center, bool animate);
    void setHover(bool hover, bool animate);
    bool isHovered() const { return m_hovered; }
    void setTemporaryUsage(double percentage, quint64 counter, const QPointF &center);
    void removeTemporaryValues();

    // The square the ring covers now, and the one a share from 0 to 1 gives,
    // in the item's coordinates.
    QRectF occupiedRect() const;
    QRectF occupiedRectForScale(double share) const;

    QVCAGrowingCountLayer *counterLayer() const { return m_counter; }

private:
    void layoutCounter();

    QVCACircleLayer *m_circle;
    QVCAGrowingCountLayer *m_counter;
    struct Saved
    {
        quint64 count;
        double scale;
        QPointF position;
    };
    std::optional<Saved> m_temporaryValues;
    double m_animationDuration = 0.75;
    bool m_hovered = false;
};

} // namespace zinnor
