#include "QVZRSearchCharactersProvider.h"

namespace {
constexpr qsizetype ShortAbbreviationLength = 9;
constexpr qsizetype CharactersComparedForShortAbbreviations = 48;
} // namespace

void QVZRSearchCharactersProvider::adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
{
    if (abbreviationLength < ShortAbbreviationLength && count > CharactersComparedForShortAbbreviations)
        count = CharactersComparedForShortAbbreviations;
}
