/*
 * Holds pure calculations that keep no state: each result depends on the arguments and the
 * constants alone. The feature list takes its row places, order, colours and bar lengths from
 * here. For the graph, roundValueTo10 gives the scale top, against which samplePoint and hoverAt
 * place counts. For the powers, layoutCenters adds up the widths that occupiedWidthForShare
 * returns and then centres the row.
 */
#include "ZRStatisticsGeometry.h"

#include <QSizeF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zinnor {

namespace ZRStatisticsTheme {

double fontSizeForType(unsigned type)
{
    switch (type) {
    case 2:
        return 46;
    case 3:
        return 16;
    default:
        return 18;
    }
}

QList<QColor> gradientColors()
{
    return {QColor(0, 135, 219), QColor(70, 229, 223), QColor(29, 189, 57), QColor(252, 229, 2), QColor(235, 74, 0)};
}

// Location 0.375 gives position 1.5, the colour halfway between the second and the third.
QColor gradientColorAt(double location)
{
    const QList<QColor> colors = gradientColors();
    const double position = std::clamp(location, 0.0, 1.0) * double(colors.size() - 1);
    // At location 1 the position is 4, and without this limit lower + 1 would run past the last
    // colour; with it lower is 3 and t is 1, which gives the last colour exactly.
    const int lower = std::min(int(std::floor(position)), int(colors.size()) - 2);
    const double t = position - lower;
    const QColor &a = colors[lower];
    const QColor &b = colors[lower + 1];
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace ZRStatisticsTheme

namespace ZRStatisticsFeatureListGeometry {

// In a view 1000 wide, row 2 starts at x = 120 and y = 55 + 2 × 60 = 175.
QRectF rowFrame(int index, double viewWidth)
{
    return QRectF(std::floor((viewWidth - RowWidth) / 2), BottomMargin + index * (RowHeight + RowSpacing), RowWidth,
                  RowHeight);
}

QPointF rowPosition(int index, double viewWidth)
{
    const QRectF frame = rowFrame(index, viewWidth);
    return QPointF(std::floor(frame.width() / 2) + frame.x(), std::floor(frame.height() / 2 + frame.y()));
}

// Each row brings the gap above it, so the highest row has one too: 3 rows need 55 + 3 × 60 = 235.
double viewHeight(int rowCount)
{
    return BottomMargin + (RowHeight + RowSpacing) * rowCount;
}

QRectF rectForNumberOfFeatures(int n, int rowCount, const QRectF &bounds)
{
    if (n <= 0 || rowCount <= n)
        return QRectF();
    // Besides the gaps between the rows, one above and one below are counted: 3 rows give 3 × 46 +
    // 4 × 14 = 194. With y growing upward, the top rows lie at the far end of the bounds.
    const double height = n * RowHeight + (n + 1) * RowSpacing;
    return QRectF(bounds.x(), bounds.y() + bounds.height() - height, bounds.width(), height);
}

bool lineLessThan(const Line &a, const Line &b)
{
    if (a.count != b.count)
        return a.count < b.count;
    // Row 0 is the lowest: the name that comes last alphabetically goes
    // lowest, so the list reads alphabetically from the top.
    return QString::compare(a.displayName, b.displayName, Qt::CaseInsensitive) > 0;
}

// With 5 stops there are 14 steps: row 7 gets 0.5, row 14 gets 1 and row 15 starts again at 0. The
// lower limit of 1 keeps the division valid when there are no stops.
double colorLocationForRowFromTop(int indexFromTop, int gradientStops)
{
    const int steps = std::max(1, 3 * gradientStops - 1);
    return double(indexFromTop % (steps + 1)) / steps;
}

// A bar 228 wide has 200 usable points. A count of 1 against 1000 would fill 0.2 of a point, is
// raised to 6 and gives 0.03. A count of 0 stays at 0, and a maximum of 0 is taken as 1 to avoid
// dividing by zero.
double barLevel(quint64 count, quint64 maximumCount, double barWidth)
{
    constexpr double fadingWidth = 28.0;
    constexpr double minimumLength = 6.0;
    const double usable = std::max(1.0, barWidth - fadingWidth);
    double length = double(count) / double(std::max<quint64>(1, maximumCount)) * usable;
    if (count > 0)
        length = std::max(length, minimumLength);
    return length / usable;
}

bool counterAnimatesFrom(quint64 currentCount, quint64 newCount)
{
    return newCount != currentCount + 1;
}

} // namespace ZRStatisticsFeatureListGeometry

namespace ZRStatisticsGraphGeometry {

// The division drops the last digit: 0 gives 10, 19 gives 20 and 20 gives 30. An empty graph thus
// still has a scale that can be divided by.
quint64 roundValueTo10(quint64 value)
{
    return value / 10 * 10 + 10;
}

QRectF frameForGraph(const QRectF &bounds)
{
    return QRectF(bounds.x() + 150, bounds.y() + 50, bounds.width() - 300, bounds.height() - 100);
}

QPointF samplePoint(int index, int sampleCount, double count, quint64 maximum, const QSizeF &graphSize)
{
    const int n = std::max(sampleCount, 2);
    // The half point puts x in the middle of a pixel column, and the limit keeps the last sample
    // inside: at width 560 it lies at 559.5, not 560.5.
    const double x = std::min(std::floor(double(index) / (n - 1) * graphSize.width()) + 0.5, graphSize.width() - 0.5);
    const double share = maximum == 0 ? 0 : count / double(maximum);
    return QPointF(x, std::floor(share * graphSize.height()) + 1);
}

// With 29 entries over a width of 560 the step is 20. At x = 43 the remainder 3 is in the first
// third, so the hover snaps back to sample 2 at 40; at 55 the remainder 15 is in the last third
// and it snaps on to sample 3 at 60. At 47 the remainder 7 is in the middle third, and the height
// is interpolated between samples 2 and 3.
std::optional<Hover> hoverAt(const QPointF &pointer, const QRectF &graphFrame, const QList<Entry> &entries)
{
    if (!graphFrame.adjusted(-20, -20, 20, 20).contains(pointer))
        return std::nullopt;
    const qsizetype n = entries.size();
    if (n == 0)
        return std::nullopt;
    const double w = graphFrame.width();
    const double x = std::clamp(pointer.x(), graphFrame.x(), graphFrame.x() + w - 1) - graphFrame.x();
    const qint64 i = n == 1 ? 0 : qint64(std::ceil(x / w * double(n - 1)));
    if (i >= n)
        return std::nullopt;

    // A single sample has no step: the pointer always stands on it.
    const bool unbounded = n == 1;
    const double s = unbounded ? std::numeric_limits<double>::infinity() : std::ceil(w / double(n - 1));
    const double r = unbounded ? std::floor(x) : double(qint64(x) % qint64(s));
    double offset;
    if (r < s / 3)
        offset = 0;
    else if (r <= 2 * s / 3)
        offset = r;
    else
        offset = s;

    quint64 maximum = 0;
    for (const Entry &entry : entries)
        maximum = std::max(maximum, entry.count);
    const double top = double(roundValueTo10(maximum));
    const double h = graphFrame.height();

    const bool onSample = offset == 0 || offset == s;
    if (!onSample) {
        // A middle third exists only with two or more entries and x above 0, so i is at least 1
        // here.
        const double before = double(entries[i - 1].count);
        const double value = before + (double(entries[i].count) - before) / s * offset;
        return Hover{QPointF(x, value / top * h + 0.5), QString(), false};
    }
    // A pointer exactly on a sample's column (no remainder) means that sample,
    // not the one before it.
    const qint64 sample = offset == s || (r == 0 && i >= 1) ? i : std::max<qint64>(i - 1, 0);
    // A lone sample is the newest as well, but is still reported.
    if (!unbounded && sample == n - 1)
        return std::nullopt;
    const Entry &entry = entries[sample];
    const double y = double(entry.count) / top * h;
    const bool indicator = entry.label.isEmpty() || (i == 0 && offset == 0);
    return Hover{QPointF(x - r + (unbounded ? 0 : offset), y + 0.5), QString::number(entry.count), indicator};
}

} // namespace ZRStatisticsGraphGeometry

namespace ZRStatisticsPowersGeometry {

// The usage must not lie below the minimum, as the unsigned difference would wrap. Usage 30
// between 10 and 50 gives 50; fractions are cut off.
quint64 normalizedUsage(quint64 usage, quint64 maximum, quint64 minimum)
{
    if (maximum > minimum)
        return quint64(double(usage - minimum) / double(maximum - minimum) * 100);
    return minimum;
}

// Five powers give 3, 2, 4, 1, 5, so here the places count from 1.
QList<int> displayIndices(int powerCount)
{
    QList<int> indices;
    const int z = (powerCount + 1) / 2;
    for (int j = 0; j < powerCount; ++j) {
        if (j == 0)
            indices.append(z);
        else if (j % 2 == 1)
            indices.append(z - (j + 1) / 2);
        else
            indices.append(z + j / 2);
    }
    return indices;
}

// The same whole number of points is taken off both sides: share 1 keeps 290, share 0.5 loses 50
// on each side and keeps 190.
double occupiedWidthForShare(double share, double itemSize)
{
    return itemSize - 2 * std::floor(itemSize * (1 - share) * 0.7 * 0.5);
}

double ringScaleForPercentage(double percentage)
{
    return 0.3 + 0.7 * percentage / 100;
}

// Two shares of 0.5 are 190 wide each, with centres at 95 and 285; for centerX 400 both move by
// 210, to 305 and 495.
QList<double> layoutCenters(const QList<double> &sharesInDisplayOrder, double centerX)
{
    QList<double> centers;
    double x = 0;
    for (const double share : sharesInDisplayOrder) {
        const double w = occupiedWidthForShare(share);
        centers.append(x + std::floor(w / 2));
        x += w;
    }
    const double shift = centerX - std::floor(x / 2);
    for (double &center : centers)
        center += shift;
    return centers;
}

// The usages must come least first, because the last one takes what remains. For 0, 1 and 299 the
// result is 0, 1 and 99. If all are 0, all percentages are 0.
QList<quint64> counterPercentages(const QList<quint64> &usagesLeastFirst)
{
    quint64 sum = 0;
    for (const quint64 usage : usagesLeastFirst)
        sum += usage;
    const double total = double(std::max<quint64>(1, sum));
    QList<quint64> percentages;
    quint64 remaining = 100;
    for (qsizetype k = 0; k < usagesLeastFirst.size(); ++k) {
        const quint64 usage = usagesLeastFirst[k];
        const quint64 percentage = usage > 0 ? quint64(std::round(std::max(0.01, double(usage) / total) * 100)) : 0;
        const bool last = k == usagesLeastFirst.size() - 1;
        // Taking no more than what remains keeps the unsigned remainder from wrapping below 0.
        const quint64 shown = last && sum != 0 ? remaining : std::min(remaining, percentage);
        percentages.append(shown);
        remaining -= shown;
    }
    return percentages;
}

} // namespace ZRStatisticsPowersGeometry

} // namespace zinnor
