#include "QVFreeMemory.h"

#include <QFile>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zinnor {

namespace {

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Small blocks, as items and their strings are: each far below the size
// the allocator maps on its own, so freeing them gives nothing back by itself.
std::vector<std::unique_ptr<char[]>> allocateSmallBlocks(size_t bytes)
{
    std::vector<std::unique_ptr<char[]>> blocks;
    for (size_t total = 0; total < bytes; total += 200) {
        blocks.emplace_back(new char[200]);
        blocks.back()[0] = char(total);
        blocks.back()[199] = char(total);
    }
    return blocks;
}

} // namespace

TEST(FreeMemory, HandsFreedPagesBackAndTheHeapStaysUsable)
{
    constexpr size_t Bytes = 64 << 20;
    // One block stays behind the freed ones, so that they are not at the
    // heap's end, which the allocator gives back on its own.
    std::vector<std::unique_ptr<char[]>> blocks = allocateSmallBlocks(Bytes);
    auto keeper = std::make_unique<char[]>(200);
    const qint64 allocated = residentKilobytes();
    blocks.clear();
    blocks.shrink_to_fit();
    QVReleaseFreeMemoryNow();
    const qint64 released = residentKilobytes();
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // Most of the 64 MB are no longer resident.
    EXPECT_LT(released, allocated - qint64(Bytes / 1024) / 2) << allocated << " KB before, " << released << " after";
#else
    Q_UNUSED(allocated)
    Q_UNUSED(released)
#endif

    // The released heap serves new blocks, and so does one released while
    // they are made.
    QVReleaseFreeMemory();
    blocks = allocateSmallBlocks(Bytes / 4);
    QThreadPool::globalInstance()->waitForDone();
    QVReleaseFreeMemory();
    QThreadPool::globalInstance()->waitForDone();
    for (size_t i = 0; i < blocks.size(); i += 997)
        EXPECT_EQ(blocks[i][0], char(i * 200));
}

} // namespace zinnor
