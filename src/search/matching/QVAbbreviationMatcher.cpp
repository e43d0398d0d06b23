#include "QVAbbreviationMatcher.h"

#include <QDateTime>
#include <cmath>

namespace zinnor {

namespace {

// Seconds from 1970-01-01 to 2001-01-01, the reference date of stored times.
constexpr qint64 ReferenceDateOffset = 978307200;

} // namespace

QVPreparedAbbreviation QVPreparedAbbreviation::prepare(const QString &abbreviation, bool withMask)
{
    QVBuildSearchFoldingTables();
    QVPreparedAbbreviation prepared;
    prepared.characters = abbreviation.normalized(QString::NormalizationForm_KC);
    const auto *units = reinterpret_cast<const char16_t *>(prepared.characters.utf16());
    const qsizetype m = prepared.characters.size();
    if (withMask)
        prepared.mask = QVSearchCharacterMask(units, m, false);

    // An abbreviation typed with a diacritic means that very character: fold the
    // items only when the abbreviation has nothing that folding would change.
    const char16_t *base = QVBaseCharacterTable();
    bool plain = true;
    for (qsizetype i = 0; i < m && plain; ++i)
        plain = units[i] >= QVSearchFoldingTableSize || base[units[i]] == units[i];
    prepared.scoreOptions = plain ? unsigned(QVAbbreviationMatchFoldsDiacritics) : 0u;

    // Short abbreviations match too much to keep every lesser match.
    prepared.lowestOverflowBand = m <= 1 ? 5 : m == 2 ? 2 : 0;
    return prepared;
}

qint64 QVPreparedAbbreviation::currentTimestamp()
{
    return QDateTime::currentSecsSinceEpoch() - ReferenceDateOffset;
}

} // namespace zinnor
