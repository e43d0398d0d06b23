#include "QVSearchCharacterBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// The count and the terminating zero unit come on top of the bytes.
constexpr qsizetype Overhead = sizeof(quint32) + 2;

char *allocateBlock(qsizetype byteCount)
{
    if (byteCount <= 0)
        return nullptr;
    if (quint64(byteCount) > quint64(std::numeric_limits<quint32>::max()) - Overhead)
        throw std::length_error("QVSearchCharacterBuffer: too many bytes");
    auto *block = static_cast<char *>(std::malloc(size_t(byteCount + Overhead)));
    if (!block)
        throw std::bad_alloc();
    const auto size = quint32(byteCount);
    std::memcpy(block, &size, sizeof size);
    block[sizeof size + byteCount] = 0;
    block[sizeof size + byteCount + 1] = 0;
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

QVSearchCharacterBuffer::~QVSearchCharacterBuffer()
{
    std::free(m_block);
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
