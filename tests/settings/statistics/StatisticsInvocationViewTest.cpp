#include "QVBundle.h"
#include "TestPaths.h"
#include "ZRStatisticsContentInvocationView.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class StatisticsInvocationView : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
        QVBundle::setMainBundle(nullptr);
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
    const auto &shown = view.graphLayer()->graphData();
    ASSERT_EQ(shown.size(), 29);
    EXPECT_TRUE(std::all_of(shown.cbegin(), shown.cend(), [](const auto &entry) { return entry.count == 0; }));
    EXPECT_EQ(shown.last().label, QStringLiteral("Today"));

    view.setIsContentVisible(true);
    EXPECT_EQ(view.graphLayer()->graphData()[21].count, 30u);
    EXPECT_EQ(view.graphLayer()->graphData().last().count, 4u);
    EXPECT_EQ(view.maximumValue(), 30u);
    // Hovering while the graph grows shows nothing.
    EXPECT_TRUE(view.graphLayer()->updateAnimationInProgress());
    view.hoverAt(overDay(21, 29));
    EXPECT_FALSE(view.graphLayer()->isHovering());

    EXPECT_TRUE(view.graphLayer()->isAnimating(QStringLiteral("morph")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.graphLayer()->isAnimating(QStringLiteral("morph")); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.graphLayer()->updateAnimationInProgress(); }));
    view.hoverAt(overDay(21, 29));
    EXPECT_TRUE(view.graphLayer()->isHovering());
    // The bubble follows a moment later, with the day's count.
    EXPECT_TRUE(view.graphLayer()->hoverBubbleText().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.graphLayer()->hoverBubbleText() == QStringLiteral("30"); }));
    view.setIsContentVisible(false);
    EXPECT_FALSE(view.graphLayer()->isHovering());
}

TEST_F(StatisticsInvocationView, TheShareLookComesBack)
{
    const QDate today(2026, 6, 30);
    view.updateDays(ZRStatisticsData::invocationDays({{today.addDays(-1), 8}}, today), false);
    view.temporarilyReflectFinalVisualAppearance();
    EXPECT_TRUE(view.hasPendingAnimations());
    view.removeTemporarilyFinalVisualAppearance();
    EXPECT_EQ(view.graphLayer()->graphData()[27].count, 0u);
    view.setIsContentVisible(true);
    EXPECT_EQ(view.graphLayer()->graphData()[27].count, 8u);
}
