// The low-level half of the string helpers: single characters and UTF-16
// data, title case, numbers read at an index, splitting with and without
// empty pieces, tab widths and white-space ranges, substring tests with
// options, regular-expression splitting and capturing, composed character
// sequences, Unicode code points and four-character codes. Nearly every
// subsystem uses them; wildcard matching is in QVShellPattern.h.
//
// Positions and lengths count UTF-16 units. "White space" is
// QVCharacterSet::whitespace() (space, tab and the other horizontal spaces),
// "newlines" QVCharacterSet::newlines().
//
// Everything is safe on any thread except uniqueString(), which keeps one
// process-wide set without a lock: main thread only.
#pragma once

#include "QVCharacterSet.h"
#include "QVCollectionExtensions.h"
#include "QVRange.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// ---------------------------------------------------------------------------
// Single UTF-16 units.

namespace zinnor {

// "0" to "9".
bool QVIsDigitCharacter(char16_t unit);
// Line feed, carriage return, U+0085.
bool QVIsLineBreakCharacter(char16_t unit);
// Space, tab, line feed, carriage return, U+0085.
bool QVIsWhitespaceOrLineBreakCharacter(char16_t unit);

// ---------------------------------------------------------------------------
// Characters and data.

// The first or last UTF-16 unit; 0 for an empty string.
char16_t firstCharacter(QStringView string);
char16_t lastCharacter(QStringView string);
// {0, length}.
QVRange fullRange(QStringView string);
// The string, or a null string when it is empty.
QString nonEmptyString(const QString &string);
// Whether a character of QVCharacterSet::visibleCharacters() occurs.
bool containsVisibleCharacters(QStringView string);
// Without white space and newlines at both ends.
QString stringByTrimmingWhitespaceCharacters(const QString &string);
// The UTF-16 units in host byte order, two bytes each; empty for an empty string.
QByteArray characterData(QStringView string);
// characterData() of the compatibility-composed form (NFKC).
QByteArray normalizedCharacterData(const QString &string);
// The first user-perceived character (extended grapheme cluster); a null
// string for an empty string.
QString firstComposedCharacterSequence(const QString &string);
// The number of user-perceived characters: an emoji with a skin-tone
// modifier counts once.
qsizetype numberOfComposedCharacterSequences(const QString &string);
// Splits at every character of the set. Without exclusion the result equals
// splitting at each separator ("a,,b," gives a, "", b, ""); with it, runs of
// separators and separators at either end give no pieces. An empty string
// gives no pieces either way.
QStringList componentsSeparatedByCharactersInSet(const QString &string, const QVCharacterSet &separators,
                                                 bool excludeEmptyComponents);
// The string with every character of the set removed.
QString stringByDeletingCharactersInSet(const QString &string, const QVCharacterSet &characters);
// The interned copy: the equal string already interned (sharing its data), or
// the string itself after interning it. Main thread only.
QString uniqueString(const QString &string);

// ---------------------------------------------------------------------------
// Title case. Words are separated by spaces and punctuation (hyphens,
// apostrophes, periods and the like); tabs and line breaks do not separate
// them. The first letter of each word is upper-cased when it is an ASCII
// letter a-z; nothing else changes and nothing is lower-cased. A single
// letter right after an apostrophe stays (the t of don't). When nothing
// changes the same string (sharing its data) comes back.

QString titlecaseString(const QString &string);
// As titlecaseString, but "a", "and", "at", "for", "in", "of", "on", "the",
// "to" and "with" stay as they are unless they start the text or are its
// last word.
QString titlecaseStringExceptingPrepositions(const QString &string);

// ---------------------------------------------------------------------------
// Numbers at an index. Digits beyond 64 bits wrap around modulo 2^64.

// The decimal number of the digits starting at the index; nothing when the
// index is at or past the end or no digit stands there.
std::optional<quint64> unsignedIntegerValueAtIndex(QStringView string, qsizetype index);
// The hexadecimal number of the digits 0-9, a-f, A-F starting at the index;
// 0 when the index is at or past the end or no digit stands there.
quint64 hexIntegerValueAtIndex(QStringView string, qsizetype index);
quint64 hexIntegerValue(QStringView string);

// ---------------------------------------------------------------------------
// Tabs and white-space ranges.

// White space of a column width: as many tabs as whole tab widths fit (only
// for a tab width of at least 2), then spaces.
QString whitespaceWithWidth(qsizetype width, qsizetype tabWidth);
// The column width of the range's text with tab stops every tabWidth columns,
// counted from the range's start. The tab width must be at least 1.
qsizetype lengthByExpandingTabs(QStringView string, qsizetype tabWidth, QVRange range);
qsizetype lengthByExpandingTabs(QStringView string, qsizetype tabWidth);

// The range without the set's characters at its start and end;
// {range.location, 0} when nothing else is in it.
QVRange rangeByTrimmingCharactersInSet(QStringView string, const QVCharacterSet &characters, QVRange range);
QVRange rangeByTrimmingWhitespaceInRange(QStringView string, QVRange range);
QVRange rangeByTrimmingWhitespaceAndNewlineInRange(QStringView string, QVRange range);
// The range grown on both sides over adjacent white space (and newlines).
QVRange rangeByExpandingWhitespaceInRange(QStringView string, QVRange range);
QVRange rangeByExpandingWhitespaceAndNewlineInRange(QStringView string, QVRange range);
// The run of white space around the index; an empty range at the index
// inside a word.
QVRange rangeOfWhitespaceAtIndex(QStringView string, qsizetype index);
// True for an empty range or one holding only white space (and newlines).
bool isSolelyWhitespaceInRange(QStringView string, QVRange range);
bool isSolelyWhitespaceOrNewlineInRange(QStringView string, QVRange range);

// ---------------------------------------------------------------------------
// Searching and matching. Comparisons are of UTF-16 units, case-sensitive
// unless QVCaseInsensitiveSearch is given.

enum QVStringCompareOption : unsigned {
    QVCaseInsensitiveSearch = 1,
    QVLiteralSearch = 2, // comparisons are always literal; accepted for callers that say so
    QVBackwardsSearch = 4,
};

// Non-overlapping occurrences, each search starting right after the previous
// match; 0 for an empty search string.
qsizetype numberOfOccurrencesOfString(QStringView string, QStringView search, unsigned options = 0);
// Whether the substring stands at the index: starting there, or with
// QVBackwardsSearch ending there. False for an index outside the string or a
// substring that does not fit.
bool hasSubstring(QStringView string, QStringView substring, qsizetype index, unsigned options = 0);
// Whether the string ends with the suffix under the options.
bool hasSuffix(QStringView string, QStringView suffix, unsigned options);

// Whether the expression's first match in the string covers all of it.
bool matchesRegularExpression(const QString &string, const QRegularExpression &expression);
// The text between the matches of the pattern: a match at the start gives a
// leading empty piece and adjacent matches an empty piece between them, but
// a match at the end gives no trailing empty piece. The string is split at
// whole matches; capture groups play no part. Nothing when the pattern does
// not compile (logged as "Error creating regular expression: ...").
std::optional<QStringList> componentsSeparatedByRegularExpression(const QString &string, const QString &pattern);
// For each match in order: the whole match, then each capture group (an
// empty string for a group that took no part), as one flat list. Nothing
// when the pattern does not compile.
std::optional<QStringList> captureComponentsMatchedByRegularExpression(const QString &string, const QString &pattern);

// ---------------------------------------------------------------------------
// Code points and four-character codes.

// A string of one code point; a null string for a surrogate or a value
// beyond U+10FFFF.
QString stringWithUnicodeCodePoint(char32_t codePoint);
// A string of the code points in order; a null string when one is invalid.
QString stringWithUnicodeCodePoints(const QList<char32_t> &codePoints);
// Whether a UTF-16 surrogate unit (high or low) occurs.
bool containsSurrogateCharacters(QStringView string);
// One number per code point (a lone surrogate reads as U+FFFD).
QList<char32_t> unicodeCodePoints(QStringView string);
// Calls the block with each code point, its index among the code points and
// a stop flag.
void enumerateUnicodeCodePoints(QStringView string, const std::function<void(char32_t, qsizetype, bool &)> &block);
// The block's results for each code point, missing results (empty
// optionals, null pointers, invalid QVariants) left out.
template<typename F> auto mapUnicodeCodePoints(QStringView string, F block)
{
    return compactMap(unicodeCodePoints(string), std::move(block));
}
// The four characters of a 32-bit type code, most significant byte first,
// each byte read as Latin-1.
QString stringFromFourCharCode(quint32 code);
// The type code of a text of exactly four Latin-1 characters; 0 otherwise.
quint32 fourCharCode(QStringView string);

} // namespace zinnor
