/*
 * Shows one share as a ring and a counter that occupy the same bounds, both driven from here. New
 * usage sets the ring's scale from the percentage and the counter from a separate number, at once
 * or over the shared animation duration. Hovering changes a separate size on both, so it does not
 * disturb the usage shown. Temporary usage first saves the count, scale and centre, and the way
 * back writes those three without animating.
 */
#include "ZRStatisticsPowerItemLayer.h"

#include "QVCACircleLayer.h"
#include "QVCAGrowingCountLayer.h"
#include "ZRStatisticsContentView.h"
#include "ZRStatisticsGeometry.h"

#include <cmath>

namespace zinnor {

namespace Powers = ZRStatisticsPowersGeometry;

ZRStatisticsPowerItemLayer::ZRStatisticsPowerItemLayer(const QColor &color, QGraphicsItem *parent)
    : QVLayer(parent)
{
    // The counter's font runs between theme sizes 1 and 2, and size 1 also sets how far
    // layoutCounter reaches below the middle.
    const QFont font = ZRStatisticsContentView::statisticsFont(ZRStatisticsTheme::fontSizeForType(1));
    m_counter = new QVCAGrowingCountLayer(this);
    m_counter->setFontName(font.family());
    m_counter->setMinimumFontSize(ZRStatisticsTheme::fontSizeForType(1));
    m_counter->setMaximumFontSize(ZRStatisticsTheme::fontSizeForType(2));
    m_counter->setVerticalAlignment(2);
    m_counter->setFormatString(QStringLiteral("%@%"));
    m_counter->setColor(color);
    m_circle = new QVCACircleLayer(this);
    m_circle->setColor(color);
    m_circle->setRingScale(Powers::ringScaleForPercentage(0));
    m_circle->setHoverEffectSize(8);
    // The bounds come first, since the circle copies them and layoutCounter measures them.
    setBounds(QRectF(0, 0, Powers::ItemSize, Powers::ItemSize));
    m_circle->setBounds(bounds());
    layoutCounter();
}

void ZRStatisticsPowerItemLayer::layoutCounter()
{
    // A band from a little below the middle up to the top.
    const QRectF b = bounds();
    // For a height of 200 and a font size of 20, the band is 100 + 10 = 110 high.
    const double a = std::floor(0.5 * b.height());
    const double h = std::floor(ZRStatisticsTheme::fontSizeForType(1) * 0.5);
    m_counter->setBounds(QRectF(0, 0, b.width(), a + h));
    m_counter->setPos(0, 0);
}

QColor ZRStatisticsPowerItemLayer::color() const
{
    return m_circle->color();
}

void ZRStatisticsPowerItemLayer::setColor(const QColor &color)
{
    m_circle->setColor(color);
    m_counter->setColor(color);
}

quint64 ZRStatisticsPowerItemLayer::count() const
{
    return m_counter->count();
}

double ZRStatisticsPowerItemLayer::ringScale() const
{
    return m_circle->ringScale();
}

void ZRStatisticsPowerItemLayer::setUsage(double percentage, quint64 counter, bool animate)
{
    const double scale = Powers::ringScaleForPercentage(percentage);
    // The duration is kept in seconds and the animations take milliseconds: 0.75 becomes 750.
    const int duration = int(std::lround(m_animationDuration * 1000));
    if (animate) {
        m_counter->animate(QStringLiteral("count"), qulonglong(m_counter->count()), qulonglong(counter), duration);
        // The ring starts from the scale painted now, so a change in the middle of an animation
        // does not make it jump.
        m_circle->animate(QStringLiteral("scale"), m_circle->presentationValueForKey(QStringLiteral("scale")), scale,
                          duration);
    } else {
        m_counter->setCount(counter);
        m_circle->setRingScale(scale);
    }
}

void ZRStatisticsPowerItemLayer::setPosition(const QPointF &center, bool animate)
{
    moveCenterTo(center, animate ? int(std::lround(m_animationDuration * 1000)) : 0);
}

void ZRStatisticsPowerItemLayer::setHover(bool hover, bool animate)
{
    m_hovered = hover;
    const double ring = hover ? 1 : 0;
    const double increase = hover ? 6 : 0;
    if (!animate) {
        m_circle->setHoverEffectSizeScale(ring);
        m_counter->setAdditionalFontSizeIncrease(increase);
        return;
    }
    // The ring's hover size starts from the opposite end, 0 when entering and 1 when leaving,
    // while the counter below starts from its painted value.
    m_circle->animate(QStringLiteral("hoverEffectSizeScale"), 1 - ring, ring, 150, QEasingCurve::Linear);
    m_counter->animate(QStringLiteral("additionalFontSizeIncrease"),
                       m_counter->presentationValueForKey(QStringLiteral("additionalFontSizeIncrease")), increase, 150,
                       QEasingCurve::Linear);
}

void ZRStatisticsPowerItemLayer::setTemporaryUsage(double percentage, quint64 counter, const QPointF &center)
{
    // The values are saved before the two calls below overwrite them.
    m_temporaryValues = Saved{count(), ringScale(), position()};
    setPosition(center, false);
    setUsage(percentage, counter, false);
}

void ZRStatisticsPowerItemLayer::removeTemporaryValues()
{
    if (!m_temporaryValues)
        return;
    // Copied out before the reset, which also makes a second call do nothing.
    const Saved saved = *m_temporaryValues;
    m_temporaryValues.reset();
    m_counter->setCount(saved.count);
    m_circle->setRingScale(saved.scale);
    setPosition(saved.position, false);
}

QRectF ZRStatisticsPowerItemLayer::occupiedRect() const
{
    const QRectF frame = bounds();
    const double scale = m_circle->presentationValueForKey(QStringLiteral("scale")).toDouble();
    // Half of the uncovered width goes to each side: 200 wide at scale 0.5 gives an inset of 50
    // and a ring 100 wide.
    const double dx = std::floor(frame.width() * (1 - scale) * 0.5);
    const double dy = std::floor(frame.height() * (1 - scale) * 0.5);
    return frame.adjusted(dx, dy, -dx, -dy).toAlignedRect();
}

QRectF ZRStatisticsPowerItemLayer::occupiedRectForScale(double share) const
{
    const QRectF frame = bounds();
    // The factor 0.7 keeps a share of 0 visible: 200 wide gives an inset of 70 and a square of 60,
    // while a share of 1 fills the bounds.
    const double dx = std::floor(frame.width() * (1 - share) * 0.7 * 0.5);
    const double dy = std::floor(frame.height() * (1 - share) * 0.7 * 0.5);
    return frame.adjusted(dx, dy, -dx, -dy).toAlignedRect();
}

} // namespace zinnor

#include "moc_ZRStatisticsPowerItemLayer.cpp"
