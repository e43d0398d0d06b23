/*
 * Draws the activations graph and runs its changes. setGraphData morphs between lists of equal
 * length; for another length it keeps the new list in m_retained, fades the old graph out if asked
 * to animate, and lets rebuild raise the new one from zero. Painting blends m_previous and
 * m_entries by the animated morph value, and a temporary list, when set, replaces both without
 * touching them. Hovering is refused while an update runs, and its bubble appears only after a
 * delay. Geometry is computed with y upward and flipped when it is painted.
 */
#include "ZRStatisticsInvocationLayer.h"

#include "QVCAVerticallyCenteredTextLayer.h"
#include "ZRStatisticsContentView.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zinnor {

namespace Graph = ZRStatisticsGraphGeometry;

namespace {

// Runs from 0, where the counts of m_previous are painted, to 1, where those of m_entries are.
const QString morphKey = QStringLiteral("morph");
// The whole graph's opacity: it fades out before a rebuild.
const QString fadeKey = QStringLiteral("fade");
// The opacity of the labels, day lines and counter: they fade in as a
// rebuilt graph rises.
const QString labelsKey = QStringLiteral("labels");
// The number beside today's circle is animated by itself, so that it can jump while the line still
// moves.
const QString todayCountKey = QStringLiteral("todayCount");
// The opacity of the tick marks, which show only while the graph is hovered.
const QString ticksKey = QStringLiteral("ticks");
// The durations are in milliseconds.
constexpr int updateDuration = 750;
constexpr int fadeDuration = 250;
constexpr int hoverDuration = 300;

// The stops are spaced evenly, as in gradientColorAt, so a label, dot or bubble coloured by that
// function matches the line at the same x.
QLinearGradient horizontalGradient(double left, double right)
{
    QLinearGradient gradient(left, 0, right, 0);
    const QList<QColor> colors = ZRStatisticsTheme::gradientColors();
    for (qsizetype i = 0; i < colors.size(); ++i)
        gradient.setColorAt(double(i) / double(colors.size() - 1), colors[i]);
    return gradient;
}

// An empty list gives 0, which roundValueTo10 turns into a scale top of 10.
quint64 maximumOf(const QList<ZRStatisticsGraphGeometry::Entry> &entries)
{
    quint64 maximum = 0;
    for (const auto &entry : entries)
        maximum = std::max(maximum, entry.count);
    return maximum;
}

} // namespace

ZRStatisticsInvocationLayer::ZRStatisticsInvocationLayer(QGraphicsItem *parent)
    : QVLayer(parent)
{
    setBackgroundColor(Qt::white);
    m_bubbleDelay.setSingleShot(true);
    m_bubbleDelay.setInterval(300);
    connect(&m_bubbleDelay, &QTimer::timeout, this, &ZRStatisticsInvocationLayer::showBubble);
    // The end of an animation drives the next step. A morph that ends while new data are retained
    // must not allow hovering again, since the rebuild is still to come. A finished fade starts
    // that rebuild.
    connect(this, &QVLayer::animationFinished, this, [this](const QString &key) {
        if (key == morphKey && !m_retained)
            setUpdateAnimationInProgress(false);
        else if (key == fadeKey && m_retained)
            rebuild();
    });
}

// Painting depends on these values, so a change of one of them has to repaint the layer.
bool ZRStatisticsInvocationLayer::needsDisplayForKey(const QString &key) const
{
    return key == morphKey || key == fadeKey || key == labelsKey || key == todayCountKey || key == ticksKey
        || QVLayer::needsDisplayForKey(key);
}

// Before any animation has run, the graph is fully opaque and at its final counts, with the tick
// marks hidden and today's counter at 0.
QVariant ZRStatisticsInvocationLayer::defaultValueForKey(const QString &key) const
{
    if (key == morphKey || key == fadeKey || key == labelsKey)
        return 1.0;
    if (key == todayCountKey || key == ticksKey)
        return 0.0;
    return QVLayer::defaultValueForKey(key);
}

// Three cases: a waiting rebuild takes over the new list, a list of the same length morphs in
// place, and another length leads to a rebuild. Of several lists that arrive during one fade only
// the last is shown.
void ZRStatisticsInvocationLayer::setGraphData(const QList<Entry> &entries, bool animate)
{
    if (m_retained) {
        // A rebuild is under way: these data replace the ones it waits with.
        m_retained = entries;
        m_retainedAnimate = animate;
        return;
    }
    if (entries.size() == m_entries.size()) {
        // No entries change nothing.
        if (!entries.isEmpty())
            showEntries(entries, m_entries, animate);
        return;
    }
    // Another length is a new graph: the old one fades out first (when there
    // is one to see), then the new one rises from the bottom.
    m_retained = entries;
    m_retainedAnimate = animate;
    if (animate && !m_entries.isEmpty()) {
        setUpdateAnimationInProgress(true);
        // The fade starts from the opacity on screen. The parameter hides the method of the same
        // name, hence the explicit this.
        this->animate(fadeKey, presentationValueForKey(fadeKey), 0.0, fadeDuration);
        return;
    }
    rebuild();
}

// Needs m_retained to be set. It is copied and cleared first, because the handler for the end of
// the morph takes a retained list as a sign that a rebuild is still waiting.
void ZRStatisticsInvocationLayer::rebuild()
{
    const QList<Entry> entries = *m_retained;
    const bool animate = m_retainedAnimate;
    m_retained.reset();
    // The old graph was faded to 0, so the opacity must be back at 1 for the new one to be seen.
    setValueForKey(fadeKey, 1.0);
    // The hover marks belong to the old graph.
    unhoverSample();
    // The flat copy keeps the labels and the length, so each day rises from 0 at its own place.
    QList<Entry> flat = entries;
    for (Entry &entry : flat)
        entry.count = 0;
    if (animate) {
        // Labels, day lines and counter fade in while the line rises.
        m_entries = flat;
        this->animate(labelsKey, 0.0, 1.0, updateDuration);
        setValueForKey(todayCountKey, 0.0);
        showEntries(entries, flat, true);
    } else {
        setValueForKey(labelsKey, 1.0);
        showEntries(entries, entries, false);
    }
}

// Sets both ends of the morph before starting it, as painting reads m_previous and m_entries
// together. The last entry is taken as today.
void ZRStatisticsInvocationLayer::showEntries(const QList<Entry> &entries, const QList<Entry> &from, bool animate)
{
    m_previous = from;
    m_entries = entries;
    const double today = entries.isEmpty() ? 0.0 : double(entries.last().count);
    if (animate) {
        // This also removes a present hover, whose point was computed for the counts before the
        // change.
        setUpdateAnimationInProgress(true);
        this->animate(morphKey, 0.0, 1.0, updateDuration);
        // One more activation ticks the counter over at once; other changes
        // count up or down to the new value.
        const double shown = shownTodayCount();
        // From 12 shown, 13 appears at once, while 20 is counted up to over the 750 ms of the
        // morph.
        if (today == shown + 1)
            setValueForKey(todayCountKey, today);
        else
            this->animate(todayCountKey, shown, today, updateDuration);
    } else {
        setValueForKey(morphKey, 1.0);
        setValueForKey(todayCountKey, today);
        // No morph was started whose end would clear the flag, so it is cleared here.
        setUpdateAnimationInProgress(false);
    }
    update();
}

QList<QRectF> ZRStatisticsInvocationLayer::hoverTickMarks() const
{
    // On the flat line of the graph's bottom edge, straddling it.
    QList<QRectF> marks;
    const qsizetype n = m_entries.size();
    const QSizeF size = frameForGraph().size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!m_entries[i].label.isEmpty())
            continue;
        // A count of 0 gives y = 1, so each mark reaches from 2 below the base line to 1 above it.
        // Taking off the half point in x makes it cover one whole pixel column.
        const QPointF point = Graph::samplePoint(int(i), int(n), 0, 1, size);
        marks.append(QRectF(point.x() - 0.5, point.y() - 3, 1, 3));
    }
    return marks;
}

// The graph's own entries and running animations stay as they are, so removeTemporaryValues only
// has to drop this list to return to them.
void ZRStatisticsInvocationLayer::setTemporaryGraphData(const QList<Entry> &entries)
{
    m_temporary = entries;
    update();
}

void ZRStatisticsInvocationLayer::removeTemporaryValues()
{
    m_temporary.reset();
    update();
}

// Setting the flag ends a present hover, and hoverSample refuses new ones until it is cleared.
void ZRStatisticsInvocationLayer::setUpdateAnimationInProgress(bool inProgress)
{
    m_updateInProgress = inProgress;
    if (inProgress)
        unhoverSample();
}

// Each call hides the bubble and restarts the 300 ms delay, so the bubble comes up only when the
// pointer has rested. A point between samples has no label and gets a dot without a bubble.
void ZRStatisticsInvocationLayer::hoverSample(const QPointF &point, const QString &label, bool showYIndicator)
{
    m_bubbleDelay.stop();
    if (m_entries.isEmpty() || m_updateInProgress) {
        unhoverSample();
        return;
    }
    // The tick marks fade in only when a hover begins, not again for each move from sample to
    // sample.
    if (!m_hover)
        animate(ticksKey, presentationValueForKey(ticksKey), 1.0, hoverDuration);
    m_hover = HoverState{point, label, showYIndicator};
    hideBubble();
    if (!label.isEmpty())
        m_bubbleDelay.start();
    update();
}

// May be called with no hover present; the tick marks then stay as they are and nothing is
// repainted.
void ZRStatisticsInvocationLayer::unhoverSample()
{
    m_bubbleDelay.stop();
    hideBubble();
    if (m_hover) {
        m_hover.reset();
        animate(ticksKey, presentationValueForKey(ticksKey), 0.0, hoverDuration);
        update();
    }
}

QString ZRStatisticsInvocationLayer::hoverBubbleText() const
{
    return m_bubble && m_bubble->isVisible() ? m_bubble->string() : QString();
}

// Runs when the delay is over. The bubble is created on first use and then kept, since hideBubble
// only hides it.
void ZRStatisticsInvocationLayer::showBubble()
{
    if (!m_hover || m_hover->label.isEmpty())
        return;
    const QFont font = ZRStatisticsContentView::statisticsFont(ZRStatisticsTheme::fontSizeForType(4));
    if (!m_bubble) {
        m_bubble = new QVCAVerticallyCenteredTextLayer(this);
        m_bubble->setZValue(10);
        m_bubble->setForegroundColor(Qt::white);
        m_bubble->setAlignment(Qt::AlignHCenter);
        m_bubble->setCornerRadius(7);
        // The digits sit a little above the centre, where they look centred.
        m_bubble->setAdditionalTextYOffset(2);
    }
    const QRectF g = frameForGraph();
    // The bubble is placed in the layer's own coordinates, with y downward, so the hover point is
    // flipped here as in drawInContext.
    const QPointF dot(g.x() + m_hover->point.x(), bounds().height() - (g.y() + m_hover->point.y()));
    QColor fill = ZRStatisticsTheme::gradientColorAt(m_hover->point.x() / g.width());
    fill.setAlphaF(0.8f);
    // The text counts as at least 20 wide, so with 6 points on each side a short number still gets
    // a bubble of 32 by 30.
    const double w = std::floor(std::max(20.0, QFontMetricsF(font).horizontalAdvance(m_hover->label))) + 12;
    const double h = ZRStatisticsTheme::fontSizeForType(4) + 12;
    m_bubble->setFont(font);
    m_bubble->setBackgroundFillColor(fill);
    m_bubble->setString(m_hover->label);
    m_bubble->setBounds(QRectF(0, 0, w, h));
    // Centred over the dot, with the lower edge 10 points above the dot's centre.
    m_bubble->setPos(dot.x() - w / 2, dot.y() - 10 - h);
    m_bubble->show();
}

void ZRStatisticsInvocationLayer::hideBubble()
{
    if (m_bubble)
        m_bubble->hide();
}

// Halfway through a morph from 4 to 10 this gives 7. A day the previous list does not have starts
// at 0, and temporary entries are not blended.
double ZRStatisticsInvocationLayer::paintedCount(qsizetype index) const
{
    const QList<Entry> &entries = m_temporary ? *m_temporary : m_entries;
    if (m_temporary)
        return double(entries[index].count);
    const double t = presentationValueForKey(morphKey).toDouble();
    const double from = index < m_previous.size() ? double(m_previous[index].count) : 0;
    return from + (double(entries[index].count) - from) * t;
}

// Both maxima are rounded before they are blended: going from 18 to 43, the scale runs from 20 to
// 50 and is 35 halfway. The result can therefore be divided by even when all counts are 0.
double ZRStatisticsInvocationLayer::paintedMaximum() const
{
    if (m_temporary)
        return double(Graph::roundValueTo10(maximumOf(*m_temporary)));
    const double t = presentationValueForKey(morphKey).toDouble();
    const double from = double(Graph::roundValueTo10(maximumOf(m_previous)));
    const double to = double(Graph::roundValueTo10(maximumOf(m_entries)));
    return from + (to - from) * t;
}

QList<ZRStatisticsInvocationLayer::DayLabel> ZRStatisticsInvocationLayer::dayLabels() const
{
    // Each label stands right of its day line, in the band between the
    // graph's base line and the line's lower end 10 points above the
    // bottom, and reaches at most to 5 points before the next labelled
    // day's line (the last one to the layer's edge less 5 points).
    const QList<Entry> &entries = m_temporary ? *m_temporary : m_entries;
    const QRectF g = frameForGraph();
    const int n = int(entries.size());
    QList<DayLabel> labels;
    for (int i = 0; i < n; ++i) {
        if (!entries[i].label.isEmpty())
            labels.append({g.x() + std::floor(Graph::samplePoint(i, n, 0, 1, g.size()).x()) + 5, 0, entries[i].label,
                           ZRStatisticsTheme::gradientColorAt(double(i) / std::max(1, n - 1))});
    }
    // The room needs the next label's place, hence a second pass. With day lines at 200 and 340
    // the labels start at 205 and 345, and the first has 340 - 5 - 205 = 135 points.
    for (qsizetype k = 0; k < labels.size(); ++k)
        labels[k].room = (k + 1 < labels.size() ? labels[k + 1].x - 5 : bounds().width()) - 5 - labels[k].x;
    return labels;
}

QFont ZRStatisticsInvocationLayer::dayLabelFont() const
{
    // The legend's size, or the largest smaller one at which every label
    // fits its room.
    const QList<DayLabel> labels = dayLabels();
    QFont font;
    // If no size fits, the loop ends with the smallest one tried, and the labels may be wider than
    // their room. With no labels the first size is kept.
    for (double size = ZRStatisticsTheme::fontSizeForType(3); size >= MinimumDayLabelFontSize; size -= 0.5) {
        font = ZRStatisticsContentView::statisticsFont(size);
        const QFontMetricsF metrics(font);
        if (std::ranges::all_of(
                labels, [&](const DayLabel &label) { return metrics.horizontalAdvance(label.text) <= label.room; }))
            break;
    }
    return font;
}

QList<QRectF> ZRStatisticsInvocationLayer::dayLabelFrames() const
{
    const QFontMetricsF metrics(dayLabelFont());
    const double height = std::max(24.0, std::ceil(metrics.height()));
    // This is the height at which drawInContext ends the day lines, 40 points below the base line,
    // so labels and lines finish level.
    const double lineEnd = bounds().height() - (frameForGraph().y() - 40);
    QList<QRectF> frames;
    for (const DayLabel &label : dayLabels()) {
        // A text 60 wide with 135 points of room gets a frame of 120, with 80 points of room one
        // of 80. A text wider than its room keeps its full width, so the frame does not cut it.
        const double width = std::max(std::ceil(metrics.horizontalAdvance(label.text)), std::min(120.0, label.room));
        frames.append(QRectF(label.x, lineEnd - height, width, height));
    }
    return frames;
}

// The order of painting is the stacking order: tick marks, grid, day lines, filling, line, today's
// circle and last the hover dot. The opacities of the fade and of the labels are multiplied, so
// labels also vanish with a graph that fades out.
void ZRStatisticsInvocationLayer::drawInContext(QPainter &painter)
{
    QVLayer::drawInContext(painter);
    const QList<Entry> &entries = m_temporary ? *m_temporary : m_entries;
    const QRectF g = frameForGraph();
    const double height = bounds().height();
    // Graph coordinates (y up from the graph's base line) to the painter's.
    const auto toPainter = [&](const QPointF &p) { return QPointF(g.x() + p.x(), height - (g.y() + p.y())); };
    const double top = paintedMaximum();
    const int n = int(entries.size());
    // The share picture shows the final look, whatever runs.
    painter.setOpacity(m_temporary ? 1.0 : presentationValueForKey(fadeKey).toDouble());
    const double labelsOpacity = m_temporary ? 1.0 : presentationValueForKey(labelsKey).toDouble();

    // The tick marks at the unlabelled days, under everything else.
    if (const double ticks = hoverTickMarksOpacity(); ticks > 0 && !m_temporary) {
        painter.save();
        painter.setOpacity(painter.opacity() * ticks);
        QColor tickColor(151, 151, 151);
        tickColor.setAlphaF(0.6f);
        for (const QRectF &mark : hoverTickMarks()) {
            // With y upward the mark's upper edge is at y plus height; that corner becomes the top
            // left one after the flip.
            const QPointF topLeft = toPainter(QPointF(mark.x(), mark.y() + mark.height()));
            painter.fillRect(QRectF(topLeft, mark.size()), tickColor);
        }
        painter.restore();
    }

    // Grid: the base line and the scale top, dashed, with their legend.
    QPen gridPen(QColor(221, 221, 221));
    gridPen.setStyle(Qt::DashLine);
    painter.setPen(gridPen);
    const QFont legendFont = ZRStatisticsContentView::statisticsFont(ZRStatisticsTheme::fontSizeForType(3));
    painter.setFont(legendFont);
    const QFontMetricsF legendMetrics(legendFont);
    // The legend names the new scale top at once, while the line still moves towards it.
    const quint64 legendTop = Graph::roundValueTo10(maximumOf(entries));
    const QList<std::pair<double, QString>> legend{{0.0, QLocale().toString(0)},
                                                   {g.height(), QLocale().toString(legendTop)}};
    for (const auto &[y, text] : legend) {
        const QPointF left = toPainter(QPointF(-25, y));
        painter.drawLine(left, toPainter(QPointF(g.width() + 25, y)));
        painter.save();
        painter.setOpacity(painter.opacity() * labelsOpacity);
        painter.setPen(QColor(138, 138, 138));
        // The text ends 15 points left of the dashed line, which itself starts 25 points before
        // the graph.
        const QRectF labelRect(0, left.y() - legendMetrics.height() / 2, g.x() - 15 - 25, legendMetrics.height());
        painter.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, text);
        painter.restore();
    }
    // With no entries the grid and its legend, 0 and 10, are all there is; the code below needs a
    // last point.
    if (n == 0)
        return;

    // While morphing, both the counts and the scale top run between their
    // old and new values.
    QList<QPointF> points;
    for (int i = 0; i < n; ++i) {
        const double x = Graph::samplePoint(i, n, 0, 1, g.size()).x();
        // The height follows the rule of samplePoint, but with a scale top that can be fractional
        // during a morph, which that function's whole-number maximum cannot carry.
        points.append(QPointF(x, std::floor(paintedCount(i) / top * g.height()) + 1));
    }

    // Day lines and labels of the labelled days, each label in the colour
    // the graph's line has at its day.
    const double graphOpacity = painter.opacity();
    painter.setOpacity(graphOpacity * labelsOpacity);
    painter.setPen(gridPen);
    for (int i = 0; i < n; ++i) {
        if (entries[i].label.isEmpty())
            continue;
        // The middle of the pixel column keeps the thin line sharp.
        const double x = std::floor(points[i].x()) + 0.5;
        painter.drawLine(toPainter(QPointF(x, -40)), toPainter(QPointF(x, points[i].y())));
    }
    const QList<DayLabel> labels = dayLabels();
    const QList<QRectF> labelFrames = dayLabelFrames();
    painter.setFont(dayLabelFont());
    // dayLabels and dayLabelFrames go through the same days in the same order, so index k stands
    // for one day in both.
    for (qsizetype k = 0; k < labels.size(); ++k) {
        painter.setPen(labels[k].color);
        painter.drawText(labelFrames[k], Qt::AlignLeft | Qt::AlignTop, labels[k].text);
    }

    painter.setOpacity(graphOpacity);

    // The filling and the line.
    QPainterPath line;
    QPainterPath filling;
    // The outline starts on the base line, follows the samples and drops back to the base line
    // under the last one, so that closing it adds only the lower edge.
    filling.moveTo(toPainter(QPointF(0, 0)));
    for (int i = 0; i < n; ++i) {
        const QPointF p = toPainter(points[i]);
        if (i == 0)
            line.moveTo(p);
        else
            line.lineTo(p);
        filling.lineTo(p);
    }
    filling.lineTo(toPainter(QPointF(points.last().x(), 0)));
    filling.closeSubpath();
    // The flip changes only y, so the frame's left and right edges are valid for the painter as
    // they are.
    QLinearGradient gradient = horizontalGradient(g.left(), g.right());
    painter.save();
    painter.setOpacity(0.12);
    painter.fillPath(filling, gradient);
    painter.restore();
    painter.setPen(QPen(QBrush(gradient), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);

    // Today: the circle and its counter.
    const QPointF today = toPainter(points.last());
    const QColor todayColor = ZRStatisticsTheme::gradientColorAt(1);
    painter.setPen(QPen(todayColor, 2));
    painter.setBrush(Qt::white);
    // Painted after the line, so the white inside covers the line's end.
    painter.drawEllipse(today, 6, 6);
    painter.setFont(ZRStatisticsContentView::statisticsFont(ZRStatisticsTheme::fontSizeForType(1)));
    painter.setPen(todayColor);
    painter.setOpacity(graphOpacity * labelsOpacity);
    const double shownToday = m_temporary ? double(entries.last().count) : shownTodayCount();
    // The count is fractional while it runs and is rounded to a whole number for display. The text
    // starts 12 points right of the circle's centre.
    painter.drawText(QRectF(today.x() + 12, today.y() - 12, 120, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QLocale().toString(qulonglong(std::llround(shownToday))));
    painter.setOpacity(graphOpacity);

    // The hover dot, mark and bubble.
    if (!m_hover)
        return;
    const QPointF dot = toPainter(m_hover->point);
    const QColor color = ZRStatisticsTheme::gradientColorAt(m_hover->point.x() / g.width());
    if (m_hover->showYIndicator) {
        painter.setPen(QColor::fromRgbF(0.46f, 0.46f, 0.46f));
        // The mark hangs from the base line, 5 points downward, at the hovered day.
        const QPointF base = toPainter(QPointF(m_hover->point.x(), 0));
        painter.drawLine(base, base + QPointF(0, 5));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(dot, 5, 5);
}

} // namespace zinnor

#include "moc_ZRStatisticsInvocationLayer.cpp"
