#include "QVMainLoopStepBudget.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace zinnor {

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

// A step, then other work (keystrokes) at the end of that pass, then the
// next pass's step: the work counts against the second step as if both fell
// in one pass, so the two steps and the work between them hold the loop for
// about one budget. A step after a pause still goes on with its least slice.
TEST(MainLoopStepBudget, WorkAfterAStepInThePassBeforeCountsAgainstTheNextStep)
{
    using namespace QVMainLoopStepBudget;
    followPasses();
    QEventLoop loop;
    QDeadlineTimer first, second, secondBegan, afterPause, afterPauseBegan;
    constexpr int workMilliseconds = PassMilliseconds - 2;
    post([&] {
        first = beginStep(PassMilliseconds);
        while (!first.hasExpired()) { }
        // The rest of this pass: keystrokes and drawing, no step.
        post([&] {
            const QDeadlineTimer busy(workMilliseconds, Qt::PreciseTimer);
            while (!busy.hasExpired()) { }
            post([&] {
                secondBegan = QDeadlineTimer::current(Qt::PreciseTimer);
                second = beginStep(PassMilliseconds);
                QTimer::singleShot(3 * PassMilliseconds, &loop, [&] {
                    afterPauseBegan = QDeadlineTimer::current(Qt::PreciseTimer);
                    afterPause = beginStep(PassMilliseconds);
                    loop.quit();
                });
            });
        });
    });
    QTimer::singleShot(60000, &loop, [&] { loop.exit(1); });
    ASSERT_EQ(loop.exec(), 0);
    const auto milliseconds = [](const QDeadlineTimer &end, const QDeadlineTimer &from) {
        return double(end.deadlineNSecs() - from.deadlineNSecs()) / 1e6;
    };
    // A budget after the first step's end, whatever came between; or the
    // least slice, should the work between have taken longer on a busy
    // machine.
    const QDeadlineTimer latest = std::max(first + PassMilliseconds, secondBegan + FirstStepMinimumMilliseconds);
    EXPECT_LE(milliseconds(second, latest), 0.5) << milliseconds(second, secondBegan) << " ms after it began";
    EXPECT_GE(milliseconds(second, secondBegan), double(FirstStepMinimumMilliseconds) - 0.01);
    EXPECT_GE(milliseconds(afterPause, afterPauseBegan), double(FirstStepMinimumMilliseconds) - 0.01)
        << "after a pause the step still gets its least slice";
}

} // namespace zinnor
