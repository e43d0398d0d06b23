/*
 * Checks on which thread and in what order blocks run when handed to the main queue, a global
 * queue, a serial queue or a given thread. Blocks for the main queue run only while the main
 * thread handles events, so the tests wait with QVTest::waitUntil instead of blocking. Most blocks
 * write to local variables by reference, so a test must see them finish before it returns. Values
 * shared between threads without such a wait are atomic.
 */
#include "QVDispatchQueue.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace zinnor {

TEST(DispatchQueue, SyncOnMainQueueFromMainThreadRunsInline)
{
    bool ran = false;
    // Queuing the block and waiting for it would lock up, since the main thread would be waiting
    // for itself.
    QVDispatchQueue::performSyncOnMainQueue([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(DispatchQueue, SyncOnMainQueueFromAnotherThreadWaitsForTheMainThread)
{
    std::atomic<bool> ranOnMain = false;
    std::atomic<bool> returned = false;
    QThread *mainThread = QThread::currentThread();
    std::thread worker([&] {
        QVDispatchQueue::performSyncOnMainQueue([&] { ranOnMain = QThread::currentThread() == mainThread; });
        returned = true;
    });
    // The wait has to come before the join. The worker is blocked until the main thread runs its
    // block, so joining first would leave both threads waiting for each other.
    EXPECT_TRUE(QVTest::waitUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(DispatchQueue, ZeroDelayRunsLaterNotBeforeTheCallReturns)
{
    bool ran = false;
    QVDispatchQueue::performOnMainQueueAfterDelay(0.0, [&] { ran = true; });
    // Even with a delay of zero the block is queued and not called at once, so the caller can
    // finish its own work first.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(QVTest::waitUntil([&] { return ran; }));

    bool ranAsync = false;
    QVDispatchQueue::performAsyncOnMainQueue([&] { ranAsync = true; });
    EXPECT_FALSE(ranAsync);
    EXPECT_TRUE(QVTest::waitUntil([&] { return ranAsync; }));
}

TEST(DispatchQueue, DelayedBlocksRunInDelayOrder)
{
    std::vector<int> order;
    // The longer delay is queued first, so the order {1, 2} can come only from the delays and not
    // from the order of the calls.
    QVDispatchQueue::performOnMainQueueAfterDelay(0.05, [&] { order.push_back(2); });
    QVDispatchQueue::performOnMainQueueAfterDelay(0.01, [&] { order.push_back(1); });
    EXPECT_TRUE(QVTest::waitUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(DispatchQueue, GlobalQueueRunsOffTheMainThreadAndHandsBack)
{
    QThread *mainThread = QThread::currentThread();
    std::atomic<bool> offMain = false;
    // A plain bool is enough, because it is written and read on the main thread. offMain is
    // written on another thread and is therefore atomic.
    bool backOnMain = false;
    QVDispatchQueue::performOnGlobalQueueWithPriority(QVDispatchQueue::Priority::Low, [&] {
        offMain = QThread::currentThread() != mainThread;
        QVDispatchQueue::performAsyncOnMainQueue([&] { backOnMain = QThread::currentThread() == mainThread; });
    });
    EXPECT_TRUE(QVTest::waitUntil([&] { return backOnMain; }));
    EXPECT_TRUE(offMain);

    std::atomic<bool> delayed = false;
    QVDispatchQueue::performOnGlobalQueueWithPriority(QVDispatchQueue::Priority::Default, 0.01,
                                                      [&] { delayed = true; });
    EXPECT_TRUE(QVTest::waitUntil([&] { return delayed.load(); }));
}

TEST(DispatchQueue, SerialQueueRunsBlocksOneAtATimeInOrder)
{
    auto queue = QVDispatchQueue::createSerialQueue(QStringLiteral("test"));
    // Blocks append without a lock. That works because the queue runs one block at a time, and the
    // list is read here only after the synchronous block has returned.
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    for (int i = 0; i < 50; ++i) {
        // The number is captured by value, since the loop variable has changed or is gone by the
        // time the block runs.
        QVDispatchQueue::performAsyncOnQueue(*queue, [&, i] {
            if (++running > 1)
                overlapped = true;
            order.push_back(i);
            --running;
        });
    }
    // A synchronous block waits behind everything queued before it, and a
    // nested synchronous block on the same queue does not wait on itself.
    bool nested = false;
    QVDispatchQueue::performSyncOnQueue(*queue, [&] {
        EXPECT_TRUE(queue->isCurrent());
        QVDispatchQueue::performSyncOnQueue(*queue, [&] { nested = true; });
    });
    EXPECT_TRUE(nested);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(queue->isCurrent());
}

TEST(DispatchQueue, PerformSyncOnCurrentThreadRunsDirectlyWithoutEventLoop)
{
    std::atomic<bool> ran = false;
    std::thread worker([&] {
        // This thread has no running event loop; the block must still run.
        QVPerformSyncOnThread(QThread::currentThread(), [&] { ran = true; });
    });
    worker.join();
    EXPECT_TRUE(ran);
    QVPerformSyncOnThread(QThread::currentThread(), nullptr); // a null block does nothing
}

TEST(DispatchQueue, PerformOnAnotherThreadRunsThere)
{
    QThread thread;
    thread.start();
    // Needs no atomic: the synchronous call returns after the block has run. The asynchronous one
    // below returns earlier, so its result is atomic and waited for.
    QThread *ranOn = nullptr;
    QVPerformSyncOnThread(&thread, [&] { ranOn = QThread::currentThread(); });
    EXPECT_EQ(ranOn, &thread);

    std::atomic<QThread *> asyncOn = nullptr;
    QVPerformAsyncOnThread(&thread, [&] { asyncOn = QThread::currentThread(); });
    EXPECT_TRUE(QVTest::waitUntil([&] { return asyncOn.load() != nullptr; }));
    EXPECT_EQ(asyncOn.load(), &thread);
    // A QThread must not be destroyed while it runs, so its event loop is ended and the thread
    // waited for.
    thread.quit();
    thread.wait();
}

} // namespace zinnor
