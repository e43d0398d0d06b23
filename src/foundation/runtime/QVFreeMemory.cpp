#include "QVFreeMemory.h"

#include "QVSmallBlockPool.h"

#include <QThreadPool>
#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zinnor {

void QVSetUpGeneralHeap()
{
#if defined(__GLIBC__)
    // Setting the limit also turns off the allocator's raising of it.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
}

void QVReleaseFreeMemoryNow()
{
    QVSmallBlockPool::releaseEmptyPages();
#if defined(__GLIBC__)
    // Every arena, not only the main heap: threads allocate in their own.
    malloc_trim(0);
#endif
}

void QVReleaseFreeMemory()
{
#if defined(__GLIBC__)
    static std::atomic<bool> running{false};
    if (running.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        QVReleaseFreeMemoryNow();
        running = false;
    });
#endif
}

} // namespace zinnor
