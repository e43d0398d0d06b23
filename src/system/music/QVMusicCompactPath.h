// A path that the records of a folder share and nobody changes (the
// folder's own, its picture's): its characters one byte each when all lie
// below U+0100, as paths mostly do, else as UTF-16 units, in one block of
// the small-block pool; copies share that block. A library keeps one per
// album folder for as long as the index lives: as a QString it would be a
// block of the general heap twice its length, made by the scan between its
// short-lived ones and keeping their pages from being given back.
//
// Null and empty stay apart, as for QString.
#pragma once

#include "QVSearchCharacterBuffer.h"

#include <QString>
#include <QStringView>

namespace zinnor {

class QVMusicCompactPath
{
public:
    // The null path.
    QVMusicCompactPath() = default;
    // The path's characters; null for a null view.
    explicit QVMusicCompactPath(QStringView path);
    QVMusicCompactPath(const QVMusicCompactPath &other)
        : m_characters(QVSearchCharacterBuffer::sharing(other.m_characters))
        , m_eightBit(other.m_eightBit)
        , m_null(other.m_null)
    { }
    QVMusicCompactPath &operator=(const QVMusicCompactPath &other)
    {
        if (this != &other) {
            m_characters = QVSearchCharacterBuffer::sharing(other.m_characters);
            m_eightBit = other.m_eightBit;
            m_null = other.m_null;
        }
        return *this;
    }

    bool isNull() const { return m_null; }
    bool isEmpty() const { return m_characters.isEmpty(); }
    // The length in UTF-16 units, as QString::size() counts it.
    qsizetype size() const { return m_eightBit ? m_characters.size() : m_characters.size() / 2; }
    // The path as it was given: null for the null path.
    QString toString() const;
    // Whether the text is this path, null-ness included.
    bool equals(QStringView text) const { return m_null == text.isNull() && m_characters.textEquals(text, m_eightBit); }
    // Whether the text starts with this path.
    bool isPrefixOf(QStringView text) const
    {
        return size() <= text.size() && m_characters.textEquals(text.first(size()), m_eightBit);
    }
    bool sharesCharactersWith(const QVMusicCompactPath &other) const
    {
        return m_characters.sharesBytesWith(other.m_characters);
    }

    bool operator==(const QVMusicCompactPath &other) const
    {
        return m_null == other.m_null && m_eightBit == other.m_eightBit
            && m_characters.rawByteArray() == other.m_characters.rawByteArray();
    }
    friend size_t qHash(const QVMusicCompactPath &path, size_t seed = 0) noexcept
    {
        return qHashBits(path.m_characters.data(), size_t(path.m_characters.size()), seed);
    }

private:
    QVSearchCharacterBuffer m_characters;
    // Which form the characters take (a path's form follows from its
    // characters alone, so equal paths have equal bytes).
    bool m_eightBit = true;
    bool m_null = true;
};

} // namespace zinnor
