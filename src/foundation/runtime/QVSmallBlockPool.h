// A heap for the small blocks that an index holds by the hundred thousand
// (items, their names): blocks of one size, rounded up to 8 bytes, lie side
// by side in pages of their own, without the general heap's header per block
// or its 16-byte steps, and away from the short-lived allocations that the
// scanners make between them, which would otherwise leave the pages of a
// long-lived index half empty. A page whose blocks are all freed is kept for
// the blocks to come until releaseEmptyPages() gives it back to the system
// (QVReleaseFreeMemory() does, with the general heap's free memory).
//
// Blocks of more than MaxBlockSize bytes come from the general heap. Under
// AddressSanitizer the pool marks what is not handed out as poisoned, so the
// sanitizer watches its blocks as it watches the general heap's.
// Thread-safe: a block may be freed on another thread than made it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace zinnor {

namespace QVSmallBlockPool {

constexpr std::size_t MaxBlockSize = 256;

// A block of at least size bytes, aligned to 8 (to 16 from the general
// heap); throws std::bad_alloc when there is no memory.
void *allocate(std::size_t size);
// Frees a block of allocate(size): the same size must be given.
void deallocate(void *block, std::size_t size) noexcept;

// Gives the pages without blocks back to the system.
void releaseEmptyPages() noexcept;

// The pages that the pool holds now, and their bytes. For tests and benches.
std::size_t pageCountForTesting();
std::size_t mappedBytes();

// An allocator of the pool, for std::allocate_shared (object and reference
// counts in one block of the pool).
template<class T> struct Allocator
{
    using value_type = T;
    Allocator() noexcept = default;
    template<class U> Allocator(const Allocator<U> &) noexcept { }

    T *allocate(std::size_t count)
    {
        if (!fits(count))
            return std::allocator<T>().allocate(count);
        return static_cast<T *>(QVSmallBlockPool::allocate(count * sizeof(T)));
    }
    void deallocate(T *block, std::size_t count) noexcept
    {
        if (!fits(count))
            std::allocator<T>().deallocate(block, count);
        else
            QVSmallBlockPool::deallocate(block, count * sizeof(T));
    }
    // The pool aligns blocks to 8 bytes.
    static constexpr bool fits(std::size_t count) { return alignof(T) <= 8 && count <= MaxBlockSize / sizeof(T); }
    template<class U> bool operator==(const Allocator<U> &) const noexcept { return true; }
};

} // namespace QVSmallBlockPool

} // namespace zinnor
