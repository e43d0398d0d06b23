/*
 * Checks which holds the lock grants or refuses, judged by return values and by whether a block
 * ran. One test keeps a read hold on a second thread while the main thread tries; the other runs
 * on one thread.
 */
#include "QVReadWriteLock.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace zinnor {

TEST(ReadWriteLock, WriterIsRefusedWhileAnotherThreadReads)
{
    QVReadWriteLock lock;
    // These flags order the two threads: without the wait on reading, the write attempt could come
    // before the reader's hold and succeed.
    std::atomic<bool> reading = false;
    std::atomic<bool> release = false;
    std::thread reader([&] {
        lock.lockForReading();
        reading = true;
        while (!release)
            std::this_thread::yield();
        lock.unlock();
    });
    while (!reading)
        std::this_thread::yield();

    EXPECT_FALSE(lock.tryLockForWriting());
    bool ran = false;
    EXPECT_FALSE(lock.tryLockForWritingWithBlock([&] { ran = true; }));
    EXPECT_FALSE(ran);
    // Further readers are still let in.
    EXPECT_TRUE(lock.tryLockForReadingWithBlock([&] { ran = true; }));
    EXPECT_TRUE(ran);

    release = true;
    reader.join();
    EXPECT_TRUE(lock.tryLockForWriting());
    // A read is refused even to the thread that has the write hold.
    EXPECT_FALSE(lock.tryLockForReading());
    lock.unlock();
}

TEST(ReadWriteLock, BlockFormsReleaseTheHold)
{
    QVReadWriteLock lock;
    int value = 0;
    lock.lockForWritingWithBlock([&] { value = 1; });
    lock.lockForReadingWithBlock([&] { value += 1; });
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(lock.tryLockForWriting());
    lock.unlock();
}

} // namespace zinnor
