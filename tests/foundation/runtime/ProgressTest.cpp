/*
 * Checks how a parent and child progress add up and how cancelling travels down. Each test builds
 * its own pair, drives one end and reads the other, so nothing is shared between tests.
 */
#include "QVProgress.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(Progress, RunningChildCountsByItsFractionAndAFinishedOneByItsUnits)
{
    auto parent = std::make_shared<QVProgress>(100);
    auto child = std::make_shared<QVProgress>(10);
    parent->addChild(child, 40);
    child->setCompletedUnitCount(5);
    EXPECT_EQ(parent->completedUnitCount(), 0);
    // The child is half done (5 of 10) and stands for 40 of the parent's 100 units: 0.5 * 40 / 100
    // = 0.2. The completed count stays 0 because those units are credited only when the child
    // finishes.
    EXPECT_DOUBLE_EQ(parent->fractionCompleted(), 0.2);
    child->setCompletedUnitCount(10);
    EXPECT_EQ(parent->completedUnitCount(), 40);
    EXPECT_EQ(child->parentProgress(), nullptr) << "a finished child is let go";
    child->setCompletedUnitCount(11);
    EXPECT_EQ(parent->completedUnitCount(), 40) << "and no longer counts";

    // An empty child is finished at once.
    parent->addChild(std::make_shared<QVProgress>(0), 60);
    EXPECT_EQ(parent->completedUnitCount(), 100);
    EXPECT_TRUE(parent->isFinished());
}

TEST(Progress, CancellingReachesChildrenAndCallsTheHandlerOnce)
{
    auto parent = std::make_shared<QVProgress>(10);
    auto child = std::make_shared<QVProgress>(10);
    parent->addChild(child, 10);
    int handled = 0;
    parent->setCancellationHandler([&] { ++handled; });
    parent->cancel();
    parent->cancel();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(child->isCancelled());

    auto fixed = std::make_shared<QVProgress>(1);
    fixed->setCancellable(false);
    fixed->cancel();
    EXPECT_FALSE(fixed->isCancelled());
}

} // namespace zinnor
