#include "QVAbbreviationMatcher.h"

#include "QVUserDefaults.h"

#include <QDateTime>
#include <cmath>
#include <mutex>

namespace {

const QString UsePriorityFilterKey = QStringLiteral("AAS_UsePriorityFilter");
const QString UseAbbreviationHabitsKey = QStringLiteral("AAS_UseAbbreviationHabits");
const QString UseObjectHabitsKey = QStringLiteral("AAS_UseObjectHabits");
const QString UseLastAccessKey = QStringLiteral("AAS_UseLastAccess");

// Seconds from 1970-01-01 to 2001-01-01, the reference date of stored times.
constexpr qint64 ReferenceDateOffset = 978307200;

std::once_flag defaultsRegistered;

} // namespace

void QVRegisterAbbreviationSearchDefaults()
{
    const QVAbbreviationSearchSwitches registered;
    QVUserDefaults::standardUserDefaults().registerDefaults({
        {UsePriorityFilterKey, registered.usePriorityFilter},
        {UseAbbreviationHabitsKey, registered.useAbbreviationHabits},
        {UseObjectHabitsKey, registered.useObjectHabits},
        {UseLastAccessKey, registered.useLastAccess},
        // The abbreviation collector's pause that starts a new abbreviation
        // (seconds), whether "," stages items instead of being typed, and the
        // length of the recent items.
        {QStringLiteral("RetypeDelay"), 0.7},
        {QStringLiteral("UseCommaToStageItems"), qint64(1)},
        {QStringLiteral("MaximumNumberOfRecentItems"), qint64(30)},
    });
}

QVAbbreviationSearchSwitches QVAbbreviationSearchSwitches::fromUserDefaults()
{
    std::call_once(defaultsRegistered, QVRegisterAbbreviationSearchDefaults);
    const QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    QVAbbreviationSearchSwitches switches;
    switches.usePriorityFilter = defaults.boolForKey(UsePriorityFilterKey);
    switches.useAbbreviationHabits = defaults.boolForKey(UseAbbreviationHabitsKey);
    switches.useObjectHabits = defaults.boolForKey(UseObjectHabitsKey);
    switches.useLastAccess = defaults.boolForKey(UseLastAccessKey);
    return switches;
}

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
