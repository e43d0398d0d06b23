// The search characters of one item as the item keeps them: their bytes
// (8-bit units or UTF-16 units, the item knows which) in one allocation of
// exactly their size, behind a reference count and a 32-bit byte count
// (nothing follows them: read them by their count). It takes one pointer's
// room in the item. Copies are copies of the bytes; sharing() hands out the
// same block, for owners of equal bytes (an item's name and its
// identifier's).
//
// An index holds one per item, a hundred thousand and more: a QByteArray
// would add its header, a size and a capacity inside the item, and a block
// that grows in steps to nearly twice the name. Used by the item model
// (QVZRItem), which builds the characters once and replaces them whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace zinnor {

class QVSearchCharacterBuffer
{
public:
    // No characters: data() points at a zero unit, size() is 0.
    QVSearchCharacterBuffer() = default;
    // A copy of byteCount bytes (fewer than 2^32 - 2).
    QVSearchCharacterBuffer(const void *bytes, qsizetype byteCount);
    // Room for byteCount bytes, zero-terminated, to be written through
    // data() before anyone reads them.
    static QVSearchCharacterBuffer uninitialized(qsizetype byteCount);
    // A buffer of the other's block itself: neither may write to it any
    // more. Safe between threads.
    static QVSearchCharacterBuffer sharing(const QVSearchCharacterBuffer &other);
    bool sharesBytesWith(const QVSearchCharacterBuffer &other) const
    {
        return m_block && m_block == other.m_block;
    }
    ~QVSearchCharacterBuffer();

    QVSearchCharacterBuffer(const QVSearchCharacterBuffer &other);
    QVSearchCharacterBuffer &operator=(const QVSearchCharacterBuffer &other);
    QVSearchCharacterBuffer(QVSearchCharacterBuffer &&other) noexcept
        : m_block(std::exchange(other.m_block, nullptr))
    { }
    // A moved-from buffer is empty.
    QVSearchCharacterBuffer &operator=(QVSearchCharacterBuffer &&other) noexcept
    {
        if (this != &other) {
            release(m_block);
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }

    void swap(QVSearchCharacterBuffer &other) noexcept { std::swap(m_block, other.m_block); }

    // The bytes; never null. Aligned for UTF-16 units.
    const char *data() const { return m_block ? m_block + HeaderSize : emptyBytes(); }
    char *data() { return m_block ? m_block + HeaderSize : nullptr; }
    qsizetype size() const
    {
        if (!m_block)
            return 0;
        quint32 size;
        std::memcpy(&size, m_block + SizeOffset, sizeof size);
        return size;
    }
    bool isEmpty() const { return size() == 0; }
    // A text kept as compactly as its characters allow: one byte each when
    // all lie below U+0100 (as most names do), else its UTF-16 units.
    // `eightBit` tells which; the reading calls below take it back.
    static QVSearchCharacterBuffer compactText(QStringView text, bool *eightBit);
    // Whether every character of the text lies below U+0100, and its
    // characters written one byte each (for a block of one's own made of
    // several texts).
    static bool fitsEightBit(QStringView text);
    static void writeEightBit(char *out, QStringView text);
    QString text(bool eightBit) const;
    // The same for a text that may be null (its owner keeps that apart): a
    // null string for a null text, an empty one for an empty text.
    QString textOrNull(bool eightBit, bool isNull) const;
    bool textEquals(QStringView text, bool eightBit) const;

    // The bytes as a byte array that does not copy them: valid while the
    // buffer is unchanged.
    QByteArray rawByteArray() const { return QByteArray::fromRawData(data(), size()); }

private:
    // The reference count, then the byte count.
    static constexpr qsizetype SizeOffset = sizeof(quint32);
    static constexpr qsizetype HeaderSize = 2 * sizeof(quint32);
    static void release(char *block);
    // Two zero bytes: an empty run of either width.
    static const char *emptyBytes() { return "\0"; }

    // The references, the count, the bytes; null when there are no bytes.
    char *m_block = nullptr;
};

} // namespace zinnor
