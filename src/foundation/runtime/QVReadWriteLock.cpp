/*
 * Wraps one POSIX read/write lock that lives as long as the object. The block methods build on the
 * plain ones, running the caller's function on the calling thread between lock and unlock().
 */
#include "QVReadWriteLock.h"

#include <QtGlobal>
#include <cstdlib>
#include <cstring>

namespace zinnor {

QVReadWriteLock::QVReadWriteLock()
{
    // pthread calls return the error number instead of setting errno, so strerror() gets the
    // result itself.
    if (int result = pthread_rwlock_init(&m_lock, nullptr); result != 0) {
        qCritical("-[%s %s]: pthread_rwlock_init() returned error %d: %s", "QVReadWriteLock", "init", result,
                  strerror(result));
        std::abort();
    }
}

QVReadWriteLock::~QVReadWriteLock()
{
    pthread_rwlock_destroy(&m_lock);
}

void QVReadWriteLock::lockForReading()
{
    pthread_rwlock_rdlock(&m_lock);
}

void QVReadWriteLock::lockForWriting()
{
    pthread_rwlock_wrlock(&m_lock);
}

bool QVReadWriteLock::tryLockForReading()
{
    return pthread_rwlock_tryrdlock(&m_lock) == 0;
}

bool QVReadWriteLock::tryLockForWriting()
{
    // Fails while even one reader holds the lock, the calling thread included.
    return pthread_rwlock_trywrlock(&m_lock) == 0;
}

void QVReadWriteLock::unlock()
{
    // Ends either kind of hold; the thread that took it must call this.
    pthread_rwlock_unlock(&m_lock);
}

void QVReadWriteLock::lockForReadingWithBlock(const std::function<void()> &block)
{
    lockForReading();
    block();
    unlock();
}

void QVReadWriteLock::lockForWritingWithBlock(const std::function<void()> &block)
{
    lockForWriting();
    block();
    unlock();
}

bool QVReadWriteLock::tryLockForReadingWithBlock(const std::function<void()> &block)
{
    if (!tryLockForReading())
        return false;
    block();
    unlock();
    return true;
}

bool QVReadWriteLock::tryLockForWritingWithBlock(const std::function<void()> &block)
{
    // Returns before unlock(), since no hold was taken.
    if (!tryLockForWriting())
        return false;
    block();
    unlock();
    return true;
}

} // namespace zinnor
