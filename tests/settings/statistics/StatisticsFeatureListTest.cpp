/*
 * Drives the feature list view without a window and reads back its rows, their layers and whether
 * animations are pending. Updates made while the content is hidden are held back, and making it
 * visible applies them in one go; a subclass of the view counts those runs. The view keeps its
 * rows from the bottom up, so helpers turn the order round or find a row by its name. The last
 * test uses a single row layer on its own.
 */
#include "QVBundle.h"
#include "QVCACounterLayer.h"
#include "QVCAGrowingBarLayer.h"
#include "TestPaths.h"
#include "ZRStatisticsContentFeatureListView.h"
#include "ZRStatisticsFeaturesItemLayer.h"
#include "ZRStatisticsGeometry.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

using Data = ZRStatisticsContentFeatureListView::Data;

// A view that counts how often it brings its rows to the data for good.
class CountingListView : public ZRStatisticsContentFeatureListView
{
public:
    void performPendingAnimations(bool animate, bool persistent) override
    {
        // The check comes before the base call, since nothing is pending any more once a
        // persistent run is done. Calls that are not persistent are left out, so the temporary
        // look for sharing does not raise the count.
        if (hasPendingAnimations() && persistent)
            ++runs;
        ZRStatisticsContentFeatureListView::performPendingAnimations(animate, persistent);
    }
    int runs = 0;
};

class StatisticsFeatureList : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
        QVBundle::setResourceBundle(nullptr);
    }

    // The width of 900 is what the expected rectangles and the left margin of 70 rest on.
    void SetUp() override { view.resize(900, 400); }

    QStringList namesFromTop() const
    {
        QStringList names;
        const auto &lines = view.featureLines();
        // The first line is the lowest row, so walking backwards gives the reading order on
        // screen.
        for (auto it = lines.crbegin(); it != lines.crend(); ++it)
            names.append(it->displayName);
        return names;
    }

    // Tests look a row up again after each update instead of keeping the reference, because an
    // update may change the list. An unknown name throws, as there is no row to refer to, and
    // GoogleTest reports that as a failure.
    const ZRStatisticsContentFeatureListView::FeatureLine &line(const QString &name) const
    {
        for (const auto &line : view.featureLines()) {
            if (line.displayName == name)
                return line;
        }
        throw std::runtime_error("no row");
    }

    CountingListView view;
};

Data entries(const QList<std::pair<QString, quint64>> &counts)
{
    Data data;
    // The name serves as both map key and entry key, which is enough here because rows are found
    // by display name.
    for (const auto &[name, count] : counts)
        data.insert(name, ZRStatisticsData::FeatureEntry{name, count});
    return data;
}

} // namespace

TEST_F(StatisticsFeatureList, ZeroCountsAreRowsToo)
{
    QList<std::pair<QString, quint64>> counts;
    // Features 00 to 05 get counts 1 to 6 and the other thirty get 0. Two-digit numbers make
    // alphabetical order agree with numerical order, so Feature 06 leads the zeros at index 6.
    for (int i = 0; i < 36; ++i)
        counts.append({QStringLiteral("Feature %1").arg(i, 2, 10, QLatin1Char('0')), i < 6 ? quint64(i + 1) : 0});
    view.updateFeatures(entries(counts), false);
    EXPECT_EQ(view.featureLines().size(), 36);
    // 55 for the bottom margin plus 36 * 60 for the rows.
    EXPECT_EQ(view.height(), 2215);
    EXPECT_EQ(namesFromTop().first(), QStringLiteral("Feature 05"));
    EXPECT_EQ(namesFromTop()[6], QStringLiteral("Feature 06"));
    // Seven rows of 46 points with eight gaps of 14 around them make 322 + 112 = 434. The
    // rectangle starts at y 0 because the view counts y from its top edge.
    EXPECT_EQ(view.rectForNumberOfFeatures(7), QRectF(0, 0, 900, 434));
}

TEST_F(StatisticsFeatureList, RowsPlacedFromTheBottomInCountOrder)
{
    view.updateFeatures(entries({{QStringLiteral("Tags"), 3},
                                 {QStringLiteral("actions"), 3},
                                 {QStringLiteral("Emoji"), 9},
                                 {QStringLiteral("Calendars"), 0}}),
                        false);
    // "actions" stands above "Tags" at equal counts, so case is ignored; by character code the
    // capital T would come first.
    EXPECT_EQ(namesFromTop(),
              (QStringList{QStringLiteral("Emoji"), QStringLiteral("actions"), QStringLiteral("Tags"),
                           QStringLiteral("Calendars")}));
    EXPECT_EQ(view.height(), 55 + 4 * 60);
    // The lowest row's frame is 55 points above the bottom edge.
    const auto *lowest = view.featureLines().first().layer;
    // The layer's position is its top left corner with y pointing down: 295 - 55 - 46 = 194.
    EXPECT_EQ(lowest->pos(), QPointF(70, 295 - 55 - 46));
    EXPECT_TRUE(view.rectForNumberOfFeatures(7).isEmpty());
}

TEST_F(StatisticsFeatureList, HiddenUpdatesRunOnceWhenShown)
{
    // Emoji goes to 2 and then to 4 before anything is shown. Both updates end in a single run,
    // and until then the counter stays at 0.
    view.updateFeatures(entries({{QStringLiteral("Emoji"), 2}, {QStringLiteral("Tags"), 1}}), true);
    view.updateFeatures(entries({{QStringLiteral("Emoji"), 4}, {QStringLiteral("Tags"), 1}}), true);
    EXPECT_EQ(view.runs, 0);
    EXPECT_TRUE(view.hasPendingAnimations());
    EXPECT_EQ(line(QStringLiteral("Emoji")).layer->counterValue(), 0u);

    // The share picture's final look leaves the animations pending.
    view.temporarilyReflectFinalVisualAppearance();
    EXPECT_TRUE(view.hasPendingAnimations());
    EXPECT_EQ(line(QStringLiteral("Emoji")).layer->counterValue(), 4u);
    view.removeTemporarilyFinalVisualAppearance();
    EXPECT_EQ(line(QStringLiteral("Emoji")).layer->counterValue(), 0u);
    EXPECT_EQ(line(QStringLiteral("Emoji")).layer->growingLevel(), 0);

    view.setIsContentVisible(true);
    EXPECT_EQ(view.runs, 1);
    EXPECT_FALSE(view.hasPendingAnimations());
    // Showing content that is already visible finds nothing pending, so the count of runs stays at
    // 1.
    view.setIsContentVisible(true);
    EXPECT_EQ(view.runs, 1);
}

TEST_F(StatisticsFeatureList, ColoursRunDownTheRowsAndRepeat)
{
    QList<std::pair<QString, quint64>> counts;
    // Falling counts from 100 to 84 fix the order: F00 is the top row, F14 the fifteenth and F15
    // the first of the second round of colours.
    for (int i = 0; i < 17; ++i)
        counts.append({QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')), quint64(100 - i)});
    view.updateFeatures(entries(counts), false);
    view.setIsContentVisible(true);
    const QColor top = line(QStringLiteral("F00")).layer->color();
    EXPECT_EQ(top, ZRStatisticsTheme::gradientColorAt(0));
    EXPECT_EQ(line(QStringLiteral("F14")).layer->color(), ZRStatisticsTheme::gradientColorAt(1));
    EXPECT_EQ(line(QStringLiteral("F15")).layer->color(), top);
}

TEST_F(StatisticsFeatureList, ACountMissingFromTheDataStays)
{
    // With the content visible from the start, the updates below reach the rows without a later
    // call to show them.
    view.setIsContentVisible(true);
    view.updateFeatures(entries({{QStringLiteral("Emoji"), 5}}), false);
    Data data = entries({{QStringLiteral("Tags"), 2}});
    // Emoji keeps its count of 5 while Tags joins it, so the counter must come through the rebuilt
    // order of rows unchanged.
    data.insert(QStringLiteral("Emoji"), ZRStatisticsData::FeatureEntry{QStringLiteral("Emoji"), 5});
    view.updateFeatures(data, false);
    EXPECT_EQ(line(QStringLiteral("Emoji")).layer->counterValue(), 5u);
    // Rows whose name left the data go.
    view.updateFeatures(entries({{QStringLiteral("Tags"), 3}}), false);
    // Stops the test here if the list is empty, since first() needs at least one row.
    ASSERT_EQ(view.featureLines().size(), 1);
    EXPECT_EQ(view.featureLines().first().displayName, QStringLiteral("Tags"));
}

TEST_F(StatisticsFeatureList, ARowCountingUpByOneAnimatesOnlyItsBar)
{
    ZRStatisticsFeaturesItemLayer row(QStringLiteral("Emoji"), Qt::blue, 6);
    // Sets the starting value without animation, so that the next call is a step of exactly one,
    // from 41 to 42.
    row.setCounterValue(41, 100, Qt::blue, false);
    row.setCounterValue(42, 100, Qt::blue, true);
    EXPECT_FALSE(row.counterLayer()->isAnimating(QStringLiteral("count")));
    EXPECT_TRUE(row.growingBarLayer()->isAnimating(QStringLiteral("growingLevel")));
    row.setCounterValue(44, 100, Qt::blue, true);
    EXPECT_TRUE(row.counterLayer()->isAnimating(QStringLiteral("count")));
    // Read just after the animation began, so this is the value being counted to, not the number
    // on screen.
    EXPECT_EQ(row.counterValue(), 44u);
    EXPECT_EQ(row.animationDuration(), 1.5);
}

} // namespace zinnor
