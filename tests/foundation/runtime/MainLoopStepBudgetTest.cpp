#include "QVMainLoopStepBudget.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

void post(const std::function<void()> &work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::QueuedConnection);
}

} // namespace

// Two sources' steps due in the same pass of the loop: the second gets what
// the first left of the pass's time, nothing once it is used up, and its
// own time again in the next pass.
TEST(MainLoopStepBudget, StepsOfOnePassShareItsTimeAndTheNextPassBeginsAfresh)
{
    using namespace QVMainLoopStepBudget;
    QEventLoop loop;
    QDeadlineTimer first, shortStep, afterFirst, nextPass;
    bool afterFirstExpired = false;
    post([&] {
        first = beginStep(PassMilliseconds);
        // A step shorter than what is left of the pass keeps its own end.
        shortStep = beginStep(0);
        // The first step works until its deadline.
        while (!first.hasExpired()) { }
    });
    post([&] {
        afterFirst = beginStep(PassMilliseconds);
        afterFirstExpired = afterFirst.hasExpired();
        // Posted for the next pass, as a step with no time left does.
        post([&] {
            nextPass = beginStep(PassMilliseconds);
            loop.quit();
        });
    });
    QTimer::singleShot(60000, &loop, [&] { loop.exit(1); });
    ASSERT_EQ(loop.exec(), 0);
    EXPECT_LT(shortStep, first);
    EXPECT_TRUE(afterFirstExpired);
    EXPECT_EQ(afterFirst, first) << "the pass ends once, for every step in it";
    EXPECT_GT(nextPass, first) << "a new pass gets a budget of its own";
}
