/*
 * Keeps one ring and one name per power, built with the first data and only updated after that.
 * Each update normalizes the usages, computes positions from the shares and, once the page is
 * visible, hands sizes, numbers and places to the layers. The list m_powers stays in the order of
 * the first data, and the hover refers to it by position; the order from left to right lives in
 * each power's index. Names are fitted once, before they are first placed, because placing reads
 * the bounds that fitting sets.
 */
#include "ZRStatisticsContentPowersView.h"

#include "QVCAWidthGrowingTextLayer.h"
#include "ZRStatisticsData.h"
#include "ZRStatisticsGeometry.h"
#include "ZRStatisticsPowerItemLayer.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zinnor {

namespace Powers = ZRStatisticsPowersGeometry;

ZRStatisticsContentPowersView::ZRStatisticsContentPowersView(QWidget *parent)
    : ZRStatisticsContentView(parent)
{
    setMouseTracking(true);
    // Covers a change of the whole application's state, beside the window's own change in
    // changeEvent(). With this as the context object, the connection ends with the view.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        activationDidChange(state == Qt::ApplicationActive && isActiveWindow());
    });
}

void ZRStatisticsContentPowersView::updateViewWithData(const QVariant &data, bool animate)
{
    updatePowers(data.value<Data>(), animate);
}

QList<ZRStatisticsContentPowersView::Power *> ZRStatisticsContentPowersView::powersOrderedByUsage()
{
    // The pointers lead into m_powers and hold only as long as that list is not changed in size.
    QList<Power *> ordered;
    for (Power &power : m_powers)
        ordered.append(&power);
    // The stable sort leaves equally used powers in the order of the data, so ties always give the
    // same layout.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Power *a, const Power *b) { return a->normalizedUsage > b->normalizedUsage; });
    return ordered;
}

QList<const ZRStatisticsContentPowersView::Power *> ZRStatisticsContentPowersView::powersInDisplayOrder() const
{
    QList<const Power *> ordered;
    for (const Power &power : m_powers)
        ordered.append(&power);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Power *a, const Power *b) { return a->index < b->index; });
    return ordered;
}

void ZRStatisticsContentPowersView::updatePowers(const Data &data, bool animate)
{
    ZRStatisticsContentView::updateViewWithData(QVariant(), animate);
    quint64 maximum = 0;
    // Starts at the largest value so that the first usage replaces it; with empty data neither
    // limit is used.
    quint64 minimum = std::numeric_limits<quint64>::max();
    for (const auto &[name, usage] : data) {
        maximum = std::max(maximum, usage);
        minimum = std::min(minimum, usage);
    }

    // Layers, colours and indices are made only here. Later data change the sizes and numbers of
    // the rings but not their order.
    if (m_powers.isEmpty()) {
        const double midY = std::floor(height() / 2.0);
        for (const auto &[name, usage] : data) {
            Power power;
            power.displayName = name;
            power.usage = usage;
            power.normalizedUsage = Powers::normalizedUsage(usage, maximum, minimum);
            power.item = new ZRStatisticsPowerItemLayer;
            power.nameLayer = new QVCAWidthGrowingTextLayer;
            power.nameLayer->setForegroundColor(Qt::black);
            power.nameLayer->setLineBreakMode(QVCAWidthGrowingTextLayer::WordWrapping);
            power.nameLayer->setAlignmentMode(Qt::AlignHCenter);
            power.nameLayer->setString(ZRStatisticsData::localized(name));
            power.nameLayer->setPosition(QPointF(0, midY));
            // The scene owns both items from here on; Power holds plain pointers and deletes
            // nothing.
            graphicsScene()->addItem(power.item);
            graphicsScene()->addItem(power.nameLayer);
            m_powers.append(power);
        }
        // Must follow the whole loop, as the common font size depends on every name, and precede
        // placeName(), which reads the bounds set here.
        fitNames();
        const QList<Power *> byUsage = powersOrderedByUsage();
        // The k-th most used power gets the k-th index as its place in the row, so the list must
        // be sorted by falling usage.
        const QList<int> indices = Powers::displayIndices(int(byUsage.size()));
        for (qsizetype k = 0; k < byUsage.size(); ++k)
            byUsage[k]->index = indices[k];
        // Needs the indices just given. With all shares zero, it lays out the row with each ring
        // at its smallest, the state from which the first animation grows.
        calculatePositions(true);
        const QList<const Power *> ordered = powersInDisplayOrder();
        quint64 sum = 0;
        for (const Power &power : m_powers)
            sum += power.normalizedUsage;
        const int k = int(ordered.size());
        for (int p = 0; p < k; ++p) {
            Power &power = *const_cast<Power *>(ordered[p]);
            // The colours spread evenly over the row: five rings take 0, 0.25, 0.5, 0.75 and 1. A
            // single ring takes 0, as k - 1 would divide by zero.
            power.item->setColor(ZRStatisticsTheme::gradientColorAt(k == 1 ? 0.0 : double(p) / (k - 1)));
            power.item->setPosition(power.position, false);
            const double share = sum != 0 && power.normalizedUsage == sum ? 1 : 0;
            placeName(power, power.item->occupiedRectForScale(share).width(), false, true);
        }
    }

    for (Power &power : m_powers) {
        // Powers are matched by name, so later data may come in another order. A power missing
        // from the data keeps its last usage, and a name not present in the first data gets no
        // ring.
        const auto it = std::find_if(data.cbegin(), data.cend(),
                                     [&](const auto &entry) { return entry.first == power.displayName; });
        if (it == data.cend())
            continue;
        power.usage = it->second;
        power.normalizedUsage = Powers::normalizedUsage(it->second, maximum, minimum);
    }
    // Needs the new normalized usages of all powers, as each share is a part of their sum.
    calculatePositions(false);
    // On a hidden page the pending mark stays set, and the base performs the animations when the
    // page is shown.
    if (isContentVisible())
        performPendingAnimations(animate, true);
}

void ZRStatisticsContentPowersView::calculatePositions(bool zeroUsage)
{
    double sum = 0;
    for (const Power &power : m_powers)
        sum += double(power.normalizedUsage);
    // With no usage at all, dividing by 1 makes each share 0 instead of dividing by zero.
    if (sum == 0)
        sum = 1;
    QList<double> shares;
    const QList<const Power *> ordered = powersInDisplayOrder();
    // Shares go in from left to right, because the centres come back in that order. Normalized
    // usages of 1, 3 and 4 give 0.125, 0.375 and 0.5.
    for (const Power *power : ordered)
        shares.append(zeroUsage ? 0 : double(power->normalizedUsage) / sum);
    const QList<double> centers = Powers::layoutCenters(shares, std::floor(width() / 2.0));
    const double midY = std::floor(height() / 2.0);
    // The row's vertical middle is floored to a whole pixel: a height of 301 gives 150.
    for (qsizetype i = 0; i < ordered.size(); ++i)
        const_cast<Power *>(ordered[i])->position = QPointF(centers[i], midY);
}

void ZRStatisticsContentPowersView::fitNames()
{
    // One size for all names: the largest at which every word of every name
    // fits the narrowest column, that of an unused power's ring. A longer
    // name wraps between its words (and after a hyphen) instead of being
    // cut, and the band below the rings is as tall as the most lines need.
    const double narrowest = Powers::occupiedWidthForShare(0);
    // The rectangle is so tall that only the width limits the text. A word too long for the line
    // makes the returned width exceed narrowest, which is what the search below tests.
    const auto needs = [narrowest](const QFont &font, const QString &name) {
        return QFontMetricsF(font).boundingRect(QRectF(0, 0, narrowest, 1e6), Qt::TextWordWrap, name).size();
    };
    QFont font;
    // Tries 16, 15.5 and so on down to 9. If even 9 does not fit, the loop ends with that font and
    // the names keep it.
    for (double size = NameFontSize; size >= MinimumNameFontSize; size -= 0.5) {
        font = statisticsFont(size);
        if (std::ranges::all_of(m_powers, [&](const Power &power) {
                return needs(font, power.nameLayer->string()).width() <= narrowest;
            }))
            break;
    }
    double bandHeight = 0;
    for (const Power &power : m_powers)
        bandHeight = std::max(bandHeight, std::ceil(needs(font, power.nameLayer->string()).height()));
    for (Power &power : m_powers) {
        power.nameLayer->setFont(font);
        // All names share the same bounds, as wide as the largest ring, so placeName() can centre
        // any column in them.
        power.nameLayer->setBounds(QRectF(0, 0, Powers::ItemSize, bandHeight));
        power.nameLayer->setTextRect(power.nameLayer->bounds());
    }
}

void ZRStatisticsContentPowersView::placeName(Power &power, double width, bool animate, bool persistent)
{
    // A column of the ring's width, centred under the ring: the layer is as
    // wide as the largest ring and its middle stands on the ring's centre;
    // the name's top follows the ring's lower edge.
    const QRectF b = power.nameLayer->bounds();
    // The column is centred in the bounds: bounds 150 wide and a ring 91 wide put its left edge at
    // 29. The top then lies ceil(45.5) + 6 = 52 below the ring's centre.
    const QRectF textRect(std::floor((b.width() - width) / 2), b.y(), width, b.height());
    const QPointF position(power.position.x() - std::floor(b.width() / 2),
                           power.position.y() + std::ceil(width / 2) + NameSpacing);
    if (persistent) {
        power.nameLayer->setPosition(position, animate);
        power.nameLayer->setTextRect(textRect, animate);
    } else {
        power.nameLayer->setTemporaryTextRect(textRect, position);
    }
}

void ZRStatisticsContentPowersView::performPendingAnimations(bool animate, bool persistent)
{
    if (!hasPendingAnimations())
        return;
    ZRStatisticsContentView::performPendingAnimations(animate, persistent);
    // Usages and normalized usages are collected from least to most in step, so entry i of both
    // results belongs to leastFirst[i].
    QList<Power *> leastFirst = powersOrderedByUsage();
    std::reverse(leastFirst.begin(), leastFirst.end());
    QList<quint64> usages;
    QList<quint64> normalized;
    for (const Power *power : leastFirst) {
        usages.append(power->usage);
        normalized.append(power->normalizedUsage);
    }
    // The number shown comes from the real usages, the ring's size from the normalized ones; the
    // two percentages can differ.
    const QList<quint64> counters = Powers::counterPercentages(usages);
    const QList<quint64> scales = Powers::counterPercentages(normalized);
    for (qsizetype i = 0; i < leastFirst.size(); ++i) {
        Power &power = *leastFirst[i];
        if (persistent) {
            power.item->setUsage(double(scales[i]), counters[i], animate);
            power.item->setPosition(power.position, animate);
        } else {
            power.item->setTemporaryUsage(double(scales[i]), counters[i], power.position);
        }
        // Percent becomes a share, 25 giving 0.25. The name goes by the width the ring will have
        // at its new scale, so both head for matching places.
        placeName(power, power.item->occupiedRectForScale(double(scales[i]) / 100).width(), animate, persistent);
    }
}

void ZRStatisticsContentPowersView::temporarilyReflectFinalVisualAppearance()
{
    ZRStatisticsContentView::temporarilyReflectFinalVisualAppearance();
    // The picture of the final state shows no swollen ring.
    endHover();
}

void ZRStatisticsContentPowersView::removeTemporarilyFinalVisualAppearance()
{
    for (Power &power : m_powers) {
        power.item->removeTemporaryValues();
        power.nameLayer->removeTemporaryValues();
    }
}

QRectF ZRStatisticsContentPowersView::minimumRectEnclosingAllPowers() const
{
    double h = 0;
    // Without powers this yields the end iterator, and the result is a band of height 0 at the
    // middle of the view.
    const auto most = std::max_element(m_powers.cbegin(), m_powers.cend(), [](const Power &a, const Power &b) {
        return a.normalizedUsage < b.normalizedUsage;
    });
    if (most != m_powers.cend())
        h = most->item->occupiedRect().height();
    return QRectF(0, std::floor(height() / 2.0 - h / 2), width(), h);
}

void ZRStatisticsContentPowersView::hoverAt(const QPoint &pointer)
{
    const QPointF point = mapToScene(pointer);
    const auto contains
        = [&](const Power &power) { return power.item->mapRectToScene(power.item->occupiedRect()).contains(point); };
    // The hovered ring is asked first, so moving about inside it does not start its animation
    // again.
    if (m_hoveredItemIndex >= 0) {
        if (contains(m_powers[m_hoveredItemIndex]))
            return;
        // The old hover ends before the search, so at most one ring is swollen, and none when the
        // pointer is in a gap.
        endHover();
    }
    for (qsizetype i = 0; i < m_powers.size(); ++i) {
        if (contains(m_powers[i])) {
            m_hoveredItemIndex = int(i);
            m_powers[i].item->setHover(true, true);
            return;
        }
    }
}

void ZRStatisticsContentPowersView::endHover()
{
    // Does nothing without a hover, so the many callers need not check first.
    if (m_hoveredItemIndex >= 0)
        m_powers[m_hoveredItemIndex].item->setHover(false, true);
    m_hoveredItemIndex = -1;
}

void ZRStatisticsContentPowersView::viewContentDidBecomeVisible()
{
    ZRStatisticsContentView::viewContentDidBecomeVisible();
    // Runs after the base has performed pending animations. A pointer already at rest over the
    // page sends no move event of its own.
    if (underMouse())
        hoverAt(mapFromGlobal(QCursor::pos()));
}

void ZRStatisticsContentPowersView::viewContentDidBecomeInvisible()
{
    endHover();
}

void ZRStatisticsContentPowersView::resizeEvent(QResizeEvent *event)
{
    ZRStatisticsContentView::resizeEvent(event);
    // The scene matches the view's size, so there is nothing to scroll and the positions computed
    // from width() and height() are scene coordinates.
    graphicsScene()->setSceneRect(0, 0, width(), height());
}

void ZRStatisticsContentPowersView::mouseMoveEvent(QMouseEvent *event)
{
    hoverAt(event->position().toPoint());
    ZRStatisticsContentView::mouseMoveEvent(event);
}

void ZRStatisticsContentPowersView::leaveEvent(QEvent *event)
{
    endHover();
    ZRStatisticsContentView::leaveEvent(event);
}

void ZRStatisticsContentPowersView::changeEvent(QEvent *event)
{
    // One switch of windows may arrive both here and through the application's state; the second
    // call changes nothing while the pointer rests on the same ring.
    if (event->type() == QEvent::ActivationChange)
        activationDidChange(isActiveWindow());
    ZRStatisticsContentView::changeEvent(event);
}

void ZRStatisticsContentPowersView::activationDidChange(bool active)
{
    if (!active) {
        endHover();
        return;
    }
    // The pointer may have moved while another window had it; a page that
    // is not shown hovers nothing.
    if (isContentVisible())
        hoverAt(mapFromGlobal(QCursor::pos()));
}

} // namespace zinnor

#include "moc_ZRStatisticsContentPowersView.cpp"
