/*
 * Pins down the numbers behind the statistics page with pure functions, without a view or
 * resources: theme colours and font sizes, rows of the feature list, the graph with its hover
 * logic, and the rings of the powers. Rectangles and points here have y growing upward from the
 * bottom edge, which views must turn round for the screen. Many cases sit right at a limit, such
 * as an empty list, a maximum of zero or one entry too few, where a formula would divide by zero
 * or wrap below zero.
 */
#include "ZRStatisticsGeometry.h"

#include <QSizeF>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace zinnor {

namespace List = ZRStatisticsFeatureListGeometry;
namespace Graph = ZRStatisticsGraphGeometry;
namespace Powers = ZRStatisticsPowersGeometry;

TEST(StatisticsTheme, FontSizesByType)
{
    for (const unsigned type : {0u, 1u, 4u, 5u})
        EXPECT_EQ(ZRStatisticsTheme::fontSizeForType(type), 18) << type;
    EXPECT_EQ(ZRStatisticsTheme::fontSizeForType(2), 46);
    EXPECT_EQ(ZRStatisticsTheme::fontSizeForType(3), 16);
    EXPECT_EQ(ZRStatisticsTheme::gradientColorAt(0), QColor(0, 135, 219));
    EXPECT_EQ(ZRStatisticsTheme::gradientColorAt(1), QColor(235, 74, 0));
    // The middle is a colour stop of its own: a straight blend of the two ends would give about
    // (118, 105, 110).
    EXPECT_EQ(ZRStatisticsTheme::gradientColorAt(0.5), QColor(29, 189, 57));
}

TEST(StatisticsFeatureRows, RowsStackAboveTheBottomMargin)
{
    EXPECT_EQ(List::viewHeight(36), 2215);
    // 900 less 70 on both sides leaves 760. Row 2 starts at 55 + 2 * 60 = 175, and the odd width
    // of 901 still gives whole coordinates.
    EXPECT_EQ(List::rowFrame(0, 900), QRectF(70, 55, 760, 46));
    EXPECT_EQ(List::rowFrame(2, 901), QRectF(70, 175, 760, 46));
    // The position is the centre of the row: 70 + 380 = 450 across and 55 + 60 + 23 = 138 up.
    EXPECT_EQ(List::rowPosition(1, 900), QPointF(450, 138));
}

TEST(StatisticsFeatureRows, RectOfTheTopRows)
{
    const QRectF seven(0, 0, 900, List::viewHeight(7));
    // Asking for as many rows as there are gives an empty rectangle; a part is cut out only when
    // more rows exist.
    EXPECT_TRUE(List::rectForNumberOfFeatures(7, 7, seven).isEmpty());
    const QRectF eight(0, 0, 900, List::viewHeight(8));
    const QRectF top = List::rectForNumberOfFeatures(7, 8, eight);
    EXPECT_EQ(top.height(), 434);
    // Eight rows are 535 high, so the rectangle runs from 101 up to 535. With y upward, touching
    // the full height means touching the top edge.
    EXPECT_EQ(top.y() + top.height(), eight.height());
    EXPECT_EQ(top.width(), 900);
    EXPECT_TRUE(List::rectForNumberOfFeatures(0, 8, eight).isEmpty());
}

TEST(StatisticsFeatureRows, EqualCountsReadAlphabeticallyFromTheTop)
{
    QList<List::Line> lines{{QStringLiteral("web History"), 3},
                            {QStringLiteral("Actions"), 3},
                            {QStringLiteral("Emoji"), 9},
                            {QStringLiteral("Calendars"), 0},
                            {QStringLiteral("Tags"), 3}};
    // The sort puts the lowest row first, so counts ascend while equal counts run backwards
    // through the alphabet: Calendars, web History, Tags, Actions, Emoji. Reading from the end
    // turns both round.
    std::stable_sort(lines.begin(), lines.end(), List::lineLessThan);
    QStringList fromTop;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        fromTop.append(it->displayName);
    EXPECT_EQ(fromTop,
              (QStringList{QStringLiteral("Emoji"), QStringLiteral("Actions"), QStringLiteral("Tags"),
                           QStringLiteral("web History"), QStringLiteral("Calendars")}));
}

// Fifteen rows span the gradient in 14 steps, so row 14 lands exactly on its end, row 15 starts
// again at 0 and row 16 is at 1/14.
TEST(StatisticsFeatureRows, ColoursRestartAtTheSixteenthRow)
{
    EXPECT_EQ(List::colorLocationForRowFromTop(0), 0);
    EXPECT_EQ(List::colorLocationForRowFromTop(14), 1);
    EXPECT_EQ(List::colorLocationForRowFromTop(15), 0);
    EXPECT_DOUBLE_EQ(List::colorLocationForRowFromTop(16), 1.0 / 14);
}

// One use in 1000 would be 0.4 of the 400 points, so it is raised to a minimum of 6, while zero
// uses get no bar. A maximum of 0 is treated as 1, and the level is then the count itself and may
// exceed 1.
TEST(StatisticsFeatureRows, BarsShowEveryUseAndCountersStepByOne)
{
    // 400 points usable after the bar's fading end.
    EXPECT_DOUBLE_EQ(List::barLevel(1, 1000, 428), 6.0 / 400);
    EXPECT_EQ(List::barLevel(0, 1000, 428), 0);
    EXPECT_EQ(List::barLevel(500, 1000, 428), 0.5);
    EXPECT_EQ(List::barLevel(7, 0, 428), 1.0 * 7);
    // Only the step up by one goes without animation; one down, from 41 to 40, animates like a
    // larger jump.
    EXPECT_FALSE(List::counterAnimatesFrom(41, 42));
    EXPECT_TRUE(List::counterAnimatesFrom(41, 43));
    EXPECT_TRUE(List::counterAnimatesFrom(41, 40));
}

TEST(StatisticsGraph, ScaleTopIsTheNextMultipleOfTen)
{
    // A value that is already a multiple of ten moves to the next one, which keeps the highest
    // sample below the top. Zero gives 10, so the scale never has a height of 0 to divide by.
    const std::pair<quint64, quint64> cases[] = {{0, 10}, {9, 10}, {10, 20}, {30, 40}, {37, 40}, {95, 100}};
    for (const auto &[value, top] : cases)
        EXPECT_EQ(Graph::roundValueTo10(value), top) << value;
    EXPECT_EQ(Graph::frameForGraph(QRectF(0, 0, 900, 400)), QRectF(150, 50, 600, 300));
}

TEST(StatisticsGraph, ZerosLieFlatOnTheBaseLine)
{
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(Graph::samplePoint(i, 29, 0, 10, QSizeF(560, 300)).y(), 1) << i;
    // Samples lie 560 / 28 = 20 points apart, moved right by half a point: sample 14 is at 280.5.
    // The last would fall at 560.5, outside the graph, and is held at 559.5 instead.
    EXPECT_EQ(Graph::samplePoint(0, 29, 0, 10, QSizeF(560, 300)).x(), 0.5);
    EXPECT_EQ(Graph::samplePoint(28, 29, 0, 10, QSizeF(560, 300)).x(), 559.5);
    // Half of the scale is 150 of the 300 points, plus the 1 point on which zeros lie.
    EXPECT_EQ(Graph::samplePoint(14, 29, 20, 40, QSizeF(560, 300)), QPointF(280.5, 151));
}

TEST(StatisticsGraph, HoverSnapsToSamplesOrLiesBetween)
{
    const QRectF frame(150, 50, 600, 300);
    QList<Graph::Entry> entries;
    // Seven samples over 600 points stand 100 apart with values 0 to 60, so the scale reaches 70.
    // Samples 0, 3 and 6 carry a day label; the label of a hover is the value as text, not that
    // day.
    for (int i = 0; i < 7; ++i)
        entries.append({quint64(10 * i), i % 3 == 0 ? QStringLiteral("day") : QString()});
    const double y = 100;

    // 30 points right of sample 2 snaps to it.
    auto hover = Graph::hoverAt(QPointF(150 + 230, y), frame, entries);
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->label, QStringLiteral("20"));
    EXPECT_EQ(hover->point, QPointF(200, 20.0 / 70 * 300 + 0.5));
    EXPECT_TRUE(hover->showYIndicator);

    // 40 points right hovers between samples, without label.
    hover = Graph::hoverAt(QPointF(150 + 240, y), frame, entries);
    ASSERT_TRUE(hover);
    EXPECT_TRUE(hover->label.isEmpty());
    EXPECT_EQ(hover->point.x(), 240);
    EXPECT_FALSE(hover->showYIndicator);

    // 70 points right snaps to the next sample, a labelled day.
    hover = Graph::hoverAt(QPointF(150 + 270, y), frame, entries);
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->label, QStringLiteral("30"));
    EXPECT_EQ(hover->point.x(), 300);
    EXPECT_FALSE(hover->showYIndicator);

    // Exactly on a sample's column: that sample, label and all.
    hover = Graph::hoverAt(QPointF(150 + 400, y), frame, entries);
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->label, QStringLiteral("40"));
    EXPECT_EQ(hover->point.x(), 400);

    // The newest day is never hovered.
    EXPECT_FALSE(Graph::hoverAt(QPointF(150 + 599, y), frame, entries));
    EXPECT_FALSE(Graph::hoverAt(QPointF(150 + 580, y), frame, entries));

    // Left of the graph: within 20 points the oldest day, beyond nothing.
    hover = Graph::hoverAt(QPointF(150 - 15, y), frame, entries);
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->label, QStringLiteral("0"));
    EXPECT_EQ(hover->point.x(), 0);
    EXPECT_TRUE(hover->showYIndicator);
    EXPECT_FALSE(Graph::hoverAt(QPointF(150 - 25, y), frame, entries));
    // The same limit holds vertically: 25 points beyond the graph's edge is outside, although x is
    // well within it.
    EXPECT_FALSE(Graph::hoverAt(QPointF(400, 50 + 300 + 25), frame, entries));
}

TEST(StatisticsGraph, OneEntryOrNone)
{
    const QRectF frame(150, 50, 600, 300);
    // With no entries there is nothing to snap to, so the result is empty.
    EXPECT_FALSE(Graph::hoverAt(QPointF(300, 100), frame, {}));
    // A single entry has no spacing to divide the width by. It is hovered wherever the pointer is,
    // at x 0, although as the newest entry of a longer list it could not be.
    for (const double x : {150.0, 420.0, 749.0}) {
        const auto hover = Graph::hoverAt(QPointF(x, 100), frame, {{5, QStringLiteral("Today")}});
        ASSERT_TRUE(hover) << x;
        EXPECT_EQ(hover->point.x(), 0);
        EXPECT_EQ(hover->label, QStringLiteral("5"));
        EXPECT_TRUE(hover->showYIndicator);
    }
}

TEST(StatisticsPowers, NormalizedUsagesAndDisplayOrder)
{
    const quint64 usages[] = {50, 30, 20, 0, 0};
    QList<quint64> normalized;
    // The largest usage becomes 100 and the others their share of it: 30 of 50 is 60.
    for (const quint64 usage : usages)
        normalized.append(Powers::normalizedUsage(usage, 50, 0));
    EXPECT_EQ(normalized, (QList<quint64>{100, 60, 40, 0, 0}));
    // With largest and smallest equal there is no range to scale by, so the usage comes back as it
    // is.
    EXPECT_EQ(Powers::normalizedUsage(7, 7, 7), 7u);

    // The usages run from largest to smallest, and the first takes the middle place, the next ones
    // alternating left and right of it. Places start at 1 for an odd number and at 0 for an even
    // one, so they serve for ordering and not as list indices.
    EXPECT_EQ(Powers::displayIndices(5), (QList<int>{3, 2, 4, 1, 5}));
    EXPECT_EQ(Powers::displayIndices(4), (QList<int>{2, 1, 3, 0}));
    EXPECT_EQ(Powers::displayIndices(1), (QList<int>{1}));
    // Left to right: the usages in the order of their indices.
    const QList<int> indices = Powers::displayIndices(5);
    QList<std::pair<int, quint64>> placed;
    for (int k = 0; k < 5; ++k)
        placed.append({indices[k], usages[k]});
    // Places are unique, so the pairs are sorted by place alone and the usages never decide.
    std::sort(placed.begin(), placed.end());
    QList<quint64> leftToRight;
    for (const auto &entry : placed)
        leftToRight.append(entry.second);
    EXPECT_EQ(leftToRight, (QList<quint64>{0, 30, 50, 20, 0}));
}

TEST(StatisticsPowers, PercentagesAddUpToAHundred)
{
    EXPECT_EQ(Powers::counterPercentages({0, 0, 20, 30, 50}), (QList<quint64>{0, 0, 20, 30, 50}));
    // 1 of 1001 is about 0.1 percent but still shows as 1, because a used power never reads zero
    // here; the last entry takes the remaining 99.
    EXPECT_EQ(Powers::counterPercentages({1, 1000}), (QList<quint64>{1, 99}));
    EXPECT_EQ(Powers::counterPercentages({0, 0, 0}), (QList<quint64>{0, 0, 0}));
    // Rounding up the others never drives the last below zero.
    EXPECT_EQ(Powers::counterPercentages({1, 1, 1}), (QList<quint64>{33, 33, 34}));
    // A hundred used powers: the first ones already take the whole hundred.
    QList<quint64> many(100, 1);
    // The total is 9 * 2 + 91 = 109, so the twos round to 2 percent and the ones to 1. The first
    // 99 would take 18 + 90 = 108, and 100 - 108 in quint64 would wrap to a huge number for the
    // last.
    std::fill(many.begin(), many.begin() + 9, 2);
    const QList<quint64> shown = Powers::counterPercentages(many);
    EXPECT_EQ(shown.last(), 0u);
    EXPECT_EQ(std::accumulate(shown.cbegin(), shown.cend(), quint64(0)), 100u);
}

TEST(StatisticsPowers, RingsAndLayout)
{
    EXPECT_EQ(Powers::occupiedWidthForShare(0), 88);
    EXPECT_EQ(Powers::occupiedWidthForShare(1), 290);
    EXPECT_DOUBLE_EQ(Powers::ringScaleForPercentage(0), 0.3);
    EXPECT_DOUBLE_EQ(Powers::ringScaleForPercentage(100), 1.0);
    // Five smallest rings, 440 points together, centred on 500.
    const QList<double> centers = Powers::layoutCenters({0, 0, 0, 0, 0}, 500);
    EXPECT_EQ(centers, (QList<double>{324, 412, 500, 588, 676}));
    // One ring holding everything sits on the centre.
    EXPECT_EQ(Powers::layoutCenters({0, 1, 0}, 500)[1], 500);
}

} // namespace zinnor
