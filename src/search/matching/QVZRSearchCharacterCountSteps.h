// The abbreviation lengths from which kinds of items compare more of their
// search characters: a path item its file-name extension from 3 on, every
// item all of them from 9 on. Every adjustSearchCharacterCount() of
// QVZRSearchCharactersProvider changes the count only where an abbreviation
// reaches one of these lengths, so that the search may narrow itself to the
// matches of a shorter abbreviation when no such length lies between the two.
//
// Read by the items that shorten their characters and by the abbreviation
// search.
#pragma once

#include <QtGlobal>

namespace zinnor {

inline constexpr qsizetype QVZRExtensionSearchedFromLength = 3;
inline constexpr qsizetype QVZRAllCharactersComparedFromLength = 9;

// Whether items compare the same characters for abbreviations of both lengths
// (the shorter first).
inline bool QVZRComparesSameSearchCharacters(qsizetype shorterLength, qsizetype longerLength)
{
    for (const qsizetype step : {QVZRExtensionSearchedFromLength, QVZRAllCharactersComparedFromLength}) {
        if (shorterLength < step && longerLength >= step)
            return false;
    }
    return true;
}

} // namespace zinnor
