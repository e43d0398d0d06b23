/*
 * Gives the rule its icon and the text that explains its invalidity; the header hard-codes it as
 * unavailable and invalid, so no items are read.
 */
#include "QVZROnePasswordRule.h"

#include "QVLocalization.h"

namespace zinnor {

QString QVZROnePasswordRule::ruleIconName(const QVariant &) const
{
    return QStringLiteral("1Password/AppIcon");
}

QString QVZROnePasswordRule::localizedInvalidityInfo() const
{
    return QVLocalizedString(
        QStringLiteral("1Password is not available on this system: it writes no item list for other programs, and its "
                       "command line asks you to allow each new caller."));
}

} // namespace zinnor
