/*
 * Checks that a delayed call holds one pending function at a time, which can be replaced,
 * cancelled or run at once.
 */
#include "QVDelayedCall.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(DelayedCall, RescheduleReplacesThePendingCall)
{
    QVDelayedCall call;
    QStringList ran;
    call.schedule(0.01, [&] { ran << "first"; });
    call.schedule(0.01, [&] { ran << "second"; });
    EXPECT_TRUE(call.isPending());
    EXPECT_TRUE(QVTest::waitUntil([&] { return !ran.isEmpty(); }));
    // Waits past both delays, so that a first call still alive would have time to show up.
    QVTest::spinEventLoop(30);
    EXPECT_EQ(ran, QStringList{"second"});
    EXPECT_FALSE(call.isPending());
}

TEST(DelayedCall, CancelAndFireNow)
{
    QVDelayedCall call;
    int count = 0;
    call.schedule(0.01, [&] { ++count; });
    call.cancel();
    QVTest::spinEventLoop(30);
    EXPECT_EQ(count, 0);

    // A minute is longer than the test lasts, so the count can only come from fireNow().
    call.schedule(60, [&] { ++count; });
    call.fireNow();
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(call.isPending());
    call.fireNow(); // nothing pending: nothing runs
    EXPECT_EQ(count, 1);
}

} // namespace zinnor
