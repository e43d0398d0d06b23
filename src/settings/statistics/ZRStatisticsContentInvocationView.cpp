/*
 * Passes the day counts to a single graph layer and ties the hover to the pointer, the page and
 * the window. New data are stored and marked as pending; performPendingAnimations() hands them to
 * the layer at once on a visible page, and otherwise when the page is shown. The scene covers
 * exactly the view, so the pointer needs only its y axis turned over before the graph geometry can
 * look it up.
 */
#include "ZRStatisticsContentInvocationView.h"

#include <QGraphicsScene>
#include <QMouseEvent>

namespace zinnor {

ZRStatisticsContentInvocationView::ZRStatisticsContentInvocationView(QWidget *parent)
    : ZRStatisticsContentView(parent)
    , m_layer(new ZRStatisticsInvocationLayer)
{
    // The scene takes ownership of the layer; m_layer is only a pointer for access.
    graphicsScene()->addItem(m_layer);
    // Without tracking, move events would come only while a button is held, and there would be no
    // hover.
    setMouseTracking(true);
}

void ZRStatisticsContentInvocationView::updateViewWithData(const QVariant &data, bool animate)
{
    updateDays(data.value<QList<ZRStatisticsData::DayEntry>>(), animate);
}

void ZRStatisticsContentInvocationView::updateDays(const QList<ZRStatisticsData::DayEntry> &days, bool animate)
{
    ZRStatisticsContentView::updateViewWithData(QVariant(), animate);
    // Read before the list is cleared; after an empty update the next data count as the first
    // again.
    const bool first = m_data.isEmpty();
    m_data.clear();
    for (auto it = days.crbegin(); it != days.crend(); ++it)
        m_data.append({it->count, it->label});
    if (first) {
        // The first display grows from the base line.
        QList<ZRStatisticsInvocationLayer::Entry> zeros = m_data;
        for (auto &entry : zeros)
            entry.count = 0;
        m_layer->setGraphData(zeros, false);
    }
    if (isContentVisible())
        performPendingAnimations(animate, true);
}

void ZRStatisticsContentInvocationView::performPendingAnimations(bool animate, bool persistent)
{
    if (!hasPendingAnimations())
        return;
    ZRStatisticsContentView::performPendingAnimations(animate, persistent);
    if (!persistent) {
        // The temporary state leaves m_maximumValue alone, and the base puts the pending mark back
        // afterwards.
        m_layer->setTemporaryGraphData(m_data);
        return;
    }
    // Starts from zero so that the maximum can also fall with new data.
    m_maximumValue = 0;
    for (const auto &entry : m_data)
        m_maximumValue = std::max(m_maximumValue, entry.count);
    m_layer->setGraphData(m_data, animate);
}

void ZRStatisticsContentInvocationView::removeTemporarilyFinalVisualAppearance()
{
    m_layer->removeTemporaryValues();
}

void ZRStatisticsContentInvocationView::hoverAt(const QPoint &pointer)
{
    // The graph's frame is y-up: in a view 300 high, a pointer at y 40 becomes 260.
    const QPointF designPoint(pointer.x(), height() - pointer.y());
    const auto hover = ZRStatisticsGraphGeometry::hoverAt(designPoint, m_layer->frameForGraph(), m_layer->graphData());
    if (hover)
        m_layer->hoverSample(hover->point, hover->label, hover->showYIndicator);
    else
        m_layer->unhoverSample();
}

void ZRStatisticsContentInvocationView::viewContentDidBecomeVisible()
{
    // The base runs pending animations first, so the hover looks up the data just handed over.
    ZRStatisticsContentView::viewContentDidBecomeVisible();
    // A pointer already resting here sends no move event when the page appears.
    if (underMouse())
        hoverAt(mapFromGlobal(QCursor::pos()));
}

void ZRStatisticsContentInvocationView::viewContentDidBecomeInvisible()
{
    m_layer->unhoverSample();
}

void ZRStatisticsContentInvocationView::resizeEvent(QResizeEvent *event)
{
    ZRStatisticsContentView::resizeEvent(event);
    graphicsScene()->setSceneRect(0, 0, width(), height());
    m_layer->setBounds(QRectF(0, 0, width(), height()));
}

void ZRStatisticsContentInvocationView::mouseMoveEvent(QMouseEvent *event)
{
    hoverAt(event->position().toPoint());
    ZRStatisticsContentView::mouseMoveEvent(event);
}

void ZRStatisticsContentInvocationView::leaveEvent(QEvent *event)
{
    m_layer->unhoverSample();
    ZRStatisticsContentView::leaveEvent(event);
}

void ZRStatisticsContentInvocationView::changeEvent(QEvent *event)
{
    // The window leaving the front ends the hover.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_layer->unhoverSample();
    ZRStatisticsContentView::changeEvent(event);
}

} // namespace zinnor

#include "moc_ZRStatisticsContentInvocationView.cpp"
