// The numbers behind the statistics window's three pages: the theme (fonts
// and the colour gradient), the feature rows' places, order, colours and bar
// lengths, the activations graph's frames, scale and hover, and the powers'
// normalized usages, order, layout and percentages.
//
// Rectangles are in the pages' drawing coordinates with y growing upward
// (the lowest row, the graph's base line at small y); the views flip them
// once when they paint.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

namespace zinnor {

namespace ZRStatisticsTheme {

// The family the design names; absent on this system, so the views fall
// back to the system font.
inline const QString FontName = QStringLiteral("AvenirNext-Regular");
// Type 2 is the large power counter, type 3 the graph legend; every other
// type is 18 points.
double fontSizeForType(unsigned type);
// The five colours of the gradient, first to last.
QList<QColor> gradientColors();
// The gradient's colour at a location from 0 to 1 (stops evenly spaced).
QColor gradientColorAt(double location);

} // namespace ZRStatisticsTheme

namespace ZRStatisticsFeatureListGeometry {

constexpr double RowWidth = 760;
constexpr double RowHeight = 46;
constexpr double RowSpacing = 14;
constexpr double BottomMargin = 55;

// Row 0 is the lowest.
QRectF rowFrame(int index, double viewWidth);
// The centre a row slides to.
QPointF rowPosition(int index, double viewWidth);
double viewHeight(int rowCount);
// The top n rows with their gaps, when there are more than n rows; else
// empty.
QRectF rectForNumberOfFeatures(int n, int rowCount, const QRectF &bounds);

// Rows are ordered by count, the lowest row first; equal counts list their
// non-localized names alphabetically from the top (case-insensitive).
struct Line
{
    QString displayName;
    quint64 count = 0;
};
bool lineLessThan(const Line &a, const Line &b);

// Rows take the gradient's colours from the top down, restarting after
// 3 × stops − 1 steps (the sixteenth row repeats the first colour).
double colorLocationForRowFromTop(int indexFromTop, int gradientStops = 5);

// The filled share of a row's bar: the count against the largest, but a
// used feature shows at least 6 points of the usable width (bar width less
// its fading end).
double barLevel(quint64 count, quint64 maximumCount, double barWidth);
// Whether the row's counter animates as well as its bar: a count that rose
// by exactly one simply changes.
bool counterAnimatesFrom(quint64 currentCount, quint64 newCount);

} // namespace ZRStatisticsFeatureListGeometry

namespace ZRStatisticsGraphGeometry {

// The next multiple of 10 strictly above the value (the graph's scale top).
quint64 roundValueTo10(quint64 value);
// The bounds less 150 points left and right and 50 above and below.
QRectF frameForGraph(const QRectF &bounds);
// The day's sample in the graph's own coordinates: x spread over the width
// (at least two samples), y its share of the scale top.
QPointF samplePoint(int index, int sampleCount, double count, quint64 maximum, const QSizeF &graphSize);

struct Entry
{
    quint64 count = 0;
    QString label;
};
struct Hover
{
    QPointF point; // in the graph's own coordinates
    QString label; // empty between samples
    bool showYIndicator = false;
};
// What the pointer (in the view) hovers over the graph frame, the entries
// oldest first: a sample it snaps to (with its count as label), a place
// between two samples (no label), or nothing. The newest day is never
// hovered.
std::optional<Hover> hoverAt(const QPointF &pointer, const QRectF &graphFrame, const QList<Entry> &entries);

} // namespace ZRStatisticsGraphGeometry

namespace ZRStatisticsPowersGeometry {

constexpr double ItemSize = 290;

// 0 for the least used, 100 for the most used; the usage itself when all
// are equal.
quint64 normalizedUsage(quint64 usage, quint64 maximum, quint64 minimum);
// Display indices (left to right) of the powers ordered by usage, most used
// first: the most used in the middle, the others alternating left and right.
QList<int> displayIndices(int powerCount);
// The width of the ring square a share s from 0 to 1 gives.
double occupiedWidthForShare(double share, double itemSize = ItemSize);
// The ring scale of a usage percentage.
double ringScaleForPercentage(double percentage);
// Centre x of each power in display order, the row centred on centerX;
// shares are the normalized usages over their sum (all 0 for the first,
// zero-usage layout).
QList<double> layoutCenters(const QList<double> &sharesInDisplayOrder, double centerX);
// The percentages shown for usages ordered from the least to the most used:
// every used power at least 1%, the most used taking the rest so that they
// add up to 100 (none below 0).
QList<quint64> counterPercentages(const QList<quint64> &usagesLeastFirst);

} // namespace ZRStatisticsPowersGeometry

} // namespace zinnor
