// The cancellation of a wait for the file indexer: what cancel() ends is the
// call under way when there is one, and every call after it, whichever
// thread cancels.
#include "QVIndexerCancellation.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace zinnor {

namespace {

struct CountingCancellable final : QVTrackerLibrary2::Cancellable
{
    void cancel() override { ++cancelled; }
    std::atomic<int> cancelled{0};
};

} // namespace

TEST(IndexerCancellation, EndsTheCallUnderWayAndRefusesLaterOnes)
{
    QVIndexerCancellation cancellation;
    CountingCancellable first;
    ASSERT_TRUE(cancellation.attach(&first));
    EXPECT_FALSE(cancellation.isCancelled());
    std::thread([&] { cancellation.cancel(); }).join();
    EXPECT_EQ(first.cancelled, 1);
    EXPECT_TRUE(cancellation.isCancelled());
    cancellation.detach();

    CountingCancellable second;
    EXPECT_FALSE(cancellation.attach(&second)) << "a call after the cancellation does not begin";
    cancellation.cancel();
    EXPECT_EQ(second.cancelled, 0);
    EXPECT_EQ(first.cancelled, 1) << "a call that ended is not told again";
}

} // namespace zinnor
