/*
 * Checks that a byte buffer gives back exactly the bytes it was built from, keeps them aligned for
 * 16-bit reading, and follows fixed rules when it is copied, moved or shared. The tests build
 * buffers from literals and compare content through bytesOf, while pointer and sharing checks tell
 * a real copy from a second hold on the same bytes. The last test looks at the allocator instead,
 * comparing the page count of the small block pool before and after many buffers are made.
 */
#include "QVSearchCharacterBuffer.h"

#include "QVSmallBlockPool.h"

#include <QByteArray>
#include <QString>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace zinnor {

namespace {

// Passes the size explicitly, so zero bytes inside the content are compared too, and copies the
// bytes, so the result does not depend on the buffer's lifetime.
QByteArray bytesOf(const QVSearchCharacterBuffer &buffer)
{
    return QByteArray(buffer.data(), buffer.size());
}

} // namespace

TEST(SearchCharacterBuffer, EmptyBufferReadsAsAZeroUnitOfEitherWidth)
{
    const QVSearchCharacterBuffer empty;
    // Asserted rather than expected, because the read through this pointer below needs a valid
    // address.
    ASSERT_NE(empty.data(), nullptr);
    EXPECT_EQ(empty.size(), 0);
    EXPECT_TRUE(empty.isEmpty());
    // Two bytes are read although size() is 0: the storage behind an empty buffer has to hold a
    // whole zero UTF-16 unit.
    EXPECT_EQ(*reinterpret_cast<const char16_t *>(empty.data()), 0);
    // A count of zero allocates nothing either.
    EXPECT_EQ(QVSearchCharacterBuffer("x", 0).size(), 0);
    EXPECT_EQ(QVSearchCharacterBuffer::uninitialized(0).size(), 0);
}

TEST(SearchCharacterBuffer, KeepsEveryByteExactly)
{
    const QString wide = QStringLiteral("日本語 \U0001F600 naïve");
    QByteArray longBytes(70000, 'a');
    // The different last byte exposes a copy that loses its tail, and 70000 is more than a 16-bit
    // count could hold.
    longBytes[69999] = 'z';
    const QByteArray cases[] = {
        QByteArray("a"),
        QByteArray("Report 2024.pdf"),
        QByteArray("\0embedded\0zeros\0", 16),
        QByteArray("\xff\xfe\x80 latin-1 high bytes"),
        QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2),
        longBytes,
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.left(20).toHex().toStdString());
        const QVSearchCharacterBuffer buffer(bytes.constData(), bytes.size());
        EXPECT_EQ(buffer.size(), bytes.size());
        EXPECT_EQ(bytesOf(buffer), bytes);
        EXPECT_EQ(buffer.rawByteArray(), bytes);
        // UTF-16 units are read in place.
        EXPECT_EQ(reinterpret_cast<quintptr>(buffer.data()) % alignof(char16_t), 0u);
    }
    // Sizes count bytes, not UTF-16 units, hence the doubling here and the halving when the text
    // is read back.
    const QVSearchCharacterBuffer units(wide.utf16(), wide.size() * 2);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(units.data()), units.size() / 2), wide);
}

TEST(SearchCharacterBuffer, WritesIntoUninitializedRoom)
{
    QVSearchCharacterBuffer buffer = QVSearchCharacterBuffer::uninitialized(5);
    ASSERT_EQ(buffer.size(), 5);
    std::memcpy(buffer.data(), "hello", 5);
    EXPECT_EQ(bytesOf(buffer), QByteArray("hello"));
}

TEST(SearchCharacterBuffer, CopiesAreIndependentAndMovesLeaveTheSourceEmpty)
{
    QVSearchCharacterBuffer original("name", 4);
    QVSearchCharacterBuffer copy = original;
    EXPECT_NE(copy.data(), original.data());
    EXPECT_EQ(bytesOf(copy), QByteArray("name"));
    copy = QVSearchCharacterBuffer("other", 5);
    EXPECT_EQ(bytesOf(original), QByteArray("name"));

    // Through the alias this is a self-assignment; letting go of the old bytes before copying them
    // would lose the content.
    QVSearchCharacterBuffer &alias = copy;
    copy = alias;
    EXPECT_EQ(bytesOf(copy), QByteArray("other"));

    QVSearchCharacterBuffer moved = std::move(original);
    EXPECT_EQ(bytesOf(moved), QByteArray("name"));
    // Reading a moved-from buffer is intended here, since an empty source is part of what a move
    // promises.
    EXPECT_EQ(original.size(), 0);
    copy = std::move(moved);
    EXPECT_EQ(bytesOf(copy), QByteArray("name"));
    EXPECT_EQ(moved.size(), 0);
}

TEST(SearchCharacterBuffer, SharingHandsOutTheSameBytesWhichOutliveEitherOwner)
{
    // The optional lets the test end the first owner's life at a chosen point, while the sharing
    // buffer lives on.
    std::optional<QVSearchCharacterBuffer> original(std::in_place, "name", 4);
    QVSearchCharacterBuffer shared = QVSearchCharacterBuffer::sharing(*original);
    EXPECT_TRUE(shared.sharesBytesWith(*original));
    EXPECT_EQ(shared.data(), original->data());
    // A copy of a shared buffer is a copy of the bytes again.
    const QVSearchCharacterBuffer copy = shared;
    EXPECT_FALSE(copy.sharesBytesWith(shared));
    original.reset();
    EXPECT_EQ(bytesOf(shared), QByteArray("name"));
    // Source and target are the same buffer, so the bytes must stay held while the target gives up
    // its old hold.
    shared = QVSearchCharacterBuffer::sharing(shared);
    EXPECT_EQ(bytesOf(shared), QByteArray("name"));
    const QVSearchCharacterBuffer empty = QVSearchCharacterBuffer::sharing(QVSearchCharacterBuffer());
    EXPECT_EQ(empty.size(), 0);
    // Two empty buffers do not count as sharing, as there are no bytes to have in common.
    EXPECT_FALSE(empty.sharesBytesWith(QVSearchCharacterBuffer()));
}

// An index keeps one buffer per item: a name of 16 bytes takes a 24-byte
// block (its count and references, then the bytes), not the next step up.
TEST(SearchCharacterBuffer, ABlockHoldsTheCountsAndTheBytesOnly)
{
    constexpr int Count = 20000;
    constexpr std::size_t PageRoom = 32 * 1024 - 128;
    const std::size_t pagesBefore = QVSmallBlockPool::pageCountForTesting();
    std::vector<QVSearchCharacterBuffer> names;
    // Room is reserved up front so that the vector does not regrow and move its buffers during the
    // measurement.
    names.reserve(Count);
    for (int n = 0; n < Count; ++n)
        names.emplace_back("Report 2024.pdf!", 16);
    const std::size_t pagesAfter = QVSmallBlockPool::pageCountForTesting();
    if (pagesAfter == 0)
        GTEST_SKIP() << "the pool is off in this build";
    // Blocks of 24 bytes, less what a page of that size already had room for.
    EXPECT_LE(pagesAfter - pagesBefore, Count * 24 / PageRoom + 1);
    EXPECT_EQ(bytesOf(names.back()), QByteArray("Report 2024.pdf!"));
}

} // namespace zinnor
