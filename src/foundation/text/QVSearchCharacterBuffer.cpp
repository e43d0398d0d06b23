#include "QVSearchCharacterBuffer.h"

#include "QVSmallBlockPool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace zinnor {

namespace {

// The reference count and the byte count come on top of the bytes. No zero
// unit follows them: every reader goes by the count, and with names of some
// ten to twenty bytes in blocks of 8-byte steps, two bytes more put a
// quarter of an index's names in the next larger block.
constexpr qsizetype Overhead = 2 * sizeof(quint32);

std::atomic<quint32> &references(char *block)
{
    return *reinterpret_cast<std::atomic<quint32> *>(block);
}

char *allocateBlock(qsizetype byteCount)
{
    if (byteCount <= 0)
        return nullptr;
    if (quint64(byteCount) > quint64(std::numeric_limits<quint32>::max()) - Overhead)
        throw std::length_error("QVSearchCharacterBuffer: too many bytes");
    // An index keeps a block per item: they come from the pool of small
    // blocks, the longer ones from the general heap.
    auto *block = static_cast<char *>(QVSmallBlockPool::allocate(size_t(byteCount + Overhead)));
    new (block) std::atomic<quint32>(1);
    const auto size = quint32(byteCount);
    std::memcpy(block + sizeof(quint32), &size, sizeof size);
    return block;
}

} // namespace

QVSearchCharacterBuffer::QVSearchCharacterBuffer(const void *bytes, qsizetype byteCount)
    : m_block(allocateBlock(byteCount))
{
    if (m_block)
        std::memcpy(m_block + HeaderSize, bytes, size_t(byteCount));
}

QVSearchCharacterBuffer QVSearchCharacterBuffer::uninitialized(qsizetype byteCount)
{
    QVSearchCharacterBuffer buffer;
    buffer.m_block = allocateBlock(byteCount);
    return buffer;
}

QVSearchCharacterBuffer QVSearchCharacterBuffer::compactText(QStringView text, bool *eightBit)
{
    *eightBit = fitsEightBit(text);
    if (!*eightBit)
        return QVSearchCharacterBuffer(text.utf16(), text.size() * qsizetype(sizeof(char16_t)));
    QVSearchCharacterBuffer buffer = uninitialized(text.size());
    if (!text.isEmpty())
        writeEightBit(buffer.data(), text);
    return buffer;
}

bool QVSearchCharacterBuffer::fitsEightBit(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

void QVSearchCharacterBuffer::writeEightBit(char *out, QStringView text)
{
    for (const QChar c : text)
        *out++ = char(c.unicode());
}

QString QVSearchCharacterBuffer::text(bool eightBit) const
{
    if (eightBit)
        return QString::fromLatin1(data(), size());
    return QString(reinterpret_cast<const QChar *>(data()), size() / qsizetype(sizeof(char16_t)));
}

QString QVSearchCharacterBuffer::textOrNull(bool eightBit, bool isNull) const
{
    if (isNull)
        return QString();
    if (isEmpty())
        return QStringLiteral("");
    return text(eightBit);
}

bool QVSearchCharacterBuffer::textEquals(QStringView text, bool eightBit) const
{
    if (!eightBit) {
        return text.size() * qsizetype(sizeof(char16_t)) == size()
            && std::memcmp(data(), text.utf16(), size_t(size())) == 0;
    }
    if (text.size() != size())
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(data());
    return std::equal(text.cbegin(), text.cend(), bytes, [](QChar c, uchar byte) { return c.unicode() == byte; });
}

QVSearchCharacterBuffer QVSearchCharacterBuffer::sharing(const QVSearchCharacterBuffer &other)
{
    QVSearchCharacterBuffer buffer;
    if (other.m_block) {
        references(other.m_block).fetch_add(1, std::memory_order_relaxed);
        buffer.m_block = other.m_block;
    }
    return buffer;
}

void QVSearchCharacterBuffer::release(char *block)
{
    if (block && references(block).fetch_sub(1, std::memory_order_acq_rel) == 1) {
        quint32 size;
        std::memcpy(&size, block + SizeOffset, sizeof size);
        QVSmallBlockPool::deallocate(block, size_t(size) + Overhead);
    }
}

QVSearchCharacterBuffer::~QVSearchCharacterBuffer()
{
    release(m_block);
}

QVSearchCharacterBuffer::QVSearchCharacterBuffer(const QVSearchCharacterBuffer &other)
    : QVSearchCharacterBuffer(other.data(), other.size())
{ }

QVSearchCharacterBuffer &QVSearchCharacterBuffer::operator=(const QVSearchCharacterBuffer &other)
{
    if (this != &other)
        *this = QVSearchCharacterBuffer(other);
    return *this;
}

} // namespace zinnor
