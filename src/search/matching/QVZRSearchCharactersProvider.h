// What the abbreviation search asks of an item: its search characters (the
// compatibility-precomposed form of its custom shortcut, prefix, name and
// suffix, kept 8-bit when every character is below 256), their character mask,
// and how many of them to compare for an abbreviation of a given length.
//
// Items implement it; the window controller's character and mask filters of
// the matcher read candidates through it.
#pragma once

#include "QVSearchCharacters.h"

namespace zinnor {

class QVZRSearchCharactersProvider
{
public:
    virtual ~QVZRSearchCharactersProvider() = default;

    // The item's search characters, built on first use and kept until they are
    // invalidated. The run stays valid while the item and its name are unchanged.
    virtual QVSearchCharacterRun getSearchCharacters() const = 0;

    // QVSearchCharacterMask of the search characters.
    virtual quint64 aasHash() const = 0;

    // Shortens the number of characters compared for an abbreviation of the given
    // length. By default an abbreviation shorter than 9 characters looks only at
    // the first 48, which keeps the commonest searches short and out of the far
    // end of long names; kinds of items may override it.
    virtual void adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
    {
        adjustSearchCharacterCountByDefault(count, abbreviationLength);
    }
    // That default, for candidates that answer the same questions without
    // deriving from this interface (the items).
    static void adjustSearchCharacterCountByDefault(qsizetype &count, qsizetype abbreviationLength);

protected:
    QVZRSearchCharactersProvider() = default;
    QVZRSearchCharactersProvider(const QVZRSearchCharactersProvider &) = default;
    QVZRSearchCharactersProvider &operator=(const QVZRSearchCharactersProvider &) = default;
};

} // namespace zinnor
