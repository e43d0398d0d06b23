// The activations graph: a line of the activations per day coloured with
// the statistics gradient over a faint filling, a dashed grid with the
// legend "0" and the scale top, dashed day lines up to the labelled days'
// values with their labels under the graph, a circle and counter for today,
// and a hover dot with a value bubble. New data of the same length morph the
// graph; data of another length fade the graph out and build it again.
#pragma once

#include "QVLayer.h"
#include "ZRStatisticsGeometry.h"

#include <QFont>
#include <QTimer>
#include <optional>

namespace zinnor {

class QVCAVerticallyCenteredTextLayer;

class ZRStatisticsInvocationLayer : public QVLayer
{
    Q_OBJECT
public:
    using Entry = ZRStatisticsGraphGeometry::Entry;

    explicit ZRStatisticsInvocationLayer(QGraphicsItem *parent = nullptr);

    // The graph rectangle in the design's y-up coordinates of the bounds.
    QRectF frameForGraph() const { return ZRStatisticsGraphGeometry::frameForGraph(bounds()); }
    // The entries, oldest first.
    const QList<Entry> &graphData() const { return m_entries; }
    void setGraphData(const QList<Entry> &entries, bool animate);
    // A final state shown for the share picture, and the way back.
    void setTemporaryGraphData(const QList<Entry> &entries);
    void removeTemporaryValues();

    bool updateAnimationInProgress() const { return m_updateInProgress; }
    void setUpdateAnimationInProgress(bool inProgress);

    // The hover dot at the point (graph coordinates, y up), the bubble with
    // the label after a moment when there is one, the bottom mark when asked.
    void hoverSample(const QPointF &point, const QString &label, bool showYIndicator);
    void unhoverSample();
    // What the hover shows now (tests): the bubble's text, empty when none.
    bool isHovering() const { return m_hover.has_value(); }
    QString hoverBubbleText() const;
    // The value bubble: a text layer above the hovered point, created on
    // the first hover; null before.
    QVCAVerticallyCenteredTextLayer *hoverBubble() const { return m_bubble; }

    // Data of another length waiting for the old graph to fade out.
    bool isRebuilding() const { return m_retained.has_value(); }
    // Today's count as the counter shows it now.
    double shownTodayCount() const { return presentationValueForKey(QStringLiteral("todayCount")).toDouble(); }
    // The tick marks at the unlabelled days (graph coordinates, y up), shown
    // only while hovering; their opacity as painted now.
    QList<QRectF> hoverTickMarks() const;
    double hoverTickMarksOpacity() const { return presentationValueForKey(QStringLiteral("ticks")).toDouble(); }

    // Where the labelled days' labels are drawn, in data order (the layer's
    // own coordinates, y down), and their font: the legend's, smaller when
    // a label would otherwise reach the next one.
    QList<QRectF> dayLabelFrames() const;
    QFont dayLabelFont() const;

    bool needsDisplayForKey(const QString &key) const override;
    QVariant defaultValueForKey(const QString &key) const override;
    void drawInContext(QPainter &painter) override;

private:
    static constexpr double MinimumDayLabelFontSize = 9;
    struct DayLabel
    {
        double x = 0; // the text's left edge
        double room = 0; // the width it may take
        QString text;
        QColor color;
    };
    QList<DayLabel> dayLabels() const;

    // The count of a sample as painted now, morphing from the previous data.
    double paintedCount(qsizetype index) const;
    double paintedMaximum() const;
    // Sets the entries, morphing from the previous ones (flat after a
    // rebuild) when animating; the counter counts on its own.
    void showEntries(const QList<Entry> &entries, const QList<Entry> &from, bool animate);
    // Builds the graph for the retained data once the old one has faded.
    void rebuild();

    QList<Entry> m_entries;
    QList<Entry> m_previous;
    std::optional<QList<Entry>> m_temporary;
    std::optional<QList<Entry>> m_retained;
    bool m_retainedAnimate = false;
    bool m_updateInProgress = false;

    struct HoverState
    {
        QPointF point;
        QString label;
        bool showYIndicator = false;
    };
    std::optional<HoverState> m_hover;
    // Shows the bubble over the hovered point, in the point's colour.
    void showBubble();
    void hideBubble();

    QVCAVerticallyCenteredTextLayer *m_bubble = nullptr;
    QTimer m_bubbleDelay;
};

} // namespace zinnor
