// How well a typed abbreviation fits an item's search characters: a number from
// 0 (the abbreviation's characters do not all occur in order) to just below 1
// (the whole abbreviation is one run at the start of the item). The matcher
// calls it for every candidate of every search; it allocates nothing.
// The reasoning behind the numbers is at the top of the .cpp file.
#pragma once

#include <QtGlobal>

enum QVAbbreviationMatchOption : unsigned {
    // Compare the item's characters folded to base characters, so that 'e' in
    // the abbreviation matches 'é' in the item.
    QVAbbreviationMatchFoldsDiacritics = 1,
};

// The abbreviation is UTF-16, already lower-cased (abbreviationString) and in
// compatibility-precomposed form. The item's characters are 8-bit (ISO Latin 1)
// or UTF-16 units as itemCharactersAreEightBit says. Only the first 64
// abbreviation characters and the first 1024 item characters are used.
float QVAbbreviationMatchScore(const char16_t *abbreviation, qsizetype abbreviationLength, const void *itemCharacters,
                               qsizetype itemLength, bool itemCharactersAreEightBit, unsigned options);

// (interim) The most item characters the short form holds.
inline constexpr qsizetype QVShortItemFormLength = 64;
bool QVAbbreviationShortItemForm(const void *itemCharacters, qsizetype n, bool eightBit, unsigned options,
                                 quint8 *folded, quint64 *wordStarts);
float QVAbbreviationShortItemScore(const char16_t *abbreviation, qsizetype abbreviationLength, const quint8 *folded,
                                   qsizetype n, quint64 wordStarts);
