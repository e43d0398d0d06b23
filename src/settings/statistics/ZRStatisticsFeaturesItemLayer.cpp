/*
 * Lays out one row once, in the constructor, where the measured width of the counter column places
 * everything to its right. Later calls change the text, values, colour and place but not this
 * layout. setCounterValue turns a count into a bar level through ZRStatisticsFeatureListGeometry
 * and either animates to it or sets it at once. setTemporaryCounterValue saves what the row shows
 * before it overwrites it, and removeTemporaryValues writes the saved state back.
 */
#include "ZRStatisticsFeaturesItemLayer.h"

#include "QVCACounterLayer.h"
#include "QVCAGrowingBarLayer.h"
#include "ZRStatisticsContentView.h"
#include "ZRStatisticsGeometry.h"

#include <QFontMetricsF>
#include <cmath>

namespace zinnor {

namespace {

// The spaces are part of the measured width, so they alone keep the sign apart from the count and
// the name.
const QString timesSign = QStringLiteral(" × ");

// Returns the layer it was given, so that a new layer can be created, set up and stored in one
// expression.
QVCAFontSmoothingTextLayer *configured(QVCAFontSmoothingTextLayer *layer, const QFont &font)
{
    layer->setBackgroundColor(Qt::white);
    layer->setForegroundColor(Qt::black);
    layer->setFont(font);
    layer->setFontSize(font.pointSizeF());
    return layer;
}

} // namespace

ZRStatisticsFeaturesItemLayer::ZRStatisticsFeaturesItemLayer(const QString &description, const QColor &color,
                                                             int maximumCountDigits, QGraphicsItem *parent)
    : QVLayer(parent)
{
    const QSizeF rowSize = size();
    setBounds(QRectF(QPointF(0, 0), rowSize));
    setBackgroundColor(Qt::white);
    const QFont font = ZRStatisticsContentView::statisticsFont(ZRStatisticsTheme::fontSizeForType(0));

    m_counter = new QVCACounterLayer(this);
    configured(m_counter, font);
    m_counter->setAlignmentMode(Qt::AlignRight);
    // The column is measured with a longer number than asked for: 3 digits give 10000, which has
    // five.
    const QSizeF counterSize = m_counter->sizeForCount(qulonglong(std::pow(10.0, maximumCountDigits + 1)));
    const double cw = std::floor(counterSize.width());
    const double ch = std::floor(counterSize.height());
    const double tw = std::floor(QFontMetricsF(font).horizontalAdvance(timesSign));
    // The design's rows are laid out from the bottom; the text band's top
    // lies 5 points below the row's top.
    const double textTop = rowSize.height() - 41;
    m_counter->setBounds(QRectF(0, 0, cw, ch));
    m_counter->setPos(5, textTop);

    auto *sign = configured(new QVCAFontSmoothingTextLayer(this), font);
    sign->setString(timesSign);
    sign->setBounds(QRectF(0, 0, tw, ch));
    sign->setPos(cw + 5, textTop);

    m_description = configured(new QVCAFontSmoothingTextLayer(this), font);
    m_description->setString(description);
    // The name ends one sign width before the row's right edge, while the bar below it runs up to
    // the edge.
    m_description->setBounds(QRectF(0, 0, rowSize.width() - (cw + 5 + 2 * tw), ch));
    m_description->setPos(cw + 5 + tw, textTop);

    m_bar = new QVCAGrowingBarLayer(this);
    m_bar->setColor(color);
    m_bar->setBounds(QRectF(0, 0, rowSize.width() - (cw + 5 + tw), 10));
    m_bar->setPos(cw + 5 + tw, rowSize.height() - 5 - 10);
}

QString ZRStatisticsFeaturesItemLayer::description() const
{
    return m_description->string();
}

void ZRStatisticsFeaturesItemLayer::setDescription(const QString &description)
{
    m_description->setString(description);
}

quint64 ZRStatisticsFeaturesItemLayer::counterValue() const
{
    return m_counter->count();
}

QColor ZRStatisticsFeaturesItemLayer::color() const
{
    return m_bar->color();
}

double ZRStatisticsFeaturesItemLayer::growingLevel() const
{
    return m_bar->growingLevel();
}

// The layer's own bounds span all the room kept for the name, so the width is measured from the
// text again, with the font the constructor used.
QRectF ZRStatisticsFeaturesItemLayer::descriptionFrame() const
{
    const QFont font = ZRStatisticsContentView::statisticsFont(ZRStatisticsTheme::fontSizeForType(0));
    QRectF frame(m_description->pos(), m_description->bounds().size());
    frame.setWidth(QFontMetricsF(font).horizontalAdvance(m_description->string()));
    return frame;
}

QPointF ZRStatisticsFeaturesItemLayer::position() const
{
    return pos() + bounds().center();
}

// The slide takes 500 ms; a duration of 0 is passed for a move without animation.
void ZRStatisticsFeaturesItemLayer::setPosition(const QPointF &center, bool animate)
{
    moveCenterTo(center, animate ? 500 : 0);
}

void ZRStatisticsFeaturesItemLayer::setCounterValue(quint64 count, quint64 maximumCount, const QColor &color,
                                                    bool animate)
{
    // The level depends on the bar's width, so the bar must have its bounds before this is called.
    const double level = ZRStatisticsFeatureListGeometry::barLevel(count, maximumCount, m_bar->bounds().width());
    const int duration = int(std::lround(m_animationDuration * 1000));
    if (animate) {
        const quint64 current = m_counter->count();
        if (ZRStatisticsFeatureListGeometry::counterAnimatesFrom(current, count))
            m_counter->animate(QStringLiteral("count"), qulonglong(current), qulonglong(count), duration,
                               QEasingCurve::OutCubic);
        else
            m_counter->setCount(count);
        // The bar starts from the level now on screen, so a change that arrives during an
        // animation goes on from there without a jump.
        m_bar->animate(QStringLiteral("growingLevel"), m_bar->presentationValueForKey(QStringLiteral("growingLevel")),
                       level, duration, QEasingCurve::OutCubic);
    } else {
        m_counter->setCount(count);
        m_bar->setGrowingLevel(level);
    }
    m_bar->setColor(color);
}

void ZRStatisticsFeaturesItemLayer::setTemporaryCounterValue(quint64 count, quint64 maximumCount, const QColor &color,
                                                             const QPointF &center)
{
    // The state must be saved before the two setters below replace it.
    m_temporaryValues = Saved{position(), counterValue(), growingLevel(), m_bar->color()};
    setPosition(center, false);
    setCounterValue(count, maximumCount, color, false);
}

void ZRStatisticsFeaturesItemLayer::removeTemporaryValues()
{
    // Without saved values there is nothing to return to, so an extra call does no harm.
    if (!m_temporaryValues)
        return;
    const Saved saved = *m_temporaryValues;
    m_temporaryValues.reset();
    setPosition(saved.position, false);
    m_counter->setCount(saved.count);
    // The level is restored as it was, not computed again, because the maximum it was measured
    // against is not saved.
    m_bar->setGrowingLevel(saved.level);
    m_bar->setColor(saved.color);
}

} // namespace zinnor

#include "moc_ZRStatisticsFeaturesItemLayer.cpp"
