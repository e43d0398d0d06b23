// The persistent identifier of an item: a prefix (the item's class name unless
// the class says otherwise), a colon and the item's resource locator, or the
// bare prefix when the item has no locator. The habits store, the
// configuration's disabled items and alias names and the custom shortcuts keep
// their records under it, so its characters are a stored format.
//
// Prefixes are interned in one process-wide table: every identifier with the
// prefix "QVZRPathItem" shares one prefix object, and two identifiers compare
// their prefixes by identity. Interning is thread-safe, since scanners make
// items on the indexing thread while the main thread makes others.
//
// An identifier also behaves as the string of its characters: it equals a
// QString with the same characters from either side and hashes like one, so
// tables keyed by identifier strings find it.
//
// The identifiers of the files of one folder begin alike ("QVZRPathItem:~/
// Documents/Reports/"): a maker of many of them (the file scanner) gives
// them one shared head, so that each keeps only the rest of its characters.
// An index holds an identifier per item; the head would otherwise be most
// of it. toString() joins the two parts when asked.
//
// A rest of exactly sixteen upper-case hexadecimal digits (a track's
// persistent ID after its shared head) is kept as the number they spell, in
// the identifier itself rather than in a block of its own; it reads, compares
// and hashes as its characters all the same.
#pragma once

#include "QVRange.h"
#include "QVSearchCharacterBuffer.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariantMap>
#include <utility>

namespace zinnor {

class QVCoder;

class QVZRItemIdentifier
{
public:
    // The characters that identifiers of one maker begin with, shared by
    // them: the prefix, ":" and the common beginning of their locators.
    // Immutable; copies share it. Safe to share between threads.
    //
    // An index holds one per folder of files, tens of thousands: a head is
    // one small block of the reference count, the interned prefix and the
    // locator's beginning alone (the prefix is not kept again), one byte a
    // character when all lie below U+0100, else UTF-16 units.
    class Head
    {
    public:
        Head() = default;
        // A head of an interned prefix (internedString, not null): its
        // characters are the prefix, ":" and the locator's beginning, given
        // whole or in two parts that follow each other.
        Head(const QString *internedPrefix, QStringView locatorHead, QStringView locatorHeadEnd = QStringView());
        Head(const Head &other);
        Head &operator=(const Head &other);
        Head(Head &&other) noexcept
            : m_data(std::exchange(other.m_data, nullptr))
        { }
        Head &operator=(Head &&other) noexcept
        {
            std::swap(m_data, other.m_data);
            return *this;
        }
        ~Head();
        bool isNull() const { return m_data == nullptr; }
        // The interned prefix (null for a null head).
        const QString *prefix() const;
        // Whether the locator's beginning is the two parts one after the
        // other (the second may be left out), compared where they lie: a
        // maker asks it of its last head for each identifier it makes.
        bool hasLocatorHead(QStringView first, QStringView second = QStringView()) const;

    private:
        friend class QVZRItemIdentifier;
        struct Data;
        Data *m_data = nullptr;
    };

    // An empty identifier: no prefix, no characters (an item not yet made).
    QVZRItemIdentifier() = default;
    // Interns the prefix; a null suffix stands for "no resource locator".
    QVZRItemIdentifier(const QString &prefix, const QString &suffix);
    // An identifier of an already interned prefix (internedString) and its
    // whole characters, which begin with the prefix and ":" — for a maker of
    // many identifiers with one prefix, which builds the characters at once.
    QVZRItemIdentifier(const QString *internedPrefix, const QString &characters);
    // An identifier whose characters are the head's followed by the tail.
    QVZRItemIdentifier(const Head &head, const QString &tail);

    QVZRItemIdentifier(const QVZRItemIdentifier &other);
    QVZRItemIdentifier(QVZRItemIdentifier &&other) noexcept
    {
        swapRests(other);
        m_lead = std::exchange(other.m_lead, 0);
    }
    QVZRItemIdentifier &operator=(const QVZRItemIdentifier &other);
    QVZRItemIdentifier &operator=(QVZRItemIdentifier &&other) noexcept
    {
        swapRests(other);
        std::swap(m_lead, other.m_lead);
        return *this;
    }
    ~QVZRItemIdentifier();

    // The interned instance of a string: the same object for equal strings,
    // for the life of the process. Safe on any thread.
    static const QString *internedString(const QString &string);

    const QString &prefix() const;
    // The resource locator part, a null string when there is none.
    QString suffix() const;
    bool hasSuffix() const { return !isEmpty() && length() > prefix().size(); }
    bool isEmpty() const { return (m_lead & ~TagMask) == 0; }

    // The characters: prefix, ":" and suffix, or the prefix alone.
    QString toString() const;
    operator QString() const { return toString(); }

    qsizetype length() const { return headSize() + restSize(); }
    // The characters after the head (all of them without a head) when they
    // are kept as one byte each, for an owner of equal bytes to share
    // (QVSearchCharacterBuffer::sharing()); else null.
    const QVSearchCharacterBuffer *eightBitRest() const;
    // Throws std::out_of_range for an index outside the characters.
    QChar characterAtIndex(qsizetype index) const;
    // Copies the characters of the range; throws std::out_of_range when the
    // range ends beyond the characters.
    void getCharacters(QChar *buffer, QVRange range) const;

    // Two identifiers: equal when they share the interned prefix and their
    // suffixes are equal (two missing suffixes are equal, a missing one and an
    // empty one are not).
    bool operator==(const QVZRItemIdentifier &other) const
    {
        return prefixObject() == other.prefixObject() && hasSameCharacters(other);
    }
    // Whether the characters are those of the other identifier or string,
    // whatever the prefixes (a string compares so with an identifier).
    bool hasSameCharacters(const QVZRItemIdentifier &other) const;
    bool hasCharacters(QStringView string) const;
    friend bool operator==(const QVZRItemIdentifier &identifier, const QString &string)
    {
        return identifier.hasCharacters(string);
    }
    // qHash() of the characters as a string, without joining them on the heap.
    size_t hashValue(size_t seed = 0) const;

    // Archiving: the characters as a plain string ("NS.string"), then the
    // prefix ("prefix") and the suffix ("suffix", absent when there is none).
    // Decoding interns the prefix again; values of the wrong type give an
    // empty identifier.
    QVariantMap encodeWithCoder() const;
    static QVZRItemIdentifier initWithCoder(QVCoder &coder);

private:
    // The characters after the head (or all of them), shared by copies, as
    // one byte each when all are below U+0100 (as most file names are), else
    // as UTF-16 units. An index holds one per item; a QString would take
    // three words in the item and two bytes a character.
    void setRest(QStringView characters);
    bool restIsEightBit() const { return (m_lead & (EightBitTag | RestTag)) == (EightBitTag | RestTag); }
    bool restIsDigits() const { return (m_lead & (EightBitTag | RestTag)) == DigitsTag; }
    qsizetype restSize() const
    {
        return restIsDigits() ? DigitCount : restIsEightBit() ? m_rest.size() : m_rest.size() / 2;
    }
    // Swaps the rests (the tags in m_lead not yet): what each holds, a block
    // or digits, goes with it.
    void swapRests(QVZRItemIdentifier &other) noexcept;
    QChar restAt(qsizetype index) const;
    // Writes the rest's characters as UTF-16 units; returns their end.
    char16_t *copyRest(char16_t *out) const;
    QString restString() const;
    bool restEquals(QStringView string) const;

    // The low bits of m_lead: a head, not a prefix; the rest is eight-bit;
    // there is a rest (a null string has none). The eight-bit tag without
    // the rest's: the rest is digits (m_digits).
    static constexpr quintptr HeadTag = 1;
    static constexpr quintptr EightBitTag = 2;
    static constexpr quintptr RestTag = 4;
    static constexpr quintptr DigitsTag = EightBitTag;
    static constexpr quintptr TagMask = 7;
    static constexpr qsizetype DigitCount = 16;
    Head::Data *head() const { return (m_lead & HeadTag) ? reinterpret_cast<Head::Data *>(m_lead & ~TagMask) : nullptr; }
    const QString *prefixObject() const;
    // The head's characters: their count, and written as UTF-16 units
    // (returns their end).
    qsizetype headSize() const;
    char16_t *copyHead(char16_t *out) const;
    // All the characters, written as UTF-16 units.
    void copyCharacters(char16_t *out) const;

    // The interned prefix, or, with the low bit set, the shared head (which
    // knows the prefix), and the rest's tags; 0 for an empty identifier.
    // One word in every item.
    quintptr m_lead = 0;
    union {
        // The whole characters, or those after the head.
        QVSearchCharacterBuffer m_rest{};
        // Or the number that a rest of sixteen upper-case hexadecimal digits
        // spells.
        quint64 m_digits;
    };
};

inline size_t qHash(const QVZRItemIdentifier &identifier, size_t seed = 0) noexcept
{
    return identifier.hashValue(seed);
}

} // namespace zinnor
