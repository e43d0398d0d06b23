#include "QVZRSearchCharactersProvider.h"

#include "QVZRSearchCharacterCountSteps.h"

namespace {
constexpr qsizetype CharactersComparedForShortAbbreviations = 48;
} // namespace

void QVZRSearchCharactersProvider::adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
{
    if (abbreviationLength < QVZRAllCharactersComparedFromLength && count > CharactersComparedForShortAbbreviations)
        count = CharactersComparedForShortAbbreviations;
}
