/*
 * Runs the invocation view with its graph layer and follows real animations, waiting on the event
 * loop until a state is reached. Data handed over while the content is hidden show as zeros until
 * it becomes visible; then the line morphs, and hovering is refused until the update is over. A
 * graph of the same length morphs directly, while an animated change of length fades the old graph
 * out before the new one is built. The later tests fill the layer directly, without going through
 * the view's hidden state.
 */
#include "QVBundle.h"
#include "QVCAVerticallyCenteredTextLayer.h"
#include "TestPaths.h"
#include "ZRStatisticsContentInvocationView.h"
#include "ZRStatisticsData.h"
#include "ZRStatisticsInvocationLayer.h"

#include <QFontMetricsF>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class StatisticsInvocationView : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
        QVBundle::setResourceBundle(nullptr);
    }

    void SetUp() override
    {
        // A graph 560 points wide: a whole step of 20 points per day.
        view.resize(860, 400);
        view.show();
    }

    // A pointer over day i (oldest first) of n, in view coordinates.
    QPoint overDay(int i, int n) const
    {
        const QRectF g = view.graphLayer()->frameForGraph();
        return QPoint(int(g.x() + double(i) / (n - 1) * g.width()) + 1, view.height() - int(g.center().y()));
    }

    ZRStatisticsContentInvocationView view;
};

} // namespace

TEST_F(StatisticsInvocationView, FirstDataGrowFromZeroWhenShown)
{
    const QDate today(2026, 6, 30);
    QMap<QDate, quint64> byDay{{today.addDays(-7), 30}, {today, 4}};
    view.updateDays(ZRStatisticsData::invocationDays(byDay, today), true);
    // While hidden, the graph already has its 29 days and labels but only zero counts, so the
    // first showing has a flat line to grow from.
    const auto &shown = view.graphLayer()->graphData();
    ASSERT_EQ(shown.size(), 29);
    EXPECT_TRUE(std::all_of(shown.cbegin(), shown.cend(), [](const auto &entry) { return entry.count == 0; }));
    EXPECT_EQ(shown.last().label, QStringLiteral("Today"));

    view.setIsContentVisible(true);
    // The days arrive newest first but the graph holds them oldest first: seven days ago is 28 - 7
    // = 21, and today is last. The data are the final ones at once, although the drawing is still
    // moving.
    EXPECT_EQ(view.graphLayer()->graphData()[21].count, 30u);
    EXPECT_EQ(view.graphLayer()->graphData().last().count, 4u);
    EXPECT_EQ(view.maximumValue(), 30u);
    // Hovering while the graph grows shows nothing.
    EXPECT_TRUE(view.graphLayer()->updateAnimationInProgress());
    view.hoverAt(overDay(21, 29));
    EXPECT_FALSE(view.graphLayer()->isHovering());

    EXPECT_TRUE(view.graphLayer()->isAnimating(QStringLiteral("morph")));
    // The end of the morph is waited for on its own, then that of the whole update; only after
    // both does a hover count.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.graphLayer()->isAnimating(QStringLiteral("morph")); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.graphLayer()->updateAnimationInProgress(); }));
    view.hoverAt(overDay(21, 29));
    EXPECT_TRUE(view.graphLayer()->isHovering());
    // The bubble follows a moment later, with the day's count.
    EXPECT_TRUE(view.graphLayer()->hoverBubbleText().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.graphLayer()->hoverBubbleText() == QStringLiteral("30"); }));
    // Hiding the content ends the hover as well, without an explicit unhover.
    view.setIsContentVisible(false);
    EXPECT_FALSE(view.graphLayer()->isHovering());
}

TEST_F(StatisticsInvocationView, TheShareLookComesBack)
{
    const QDate today(2026, 6, 30);
    view.updateDays(ZRStatisticsData::invocationDays({{today.addDays(-1), 8}}, today), false);
    view.temporarilyReflectFinalVisualAppearance();
    // The update asked for no animation, but it still waits as long as the content is hidden, and
    // taking the share look does not use it up.
    EXPECT_TRUE(view.hasPendingAnimations());
    view.removeTemporarilyFinalVisualAppearance();
    // Index 27 is yesterday. It falls back to 0 here, so the 8 that follows comes from the pending
    // update.
    EXPECT_EQ(view.graphLayer()->graphData()[27].count, 0u);
    view.setIsContentVisible(true);
    EXPECT_EQ(view.graphLayer()->graphData()[27].count, 8u);
}

namespace {

QList<ZRStatisticsInvocationLayer::Entry> invocationEntries(const QList<quint64> &counts)
{
    QList<ZRStatisticsInvocationLayer::Entry> result;
    // Labels stand at every seventh index and at the last: 0, 7, 14, 21 and 28 for 29 entries, but
    // 0 and 2 for three.
    for (qsizetype i = 0; i < counts.size(); ++i)
        result.append({counts[i], i % 7 == 0 || i == counts.size() - 1 ? QString::number(i) : QString()});
    return result;
}

} // namespace

TEST_F(StatisticsInvocationView, TheValueBubbleIsACentredTextLayerAboveTheDot)
{
    auto *layer = view.graphLayer();
    layer->setGraphData(invocationEntries(QList<quint64>(29, 3)), false);
    const QPointF point = ZRStatisticsGraphGeometry::samplePoint(10, 29, 3, 10, layer->frameForGraph().size());
    // The text 12 differs from the sample's value of 3 on purpose of the check: the bubble shows
    // what it is given and does not read the graph data.
    layer->hoverSample(point, QStringLiteral("12"), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !layer->hoverBubbleText().isEmpty(); }));

    QVCAVerticallyCenteredTextLayer *bubble = layer->hoverBubble();
    // The bubble exists by now because its text has been waited for; stopping on null protects the
    // calls below.
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->parentItem(), layer);
    EXPECT_EQ(bubble->string(), QStringLiteral("12"));
    EXPECT_EQ(bubble->foregroundColor(), QColor(Qt::white));
    EXPECT_EQ(bubble->cornerRadius(), 7.0);
    // Centred over the hovered point, 10 points above it (the layer's y grows downward).
    const QRectF g = layer->frameForGraph();
    // The hovered point is relative to the graph and counts y upward, so the frame's origin is
    // added and the sum is taken from the layer's height.
    const QPointF dot(g.x() + point.x(), layer->bounds().height() - (g.y() + point.y()));
    const QRectF frame = bubble->mapRectToParent(bubble->bounds());
    EXPECT_DOUBLE_EQ(frame.center().x(), dot.x());
    EXPECT_DOUBLE_EQ(frame.bottom(), dot.y() - 10);

    // Moving on hides it until the next delay has passed.
    layer->hoverSample(point + QPointF(20, 0), QStringLiteral("7"), false);
    EXPECT_FALSE(bubble->isVisible());
    // The same bubble object is used again for the next sample, which is why the pointer from
    // above still serves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bubble->isVisible(); }));
    EXPECT_EQ(bubble->string(), QStringLiteral("7"));
    layer->unhoverSample();
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_TRUE(layer->hoverBubbleText().isEmpty());
}

TEST_F(StatisticsInvocationView, AnotherLengthFadesTheGraphOutThenRebuildsIt)
{
    auto *layer = view.graphLayer();
    layer->setGraphData(invocationEntries(QList<quint64>(29, 3)), false);
    ASSERT_EQ(layer->graphData().size(), 29);
    // From 29 entries to 8 there is no matching sample for each old one to morph to, so the
    // animated call goes through a rebuild.
    layer->setGraphData(invocationEntries({1, 2, 3, 4, 5, 6, 7, 8}), true);
    // The old graph fades out first; the new data wait.
    EXPECT_TRUE(layer->isRebuilding());
    EXPECT_TRUE(layer->isAnimating(QStringLiteral("fade")));
    EXPECT_EQ(layer->graphData().size(), 29);
    EXPECT_TRUE(layer->updateAnimationInProgress());
    // The sample and text are valid, so only the running rebuild can be the reason for the
    // refusal.
    layer->hoverSample(QPointF(20, 10), QStringLiteral("3"), true);
    EXPECT_FALSE(layer->isHovering());
    // Newer data during the fade take the waiting data's place.
    layer->setGraphData(invocationEntries({1, 2, 3, 4, 5, 6, 7, 9}), true);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !layer->isRebuilding(); }));
    // The last count of 9 shows that the second set was used; the first one, ending in 8, never
    // appears.
    ASSERT_EQ(layer->graphData().size(), 8);
    EXPECT_EQ(layer->graphData().last().count, 9u);
    // Rebuilt flat, the line rises to the data while the labels fade in.
    EXPECT_TRUE(layer->isAnimating(QStringLiteral("morph")));
    EXPECT_TRUE(layer->isAnimating(QStringLiteral("labels")));
    EXPECT_TRUE(layer->updateAnimationInProgress());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !layer->updateAnimationInProgress(); }));
    EXPECT_EQ(layer->shownTodayCount(), 9.0);
    // The fade must be back at full strength, or the rebuilt graph would stay invisible.
    EXPECT_EQ(layer->presentationValueForKey(QStringLiteral("fade")).toDouble(), 1.0);
}

TEST_F(StatisticsInvocationView, WithoutAnimationAnotherLengthIsShownAtOnce)
{
    auto *layer = view.graphLayer();
    layer->setGraphData(invocationEntries(QList<quint64>(29, 3)), false);
    // The same change of length as before, but without animation there is no fade and no waiting
    // set: today's count is 6 at once, the last of the three.
    layer->setGraphData(invocationEntries({4, 5, 6}), false);
    EXPECT_FALSE(layer->isRebuilding());
    EXPECT_EQ(layer->graphData().size(), 3);
    EXPECT_EQ(layer->shownTodayCount(), 6.0);
    EXPECT_FALSE(layer->updateAnimationInProgress());
}

TEST_F(StatisticsInvocationView, TodaysCounterTicksOverByOneAndCountsOtherwise)
{
    auto *layer = view.graphLayer();
    QList<quint64> counts(29, 2);
    counts.last() = 4;
    layer->setGraphData(invocationEntries(counts), false);
    EXPECT_EQ(layer->shownTodayCount(), 4.0);
    // One more activation: the counter shows it at once while the line morphs.
    counts.last() = 5;
    // Going from 4 to 5 is a step of one, so the count has no animation of its own, although the
    // line does.
    layer->setGraphData(invocationEntries(counts), true);
    EXPECT_TRUE(layer->isAnimating(QStringLiteral("morph")));
    EXPECT_FALSE(layer->isAnimating(QStringLiteral("todayCount")));
    EXPECT_EQ(layer->shownTodayCount(), 5.0);
    // A larger change counts.
    counts.last() = 9;
    // This comes while the first morph may still be running. The length is unchanged, so it needs
    // no rebuild, and 5 to 9 is more than one step.
    layer->setGraphData(invocationEntries(counts), true);
    EXPECT_TRUE(layer->isAnimating(QStringLiteral("todayCount")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !layer->isAnimating(QStringLiteral("todayCount")); }));
    EXPECT_EQ(layer->shownTodayCount(), 9.0);
}

TEST_F(StatisticsInvocationView, TickMarksAtTheUnlabelledDaysShowWhileHovering)
{
    auto *layer = view.graphLayer();
    layer->setGraphData(invocationEntries(QList<quint64>(29, 3)), false);
    // The marks exist before any hover, and hovering only changes their opacity.
    const QList<QRectF> marks = layer->hoverTickMarks();
    // 29 days, labelled every seventh: 24 marks, one at each other day's x,
    // straddling the bottom edge.
    ASSERT_EQ(marks.size(), 24);
    const QSizeF size = layer->frameForGraph().size();
    EXPECT_EQ(marks[0].center().x(), ZRStatisticsGraphGeometry::samplePoint(1, 29, 0, 1, size).x());
    // Marks 0 to 5 belong to days 1 to 6. Day 7 has a label and gets none, so mark 6 is at day 8.
    EXPECT_EQ(marks[6].center().x(), ZRStatisticsGraphGeometry::samplePoint(8, 29, 0, 1, size).x());
    for (const QRectF &mark : marks) {
        EXPECT_EQ(mark.height(), 3);
        // With a height of 3 and the bottom at 1, a mark runs from -2 to 1 across the edge at 0.
        EXPECT_EQ(mark.bottom(), 1);
    }
    EXPECT_EQ(layer->hoverTickMarksOpacity(), 0.0);
    layer->hoverSample(ZRStatisticsGraphGeometry::samplePoint(10, 29, 3, 10, size), QStringLiteral("3"), false);
    ASSERT_TRUE(layer->isHovering());
    // The marks fade in and out, so both ends are waited for and not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return layer->hoverTickMarksOpacity() == 1.0; }));
    layer->unhoverSample();
    EXPECT_TRUE(QTest::qWaitFor([&] { return layer->hoverTickMarksOpacity() == 0.0; }));
}

TEST_F(StatisticsInvocationView, DayLabelsStandWholeUnderTheGraph)
{
    const QDate today(2026, 6, 30);
    view.updateDays(ZRStatisticsData::invocationDays({{today.addDays(-7), 30}, {today, 4}}, today), false);
    view.setIsContentVisible(true);
    const auto *layer = view.graphLayer();
    QStringList labels;
    for (const auto &entry : layer->graphData()) {
        if (!entry.label.isEmpty())
            labels.append(entry.label);
    }
    const QList<QRectF> frames = layer->dayLabelFrames();
    // Checked before the loop, which uses one index for both lists. Five labels are today and one
    // to four weeks ago.
    ASSERT_EQ(frames.size(), labels.size());
    ASSERT_EQ(frames.size(), 5);
    // The graph's base line, y down.
    const double baseLine = layer->bounds().height() - layer->frameForGraph().y();
    const QFontMetricsF metrics(layer->dayLabelFont());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        EXPECT_TRUE(layer->bounds().contains(frames[i])) << "the label is cut by the view's edge";
        EXPECT_GE(frames[i].top(), baseLine) << "the label reaches into the graph";
        EXPECT_LE(metrics.horizontalAdvance(labels[i]), frames[i].width());
        EXPECT_LE(metrics.height(), frames[i].height());
        if (i > 0) {
            // Measures the text of the previous label and not its frame, so frames may overlap as
            // long as the words do not.
            EXPECT_LE(frames[i - 1].left() + metrics.horizontalAdvance(labels[i - 1]), frames[i].left())
                << "the label runs into the one before it";
        }
    }
}

} // namespace zinnor
