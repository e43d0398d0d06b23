// The switches of the search as the user defaults hold them: a source of its
// own, so that a program whose searches always pass the switches links
// neither the user defaults nor what stores them.
#include "QVAbbreviationSearchSwitches.h"

#include "QVUserDefaults.h"

#include <mutex>

namespace zinnor {

namespace {

const QString UsePriorityFilterKey = QStringLiteral("AAS_UsePriorityFilter");
const QString UseAbbreviationHabitsKey = QStringLiteral("AAS_UseAbbreviationHabits");
const QString UseObjectHabitsKey = QStringLiteral("AAS_UseObjectHabits");
const QString UseLastAccessKey = QStringLiteral("AAS_UseLastAccess");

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

} // namespace zinnor
