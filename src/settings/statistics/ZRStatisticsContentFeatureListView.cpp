/*
 * Keeps one scene layer per feature in a sorted list whose last entry is the top row. New data
 * drops and adds rows, settles the height, refreshes the counts, sorts and places, and animates at
 * once only if the content is visible. The geometry helpers count y upwards from the bottom, so
 * points and rectangles are flipped for the scene. A line's stored position is its goal; the layer
 * may stand elsewhere until the pending animations run.
 */
#include "ZRStatisticsContentFeatureListView.h"

#include "ZRStatisticsFeaturesItemLayer.h"
#include "ZRStatisticsGeometry.h"

#include <QGraphicsScene>
#include <QScrollBar>
#include <algorithm>

namespace zinnor {

namespace Geometry = ZRStatisticsFeatureListGeometry;

ZRStatisticsContentFeatureListView::ZRStatisticsContentFeatureListView(QWidget *parent)
    : ZRStatisticsContentView(parent)
{
    setFixedHeight(int(contentHeight()));
}

double ZRStatisticsContentFeatureListView::contentHeight() const
{
    return Geometry::viewHeight(int(m_lines.size()));
}

void ZRStatisticsContentFeatureListView::updateViewWithData(const QVariant &data, bool animate)
{
    // A variant that doesn't hold Data yields an empty one, which removes all rows.
    updateFeatures(data.value<Data>(), animate);
}

void ZRStatisticsContentFeatureListView::updateFeatures(const Data &data, bool animate)
{
    ZRStatisticsContentView::updateViewWithData(QVariant(), animate);

    // Runs backwards so that a removal doesn't shift the indices still to be visited. Deleting a
    // layer also takes it out of the scene.
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        if (!data.contains(m_lines[i].displayName)) {
            delete m_lines[i].layer;
            m_lines.removeAt(i);
        }
    }
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const bool known = std::any_of(m_lines.cbegin(), m_lines.cend(),
                                       [&](const FeatureLine &line) { return line.displayName == it.key(); });
        if (known)
            continue;
        auto *layer
            = new ZRStatisticsFeaturesItemLayer(ZRStatisticsData::localized(it.key()), QColor::fromRgbF(1, 1, 1, 0), 6);
        // On a first fill the rows get 0, -1, -2 and so on, so later ones lie behind earlier ones.
        layer->setZValue(-double(m_lines.size()));
        graphicsScene()->addItem(layer);
        m_lines.append(FeatureLine{it.key(), it->key, it->count, layer, layer->descriptionFrame(), std::nullopt});
    }

    // The height depends on the number of lines and the flip in scenePoint() uses it, so rows must
    // be added and removed before any are placed.
    const int height = int(contentHeight());
    if (this->height() != height || minimumHeight() != height) {
        setFixedHeight(height);
        emit contentHeightChanged(height);
    }
    graphicsScene()->setSceneRect(0, 0, width(), height);

    for (FeatureLine &line : m_lines) {
        const auto entry = data.constFind(line.displayName);
        if (entry != data.cend())
            line.count = entry->count;
    }
    // Needs the fresh counts. Rows that compare equal keep their previous order and so don't swap
    // places on an update.
    std::stable_sort(m_lines.begin(), m_lines.end(), [](const FeatureLine &a, const FeatureLine &b) {
        return Geometry::lineLessThan({a.displayName, a.count}, {b.displayName, b.count});
    });
    placeLines();

    if (isContentVisible())
        performPendingAnimations(animate, true);
}

void ZRStatisticsContentFeatureListView::placeLines()
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        FeatureLine &line = m_lines[i];
        const QPointF place = Geometry::rowPosition(int(i), width());
        // A new row appears at its place; the others slide there later.
        if (!line.position)
            line.layer->setPosition(scenePoint(place), false);
        line.position = place;
    }
}

QPointF ZRStatisticsContentFeatureListView::scenePoint(const QPointF &designPoint) const
{
    // With a content height of 100, a design y of 30 becomes 70.
    return QPointF(designPoint.x(), contentHeight() - designPoint.y());
}

void ZRStatisticsContentFeatureListView::performPendingAnimations(bool animate, bool persistent)
{
    if (!hasPendingAnimations())
        return;
    ZRStatisticsContentView::performPendingAnimations(animate, persistent);
    quint64 maximum = 0;
    for (const FeatureLine &line : m_lines)
        maximum = std::max(maximum, line.count);
    // What the viewport shows of the view, when it lies in a scroll area.
    const QRect visible = visibleRegion().boundingRect();
    for (qsizetype k = 0; k < m_lines.size(); ++k) {
        // k counts from the top: with five lines, k = 0 takes index 4.
        FeatureLine &line = m_lines[m_lines.size() - 1 - k];
        const QColor color = ZRStatisticsTheme::gradientColorAt(Geometry::colorLocationForRowFromTop(int(k)));
        const QPointF target = scenePoint(line.position.value_or(QPointF()));
        // Temporary values last until removeTemporarilyFinalVisualAppearance() takes them back.
        if (!persistent) {
            line.layer->setTemporaryCounterValue(line.count, maximum, color, target);
            continue;
        }
        const QRectF now(line.layer->pos(), line.layer->bounds().size());
        QRectF after(QPointF(), line.layer->bounds().size());
        after.moveCenter(target);
        // A row slides if either its old or its new place is in view; one outside at both ends
        // jumps.
        const bool inView = visible.intersects(now.toAlignedRect()) || visible.intersects(after.toAlignedRect());
        const bool animateRow = animate && inView;
        line.layer->setCounterValue(line.count, maximum, color, animateRow);
        line.layer->setPosition(target, animateRow);
    }
}

void ZRStatisticsContentFeatureListView::removeTemporarilyFinalVisualAppearance()
{
    for (const FeatureLine &line : m_lines)
        line.layer->removeTemporaryValues();
}

QRectF ZRStatisticsContentFeatureListView::rectForNumberOfFeatures(int n) const
{
    const QRectF bounds(0, 0, width(), contentHeight());
    const QRectF designRect = Geometry::rectForNumberOfFeatures(n, int(m_lines.size()), bounds);
    if (designRect.isEmpty())
        return QRectF();
    // The design rectangle's bottom() is its upper edge on screen: at height 100, y 20 and height
    // 30 give a new y of 50.
    return QRectF(designRect.x(), bounds.height() - designRect.bottom(), designRect.width(), designRect.height());
}

void ZRStatisticsContentFeatureListView::resizeEvent(QResizeEvent *event)
{
    ZRStatisticsContentView::resizeEvent(event);
    graphicsScene()->setSceneRect(0, 0, width(), contentHeight());
    // Rows stay centred: their places follow the width at once.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // The stored goal moves too, so a later animation doesn't aim at the place for the old
        // width.
        m_lines[i].position = Geometry::rowPosition(int(i), width());
        m_lines[i].layer->setPosition(scenePoint(*m_lines[i].position), false);
    }
}

} // namespace zinnor

#include "moc_ZRStatisticsContentFeatureListView.cpp"
