#include "QVZRSearchCharactersProvider.h"

namespace {
constexpr qsizetype CharactersComparedForShortAbbreviations = 48;
} // namespace

void QVZRSearchCharactersProvider::adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
{
    if (abbreviationLength < AllCharactersComparedFromLength && count > CharactersComparedForShortAbbreviations)
        count = CharactersComparedForShortAbbreviations;
}
