#include "QVSmallBlockPool.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace zinnor {

namespace {

struct Block
{
    unsigned char *bytes;
    std::size_t size;
};

bool isAligned(const void *block)
{
    return reinterpret_cast<std::uintptr_t>(block) % 8 == 0;
}

} // namespace

// Blocks of every size, many of each (more than one page holds), are
// aligned, keep what is written to them until freed, and never overlap.
TEST(SmallBlockPool, BlocksOfEverySizeKeepTheirBytesApart)
{
    std::vector<Block> blocks;
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(8), std::size_t(9),
                             std::size_t(33), std::size_t(88), std::size_t(255), QVSmallBlockPool::MaxBlockSize,
                             QVSmallBlockPool::MaxBlockSize + 1, std::size_t(4000)}) {
        for (int n = 0; n < 600; ++n) {
            auto *bytes = static_cast<unsigned char *>(QVSmallBlockPool::allocate(size));
            ASSERT_NE(bytes, nullptr);
            EXPECT_TRUE(isAligned(bytes)) << size;
            std::memset(bytes, int(blocks.size() % 251), size);
            blocks.push_back({bytes, size});
        }
    }
    std::map<std::uintptr_t, std::size_t> starts;
    for (const Block &block : blocks)
        starts[reinterpret_cast<std::uintptr_t>(block.bytes)] = std::max<std::size_t>(block.size, 1);
    ASSERT_EQ(starts.size(), blocks.size());
    for (auto it = starts.begin(); std::next(it) != starts.end(); ++it)
        EXPECT_LE(it->first + it->second, std::next(it)->first);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block &block = blocks[i];
        EXPECT_EQ(std::count(block.bytes, block.bytes + block.size, static_cast<unsigned char>(i % 251)),
                  std::ptrdiff_t(block.size))
            << "block " << i << " of " << block.size << " bytes";
    }
    for (const Block &block : blocks)
        QVSmallBlockPool::deallocate(block.bytes, block.size);
}

// Freed blocks are made again before new pages are taken; pages whose
// blocks are all freed serve the next blocks, until they are given back.
TEST(SmallBlockPool, ReusesFreedBlocksAndGivesEmptyPagesBack)
{
    QVSmallBlockPool::releaseEmptyPages();
    const std::size_t before = QVSmallBlockPool::pageCountForTesting();
    std::vector<void *> blocks;
    for (int n = 0; n < 20000; ++n)
        blocks.push_back(QVSmallBlockPool::allocate(96));
    const std::size_t grown = QVSmallBlockPool::pageCountForTesting();
    EXPECT_GE(grown, before + 20000 * 96 / (32 * 1024));
    EXPECT_EQ(QVSmallBlockPool::mappedBytes(), grown * 32 * 1024);
    void *freed = blocks[12345];
    QVSmallBlockPool::deallocate(freed, 96);
    void *again = QVSmallBlockPool::allocate(96);
    EXPECT_EQ(again, freed);
    blocks[12345] = again;
    for (void *block : blocks)
        QVSmallBlockPool::deallocate(block, 96);
    EXPECT_EQ(QVSmallBlockPool::pageCountForTesting(), grown);
    for (void *&block : blocks)
        block = QVSmallBlockPool::allocate(96);
    EXPECT_EQ(QVSmallBlockPool::pageCountForTesting(), grown);
    for (void *block : blocks)
        QVSmallBlockPool::deallocate(block, 96);
    QVSmallBlockPool::releaseEmptyPages();
    EXPECT_EQ(QVSmallBlockPool::pageCountForTesting(), before);
}

// Blocks made on one thread and freed on others, while those make their
// own: every block stays intact and the pages are given back at the end.
TEST(SmallBlockPool, BlocksMoveBetweenThreads)
{
    constexpr int Threads = 4;
    constexpr int PerThread = 5000;
    QVSmallBlockPool::releaseEmptyPages();
    const std::size_t before = QVSmallBlockPool::pageCountForTesting();
    std::vector<std::vector<std::uint64_t *>> made(Threads);
    for (int t = 0; t < Threads; ++t) {
        for (int n = 0; n < PerThread; ++n) {
            auto *block = static_cast<std::uint64_t *>(QVSmallBlockPool::allocate(40));
            block[0] = std::uint64_t(t) << 32 | std::uint64_t(n);
            made[std::size_t(t)].push_back(block);
        }
    }
    std::vector<int> failures(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t, &made, &failures] {
            std::vector<std::uint64_t *> own;
            for (int n = 0; n < PerThread; ++n) {
                std::uint64_t *block = made[std::size_t(t)][std::size_t(n)];
                if (block[0] != (std::uint64_t(t) << 32 | std::uint64_t(n)))
                    ++failures[std::size_t(t)];
                QVSmallBlockPool::deallocate(block, 40);
                auto *mine = static_cast<std::uint64_t *>(QVSmallBlockPool::allocate(40));
                mine[0] = ~(std::uint64_t(t) << 32 | std::uint64_t(n));
                own.push_back(mine);
            }
            for (int n = 0; n < PerThread; ++n) {
                if (own[std::size_t(n)][0] != ~(std::uint64_t(t) << 32 | std::uint64_t(n)))
                    ++failures[std::size_t(t)];
                QVSmallBlockPool::deallocate(own[std::size_t(n)], 40);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(Threads, 0));
    QVSmallBlockPool::releaseEmptyPages();
    EXPECT_LE(QVSmallBlockPool::pageCountForTesting(), before);
}

// Threads that share size classes (the sizes of an index's items and names,
// and one the general heap serves) make blocks, then free the blocks another
// thread made while making new ones in their place: every block keeps its
// bytes, no two live blocks overlap, and the freed slots serve the new
// blocks, so no page is added.
TEST(SmallBlockPool, ThreadsFreeEachOthersBlocksAndReuseTheirSlots)
{
    constexpr int Threads = 4;
    constexpr int PerSize = 1500;
    const std::vector<std::size_t> sizes = {8, 24, 40, 80, 88, 112, QVSmallBlockPool::MaxBlockSize,
                                            QVSmallBlockPool::MaxBlockSize + 44};
    struct Made
    {
        unsigned char *bytes;
        std::size_t size;
        unsigned char stamp;
    };
    const auto make = [](std::size_t size, unsigned char stamp) {
        auto *bytes = static_cast<unsigned char *>(QVSmallBlockPool::allocate(size));
        std::memset(bytes, stamp, size);
        return Made{bytes, size, stamp};
    };
    const auto intact = [](const Made &made) {
        return std::count(made.bytes, made.bytes + made.size, made.stamp) == std::ptrdiff_t(made.size);
    };
    const auto runThreads = [](auto &&work) {
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back(work, t);
        for (std::thread &thread : threads)
            thread.join();
    };

    QVSmallBlockPool::releaseEmptyPages();
    const std::size_t before = QVSmallBlockPool::pageCountForTesting();
    std::vector<std::vector<Made>> first(Threads), second(Threads);
    runThreads([&](int t) {
        for (int n = 0; n < PerSize; ++n)
            for (std::size_t size : sizes)
                first[std::size_t(t)].push_back(make(size, static_cast<unsigned char>((t * 31 + n) % 251)));
    });
    const std::size_t grown = QVSmallBlockPool::pageCountForTesting();
    EXPECT_GT(grown, before);

    std::vector<int> damaged(Threads, 0);
    runThreads([&](int t) {
        // The next thread's blocks, freed one by one while the others do the same.
        for (const Made &made : first[std::size_t((t + 1) % Threads)]) {
            damaged[std::size_t(t)] += !intact(made);
            QVSmallBlockPool::deallocate(made.bytes, made.size);
            second[std::size_t(t)].push_back(make(made.size, static_cast<unsigned char>(~made.stamp)));
        }
    });
    EXPECT_EQ(damaged, std::vector<int>(Threads, 0));
    EXPECT_EQ(QVSmallBlockPool::pageCountForTesting(), grown);

    std::map<std::uintptr_t, std::size_t> starts;
    for (const std::vector<Made> &made : second) {
        for (const Made &block : made) {
            EXPECT_TRUE(intact(block)) << block.size << " bytes";
            starts[reinterpret_cast<std::uintptr_t>(block.bytes)] = block.size;
        }
    }
    ASSERT_EQ(starts.size(), std::size_t(Threads * PerSize) * sizes.size());
    for (auto it = starts.begin(); std::next(it) != starts.end(); ++it)
        EXPECT_LE(it->first + it->second, std::next(it)->first);
    for (const std::vector<Made> &made : second)
        for (const Made &block : made)
            QVSmallBlockPool::deallocate(block.bytes, block.size);
    QVSmallBlockPool::releaseEmptyPages();
    EXPECT_LE(QVSmallBlockPool::pageCountForTesting(), before);
}

// Objects and their reference counts in one block, destroyed when the last
// reference goes; objects too big for the pool come from the general heap.
TEST(SmallBlockPool, AllocatorServesSharedObjects)
{
    struct Counted
    {
        explicit Counted(int *alive)
            : alive(alive)
        {
            ++*alive;
        }
        ~Counted() { --*alive; }
        int *alive;
        std::uint64_t payload[6] = {};
    };
    struct Large
    {
        char bytes[1000] = {};
    };
    int alive = 0;
    {
        std::vector<std::shared_ptr<Counted>> objects;
        for (int n = 0; n < 1000; ++n) {
            objects.push_back(std::allocate_shared<Counted>(QVSmallBlockPool::Allocator<Counted>(), &alive));
            objects.back()->payload[5] = std::uint64_t(n);
        }
        EXPECT_EQ(alive, 1000);
        std::weak_ptr<Counted> watched = objects[500];
        objects.erase(objects.begin() + 500);
        EXPECT_TRUE(watched.expired());
        for (int n = 0; n < 999; ++n)
            EXPECT_EQ(objects[std::size_t(n)]->payload[5], std::uint64_t(n < 500 ? n : n + 1));
        auto large = std::allocate_shared<Large>(QVSmallBlockPool::Allocator<Large>());
        large->bytes[999] = 'x';
        EXPECT_EQ(large->bytes[999], 'x');
    }
    EXPECT_EQ(alive, 0);
}

#if defined(__SANITIZE_ADDRESS__)
// The pool's blocks are watched as the general heap's are: a read of a
// freed block, a write past a block's end and a second free are reported.
TEST(SmallBlockPoolDeathTest, SanitizerReportsMisusedBlocks)
{
    const struct
    {
        const char *what;
        void (*misuse)();
    } cases[] = {
        {"read after free", [] {
             auto *bytes = static_cast<volatile char *>(QVSmallBlockPool::allocate(40));
             QVSmallBlockPool::deallocate(const_cast<char *>(bytes), 40);
             std::printf("%d\n", bytes[3]);
         }},
        {"write past the end", [] {
             // 33 bytes in a block of 40: the rest of the block is poisoned.
             auto *bytes = static_cast<volatile char *>(QVSmallBlockPool::allocate(33));
             bytes[35] = 1;
         }},
        {"second free", [] {
             void *block = QVSmallBlockPool::allocate(40);
             QVSmallBlockPool::deallocate(block, 40);
             QVSmallBlockPool::deallocate(block, 40);
         }},
    };
    for (const auto &testCase : cases)
        EXPECT_DEATH(testCase.misuse(), "use-after-poison") << testCase.what;
}
#endif

} // namespace zinnor
