// A read/write lock: any number of readers or one writer. Guards data that one
// thread replaces while others read it (the running-process table).
// Not recursive: a thread holding it for reading must not ask for writing.
#pragma once

#include <functional>
#include <pthread.h>

namespace zinnor {

class QVReadWriteLock
{
public:
    // Ends the process with a log line when the lock cannot be created.
    QVReadWriteLock();
    ~QVReadWriteLock();
    QVReadWriteLock(const QVReadWriteLock &) = delete;
    QVReadWriteLock &operator=(const QVReadWriteLock &) = delete;

    void lockForReading();
    void lockForWriting();
    bool tryLockForReading();
    bool tryLockForWriting();
    void unlock();

    // Take the hold, call the block, release. The block must not throw.
    void lockForReadingWithBlock(const std::function<void()> &block);
    void lockForWritingWithBlock(const std::function<void()> &block);
    // Call the block only when the hold is free at once; return whether it ran.
    bool tryLockForReadingWithBlock(const std::function<void()> &block);
    bool tryLockForWritingWithBlock(const std::function<void()> &block);

private:
    pthread_rwlock_t m_lock;
};

} // namespace zinnor
