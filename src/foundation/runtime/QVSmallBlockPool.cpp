#include "QVSmallBlockPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace zinnor {

namespace QVSmallBlockPool {

namespace {

// Under AddressSanitizer the blocks not handed out are poisoned, so that a
// read or write past a block's end, into a freed block or a second free is
// reported as it is for the general heap; the leak checker scans the pages
// for pointers to heap blocks (their poisoned parts, the freed blocks, count
// as holding none).
#if defined(__SANITIZE_ADDRESS__)
void poison(const void *start, std::size_t size)
{
    ASAN_POISON_MEMORY_REGION(start, size);
}
void unpoison(const void *start, std::size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(start, size);
}
void watchForPointers(const void *start, std::size_t size)
{
    __lsan_register_root_region(start, size);
}
void stopWatchingForPointers(const void *start, std::size_t size)
{
    __lsan_unregister_root_region(start, size);
}
#else
void poison(const void *, std::size_t) { }
void unpoison(const void *, std::size_t) { }
void watchForPointers(const void *, std::size_t) { }
void stopWatchingForPointers(const void *, std::size_t) { }
#endif

// Pages are aligned to their size, so that a block finds its page's header
// from its own address.
constexpr std::size_t PageSize = 32 * 1024;
constexpr std::size_t Granule = 8;
constexpr std::size_t ClassCount = MaxBlockSize / Granule;

struct FreeBlock
{
    FreeBlock *next;
};

struct Page
{
    // In its class's list of pages with room.
    Page *previous = nullptr;
    Page *next = nullptr;
    bool listed = false;
    std::size_t classIndex = 0;
    std::size_t blockSize = 0;
    // Freed blocks, then the blocks never handed out, from unused to end:
    // pages are touched only as far as they are used.
    FreeBlock *freeBlocks = nullptr;
    char *unused = nullptr;
    char *end = nullptr;
    std::size_t live = 0;
};

constexpr std::size_t HeaderSize = (sizeof(Page) + 15) / 16 * 16;

struct SizeClass
{
    std::mutex mutex;
    Page *withRoom = nullptr;
    // Pages whose blocks were all freed, kept for the blocks to come (their
    // memory is mapped in already) until releaseEmptyPages(), as the general
    // heap keeps what is freed until it is trimmed.
    Page *empty = nullptr;
};

struct Pool
{
    SizeClass classes[ClassCount];
    std::atomic<std::size_t> pages{0};
};

// Never destroyed: blocks may be freed after the program's other statics.
Pool &pool()
{
    static Pool *const instance = new Pool;
    return *instance;
}

Page *mapPage(std::size_t classIndex)
{
    // Twice the size, then the unaligned ends given back.
    void *mapped = mmap(nullptr, 2 * PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + PageSize - 1) & ~std::uintptr_t(PageSize - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + 2 * PageSize - (aligned + PageSize))
        munmap(reinterpret_cast<void *>(aligned + PageSize), tail);
    auto *page = new (reinterpret_cast<void *>(aligned)) Page;
    page->classIndex = classIndex;
    page->blockSize = (classIndex + 1) * Granule;
    page->unused = reinterpret_cast<char *>(aligned) + HeaderSize;
    page->end = reinterpret_cast<char *>(aligned) + PageSize;
    poison(page->unused, PageSize - HeaderSize);
    watchForPointers(page->unused, PageSize - HeaderSize);
    pool().pages.fetch_add(1, std::memory_order_relaxed);
    return page;
}

void unmapPage(Page *page)
{
    auto *const blocks = reinterpret_cast<char *>(page) + HeaderSize;
    stopWatchingForPointers(blocks, PageSize - HeaderSize);
    // The addresses may serve other mappings later.
    unpoison(blocks, PageSize - HeaderSize);
    page->~Page();
    munmap(page, PageSize);
    pool().pages.fetch_sub(1, std::memory_order_relaxed);
}

bool hasRoom(const Page *page)
{
    return page->freeBlocks || page->unused + page->blockSize <= page->end;
}

void link(SizeClass &sizeClass, Page *page)
{
    page->previous = nullptr;
    page->next = sizeClass.withRoom;
    if (sizeClass.withRoom)
        sizeClass.withRoom->previous = page;
    sizeClass.withRoom = page;
    page->listed = true;
}

void unlink(SizeClass &sizeClass, Page *page)
{
    if (page->previous)
        page->previous->next = page->next;
    else
        sizeClass.withRoom = page->next;
    if (page->next)
        page->next->previous = page->previous;
    page->previous = page->next = nullptr;
    page->listed = false;
}

} // namespace

void *allocate(std::size_t size)
{
    if (size > MaxBlockSize)
        return ::operator new(size);
    const std::size_t classIndex = size == 0 ? 0 : (size - 1) / Granule;
    SizeClass &sizeClass = pool().classes[classIndex];
    std::lock_guard locker(sizeClass.mutex);
    Page *page = sizeClass.withRoom;
    if (!page) {
        if (sizeClass.empty) {
            page = sizeClass.empty;
            sizeClass.empty = page->next;
            page->next = nullptr;
        } else {
            page = mapPage(classIndex);
        }
        link(sizeClass, page);
    }
    void *block;
    if (page->freeBlocks) {
        block = page->freeBlocks;
        unpoison(block, sizeof(FreeBlock));
        page->freeBlocks = page->freeBlocks->next;
    } else {
        block = page->unused;
        page->unused += page->blockSize;
    }
    // A freed block holds the free list's link, whatever its size.
    unpoison(block, std::max(size, sizeof(FreeBlock)));
    ++page->live;
    if (!hasRoom(page))
        unlink(sizeClass, page);
    return block;
}

void deallocate(void *block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size > MaxBlockSize) {
        ::operator delete(block);
        return;
    }
    auto *page = reinterpret_cast<Page *>(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(PageSize - 1));
    SizeClass &sizeClass = pool().classes[page->classIndex];
    {
        std::lock_guard locker(sizeClass.mutex);
        auto *freed = static_cast<FreeBlock *>(block);
        // A second free of the block writes into poisoned memory: reported.
        freed->next = page->freeBlocks;
        poison(freed, page->blockSize);
        page->freeBlocks = freed;
        --page->live;
        if (page->live > 0) {
            if (!page->listed)
                link(sizeClass, page);
            return;
        }
        if (page->listed)
            unlink(sizeClass, page);
        page->freeBlocks = nullptr;
        page->unused = reinterpret_cast<char *>(page) + HeaderSize;
        page->next = sizeClass.empty;
        sizeClass.empty = page;
    }
}

void releaseEmptyPages() noexcept
{
    for (SizeClass &sizeClass : pool().classes) {
        Page *empty;
        {
            std::lock_guard locker(sizeClass.mutex);
            empty = std::exchange(sizeClass.empty, nullptr);
        }
        while (empty)
            unmapPage(std::exchange(empty, empty->next));
    }
}

std::size_t pageCountForTesting()
{
    return pool().pages.load(std::memory_order_relaxed);
}

std::size_t mappedBytes()
{
    return pageCountForTesting() * PageSize;
}

} // namespace QVSmallBlockPool

} // namespace zinnor
