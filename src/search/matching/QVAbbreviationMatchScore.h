// How well a typed abbreviation fits an item's search characters: a number from
// 0 (the abbreviation's characters do not all occur in order) to just below 1
// (the whole abbreviation is one run at the start of the item). The matcher
// calls it for every candidate of every search; it allocates nothing.
// The reasoning behind the numbers is at the top of the .cpp file.
#pragma once

#include <QtGlobal>

namespace zinnor {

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

// The short form of an item: its characters folded once, one byte each, and its
// word starts as bits, kept by a search table so that a search reads neither
// the folding table nor the word rules again. It stands for items of at most
// this many characters whose folded characters are all below 256.
inline constexpr qsizetype QVShortItemFormLength = 64;

// Prepares the short form of an item's first n characters for the given
// options: `folded` receives n bytes, each character folded as the score
// folds it (lower case; with QVAbbreviationMatchFoldsDiacritics also to its
// base character), and `wordStarts` the bit (1 << i) of every position i that
// starts a word for an item of exactly n characters. Returns false, leaving
// both unspecified, when the short form cannot stand for the item: n is 0 or
// over QVShortItemFormLength, or a folded character is 256 or more. The item
// characters are 8-bit or UTF-16 as `eightBit` says (a UTF-16 item whose folded
// characters are all below 256 has a short form too).
bool QVAbbreviationShortItemForm(const void *itemCharacters, qsizetype n, bool eightBit, unsigned options,
                                 quint8 *folded, quint64 *wordStarts);

// The score of an item from its short form: exactly, bit for bit,
// QVAbbreviationMatchScore(abbreviation, abbreviationLength, itemCharacters, n,
// eightBit, options) for the characters and options the form was made from.
// `folded` must be readable for QVShortItemFormLength bytes (bytes past n are
// read and ignored), so that it can be compared 16 or 64 bytes at a time.
float QVAbbreviationShortItemScore(const char16_t *abbreviation, qsizetype abbreviationLength, const quint8 *folded,
                                   qsizetype n, quint64 wordStarts);

} // namespace zinnor
