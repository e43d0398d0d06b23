/*
 * Caps the count of leading characters to compare: an abbreviation of up to 8 characters lowers 60
 * to 48, and 9 or more leave it.
 */
#include "QVZRSearchCharactersProvider.h"

#include "QVZRSearchCharacterCountSteps.h"

namespace zinnor {

namespace {
constexpr qsizetype CharactersComparedForShortAbbreviations = 48;
} // namespace

void QVZRSearchCharactersProvider::adjustSearchCharacterCountByDefault(qsizetype &count, qsizetype abbreviationLength)
{
    if (abbreviationLength < QVZRAllCharactersComparedFromLength && count > CharactersComparedForShortAbbreviations)
        count = CharactersComparedForShortAbbreviations;
}

} // namespace zinnor
