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
// tables keyed by identifier strings find it. It keeps those characters whole,
// so that handing it to such a table costs nothing.
#pragma once

#include "QVKeyedArchive.h"
#include "QVRange.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

class QVZRItemIdentifier
{
public:
    // An empty identifier: no prefix, no characters (an item not yet made).
    QVZRItemIdentifier() = default;
    // Interns the prefix; a null suffix stands for "no resource locator".
    QVZRItemIdentifier(const QString &prefix, const QString &suffix);
    // An identifier of an already interned prefix (internedString) and its
    // whole characters, which begin with the prefix and ":" — for a maker of
    // many identifiers with one prefix, which builds the characters at once.
    QVZRItemIdentifier(const QString *internedPrefix, QString characters)
        : m_prefix(internedPrefix)
        , m_string(std::move(characters))
    { }

    // The interned instance of a string: the same object for equal strings,
    // for the life of the process. Safe on any thread.
    static const QString *internedString(const QString &string);

    const QString &prefix() const;
    // The resource locator part, a null string when there is none.
    QString suffix() const;
    bool hasSuffix() const { return m_prefix && m_string.size() > m_prefix->size(); }
    bool isEmpty() const { return m_prefix == nullptr; }

    // The characters: prefix, ":" and suffix, or the prefix alone.
    const QString &toString() const { return m_string; }
    operator const QString &() const { return m_string; }

    qsizetype length() const { return m_string.size(); }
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
        return m_prefix == other.m_prefix && m_string == other.m_string;
    }
    // An identifier and a plain string: equal when the characters are.
    friend bool operator==(const QVZRItemIdentifier &identifier, const QString &string)
    {
        return identifier.m_string == string;
    }

    // Archiving: the characters as a plain string ("NS.string"), then the
    // prefix ("prefix") and the suffix ("suffix", absent when there is none).
    // Decoding interns the prefix again; values of the wrong type give an
    // empty identifier.
    QVariantMap encodeWithCoder() const;
    static QVZRItemIdentifier initWithCoder(QVCoder &coder);

private:
    const QString *m_prefix = nullptr;
    QString m_string;
};

inline size_t qHash(const QVZRItemIdentifier &identifier, size_t seed = 0) noexcept
{
    return qHash(identifier.toString(), seed);
}
