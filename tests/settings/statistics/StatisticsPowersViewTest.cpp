/*
 * Checks a statistics view that draws one ring per named use count, by feeding it counts and
 * reading back what its layers show. The fixture shows a fresh 1000 by 400 view before each test;
 * updatePowers hands it the counts, and powersInDisplayOrder gives the result from left to right.
 * The rings take their shares once setIsContentVisible(true) was called, so a test that reads
 * percentages calls that as well, in either order. Pointers to powers are fetched after
 * updatePowers and then used to find the scene positions for hovering.
 */
#include "QVBundle.h"
#include "QVCAWidthGrowingTextLayer.h"
#include "TestPaths.h"
#include "ZRStatisticsContentPowersView.h"
#include "ZRStatisticsGeometry.h"
#include "ZRStatisticsPowerItemLayer.h"

#include <QFontMetricsF>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class StatisticsPowersView : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
        QVBundle::setResourceBundle(nullptr);
    }

    void SetUp() override
    {
        view.resize(1000, 400);
        view.show();
    }

    QList<quint64> usagesLeftToRight() const
    {
        QList<quint64> usages;
        for (const auto *power : view.powersInDisplayOrder())
            usages.append(power->usage);
        return usages;
    }

    // The number a ring carries is its percentage, not its raw use; it reads 0 while the content
    // is hidden, whatever the usage is.
    QList<quint64> countersLeftToRight() const
    {
        QList<quint64> counts;
        for (const auto *power : view.powersInDisplayOrder())
            counts.append(power->item->count());
        return counts;
    }

    ZRStatisticsContentPowersView view;
};

ZRStatisticsContentPowersView::Data fivePowers(quint64 a, quint64 b, quint64 c, quint64 d, quint64 e)
{
    return {{QStringLiteral("Instant Send"), a},
            {QStringLiteral("Search"), b},
            {QStringLiteral("Send To"), c},
            {QStringLiteral("Browsing"), d},
            {QStringLiteral("Sub-search"), e}};
}

} // namespace

TEST_F(StatisticsPowersView, MostUsedInTheMiddleAndPercentagesAddUp)
{
    // The counts sum to 100, so each one is its own percentage. The largest, 50, goes to the
    // middle, 30 to its left and 20 to its right, with the two zeros outermost. normalizedUsage is
    // measured against the largest count instead: 30 of 50 gives 60, 20 of 50 gives 40.
    view.updatePowers(fivePowers(50, 30, 20, 0, 0), false);
    EXPECT_EQ(usagesLeftToRight(), (QList<quint64>{0, 30, 50, 20, 0}));
    // Hidden: the rings wait at their smallest size.
    EXPECT_EQ(countersLeftToRight(), (QList<quint64>{0, 0, 0, 0, 0}));
    view.setIsContentVisible(true);
    EXPECT_EQ(countersLeftToRight(), (QList<quint64>{0, 30, 50, 20, 0}));
    QList<quint64> normalized;
    for (const auto &power : view.powers())
        normalized.append(power.normalizedUsage);
    EXPECT_EQ(normalized, (QList<quint64>{100, 60, 40, 0, 0}));
    // Left to right, centred: x grows.
    const auto ordered = view.powersInDisplayOrder();
    for (qsizetype i = 1; i < ordered.size(); ++i)
        EXPECT_LT(ordered[i - 1]->position.x(), ordered[i]->position.x());
    EXPECT_EQ(ordered[2]->item->ringScale(), ZRStatisticsPowersGeometry::ringScaleForPercentage(50));
}

TEST_F(StatisticsPowersView, EachNameStandsWholeUnderItsRing)
{
    // Before the page was first shown all rings are at their smallest, side
    // by side; shown, they take their shares.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "not yet shown");
        view.setIsContentVisible(shown);
        view.updatePowers(fivePowers(50, 30, 20, 0, 0), false);
        // A null QRectF has a right edge of 0, so the first name is compared with the left border
        // of the scene.
        QRectF previousName;
        for (const auto *power : view.powersInDisplayOrder()) {
            SCOPED_TRACE(power->displayName.toStdString());
            // The drawn ring is rebuilt from its centre and its scale: the mapped bounds serve for
            // the centre alone, and the side is the item size times the ring scale.
            const double side = ZRStatisticsPowersGeometry::ItemSize * power->item->ringScale();
            const QPointF centre = power->item->mapRectToScene(power->item->bounds()).center();
            const QRectF ring(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
            const QVCAWidthGrowingTextLayer *name = power->nameLayer;
            const QRectF column = name->mapRectToScene(name->textRect());
            EXPECT_NEAR(column.center().x(), ring.center().x(), 1);
            EXPECT_GE(column.top(), ring.bottom()) << "the name covers its ring";
            EXPECT_LE(column.bottom(), view.height()) << "the name runs out of the view";
            EXPECT_GE(column.left(), previousName.right()) << "the name reaches into its left neighbour's";
            previousName = column;
            // Wrapped between its words, the name fits its column: nothing is cut.
            EXPECT_EQ(name->lineBreakMode(), int(QVCAWidthGrowingTextLayer::WordWrapping));
            // The height of 1e6 leaves wrapping limited by the column's width alone. A word too
            // long for the column then shows up as excess width, and too many lines as excess
            // height.
            const QRectF needs = QFontMetricsF(name->font())
                                     .boundingRect(QRectF(0, 0, column.width(), 1e6), Qt::TextWordWrap, name->string());
            EXPECT_LE(needs.width(), column.width()) << name->string().toStdString();
            EXPECT_LE(needs.height(), column.height()) << name->string().toStdString();
        }
    }
}

TEST_F(StatisticsPowersView, ASmallUseKeepsOnePercent)
{
    view.setIsContentVisible(true);
    // 1 of 1001 uses is about 0.1 percent, yet it is shown as 1; the larger share gives way and
    // reads 99, so the two still add up to 100.
    view.updatePowers({{QStringLiteral("Search"), 1}, {QStringLiteral("Browsing"), 1000}}, false);
    EXPECT_EQ(view.powers()[0].item->count(), 1u);
    EXPECT_EQ(view.powers()[1].item->count(), 99u);
    // Its ring stays at the smallest size.
    EXPECT_EQ(view.powers()[0].item->ringScale(), 0.3);
}

TEST_F(StatisticsPowersView, OnePowerTakesTheFirstColour)
{
    view.updatePowers({{QStringLiteral("Search"), 5}}, false);
    EXPECT_EQ(view.powers()[0].item->color(), ZRStatisticsTheme::gradientColorAt(0));
    EXPECT_EQ(view.powers()[0].index, 1);
}

TEST_F(StatisticsPowersView, HoverStaysOnTheRingUnderThePointer)
{
    view.setIsContentVisible(true);
    view.updatePowers(fivePowers(50, 30, 20, 0, 0), false);
    const auto *middle = view.powersInDisplayOrder()[2];
    const QPoint center = view.mapFromScene(middle->position);
    view.hoverAt(center);
    // The index counts in the order the powers were handed over, not in display order: the middle
    // ring is third from the left but was passed first, hence 0. Without a hovered ring it is -1.
    EXPECT_EQ(view.hoveredItemIndex(), 0);
    EXPECT_TRUE(middle->item->isHovered());
    view.hoverAt(QPoint(5, 5));
    EXPECT_EQ(view.hoveredItemIndex(), -1);
    EXPECT_FALSE(middle->item->isHovered());
}

TEST_F(StatisticsPowersView, TheShareLookComesBack)
{
    view.updatePowers(fivePowers(50, 30, 20, 0, 0), false);
    // The content is still hidden here, so the final look is borrowed for a moment: 50 appears
    // without the animations having run, they stay pending, and removing the look brings the 0
    // back.
    view.temporarilyReflectFinalVisualAppearance();
    EXPECT_EQ(view.powersInDisplayOrder()[2]->item->count(), 50u);
    EXPECT_TRUE(view.hasPendingAnimations());
    view.removeTemporarilyFinalVisualAppearance();
    EXPECT_EQ(view.powersInDisplayOrder()[2]->item->count(), 0u);
    EXPECT_GT(view.minimumRectEnclosingAllPowers().height(), 0);
}

TEST_F(StatisticsPowersView, ActivationChecksTheHoverAgain)
{
    view.setIsContentVisible(true);
    view.updatePowers(fivePowers(50, 30, 20, 0, 0), false);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const auto *middle = view.powersInDisplayOrder()[2];
    const auto *left = view.powersInDisplayOrder()[1];
    view.hoverAt(view.mapFromScene(middle->position));
    ASSERT_TRUE(middle->item->isHovered());

    // Another window takes the keys: the hover ends.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(view.hoveredItemIndex(), -1);
    EXPECT_FALSE(middle->item->isHovered());

    // Back again with the pointer now over another ring: that one hovers.
    QCursor::setPos(view.mapToGlobal(view.mapFromScene(left->position)));
    // The pointer was moved while the other window was active, so the view has to look up the
    // pointer's position on activation to find the left ring.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_TRUE(left->item->isHovered());
    EXPECT_FALSE(middle->item->isHovered());
}

} // namespace zinnor
