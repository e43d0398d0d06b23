// Search characters: the folding of text for the abbreviation search.
//
// The search compares characters after two foldings, to lower case and to a
// base character without diacritics. Both are look-ups in two constant
// tables for code points below 1280 (Basic Latin to Cyrillic), worked out from
// Qt's Unicode data when the program is built; characters from 1280 up are
// compared as they are. Besides the tables this file holds the
// 31-bit character mask that prefilters candidates, and the operations that
// turn typed text into an abbreviation and into its display form. Items keep
// their search characters in compatibility-precomposed form (NFKC), of which
// only the beginning is ever scored: precomposedPrefix() precomposes that
// beginning alone.
//
// Used by the match score and the matcher of the search, by the item model
// (an item's search characters and their mask) and by the abbreviation input.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zinnor {

// Code points below this are folded through the tables; the rest stay as they are.
inline constexpr char16_t QVSearchFoldingTableSize = 1280;

// How many of an item's search characters (UTF-16 units) the match score looks
// at; it ignores the rest.
inline constexpr qsizetype QVScoredSearchCharacterCount = 1024;

// Does nothing: the folding tables are built with the program. The start-up
// still calls it where it readies the search.
void QVBuildSearchFoldingTables();

// The lower-case table and the base-character table, QVSearchFoldingTableSize
// entries each, indexed by code point. The base table maps upper-case letters to
// upper-case bases ('Ä' to 'A'); lower-casing and base folding are separate steps.
const char16_t *QVLowerCaseTable();
const char16_t *QVBaseCharacterTable();

// A run of an item's search characters as the item keeps them: 8-bit units
// (ISO Latin 1, when every character is below 256) or UTF-16 units.
struct QVSearchCharacterRun
{
    const void *characters = nullptr;
    qsizetype count = 0;
    bool eightBit = false;
};

// The character mask of a run: bits 0-25 for the letters a-z and bits 26-30 for
// the digit pairs 0-1, 2-3, 4-5, 6-7, 8-9, after base folding and lower-casing.
// Characters it cannot represent set nothing. An item can match an abbreviation
// only when its mask holds every bit of the abbreviation's mask.
quint64 QVSearchCharacterMask(const void *characters, qsizetype count, bool eightBit);
inline quint64 QVSearchCharacterMask(const QVSearchCharacterRun &run)
{
    return QVSearchCharacterMask(run.characters, run.count, run.eightBit);
}

// Typed text as an abbreviation: UTF-16 units below 33 (space and control
// characters) dropped, units below 1280 lower-cased through the table.
QString abbreviationString(const QString &string);

// The abbreviation as shown: every UTF-16 unit upper-cased on its own, except
// the sharp s, which stays as it is.
QString abbreviationDisplayString(const QString &string);

// The characters [location, location + length) of search-character data as a
// string: ISO Latin 1 bytes when eightBit, else UTF-16 units. A range outside
// the data is a programming error (std::out_of_range).
QString displayNameWithCharactersInRange(const QByteArray &data, qsizetype location, qsizetype length,
                                         bool charactersAreEightBit);

// The compatibility-precomposed form (NFKC) of the beginning of a text.
struct QVPrecomposedPrefix
{
    // The precomposed form of the text's first `length` UTF-16 units.
    QString characters;
    qsizetype length = 0;
};

// Precomposes as much of the text as gives `count` characters, not the whole
// text: normalizing costs more than linear time in Qt, and a name can be
// megabytes long while the search looks at its first
// QVScoredSearchCharacterCount characters only. The cut lies at a
// normalization boundary, so the first `count` characters of the result are
// those of the whole text's precomposed form (and all of them when the whole
// text is taken). Only text with a run of more than 256 combining characters
// across the cut, which no writing system uses, is cut inside the run and may
// differ there.
QVPrecomposedPrefix precomposedPrefix(const QString &text, qsizetype count = QVScoredSearchCharacterCount);

} // namespace zinnor
