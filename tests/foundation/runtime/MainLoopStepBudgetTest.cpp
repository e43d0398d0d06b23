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

// Other work of the pass before its first step (a window drawn for the first
// time) counts: the step gets only the least slice, yet some, so that its
// source goes on; the next pass gets a budget of its own again.
TEST(MainLoopStepBudget, WorkOfThePassBeforeItsFirstStepCounts)
{
    using namespace QVMainLoopStepBudget;
    followPasses();
    QEventLoop loop;
    QDeadlineTimer before, step, after, nextPass, nextPassBegan;
    post([&] {
        // Busy, without a step, for twice the budget.
        const QDeadlineTimer busy(2 * PassMilliseconds, Qt::PreciseTimer);
        while (!busy.hasExpired()) { }
    });
    post([&] {
        before = QDeadlineTimer::current(Qt::PreciseTimer);
        step = beginStep(PassMilliseconds);
        after = QDeadlineTimer::current(Qt::PreciseTimer);
        post([&] {
            nextPassBegan = QDeadlineTimer::current(Qt::PreciseTimer);
            nextPass = beginStep(PassMilliseconds);
            loop.quit();
        });
    });
    QTimer::singleShot(60000, &loop, [&] { loop.exit(1); });
    ASSERT_EQ(loop.exec(), 0);
    EXPECT_GE(step.deadlineNSecs() - before.deadlineNSecs(), qint64(FirstStepMinimumMilliseconds) * 1000000)
        << "the first step still gets its least slice";
    EXPECT_LE(step.deadlineNSecs() - after.deadlineNSecs(), qint64(FirstStepMinimumMilliseconds) * 1000000)
        << "and no more: the pass's budget went to the work before it";
    EXPECT_GT(nextPass.deadlineNSecs() - nextPassBegan.deadlineNSecs(), qint64(FirstStepMinimumMilliseconds) * 1000000)
        << "a pass without other work gives its first step more";
}
