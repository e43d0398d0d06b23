/*
 * Turns the theme class's bundle lookup into an Answer, asking afresh on each call and caching
 * nothing.
 */
#include "QVZRInstalledThemeLookup.h"

#include "QVZRTheme.h"

namespace zinnor {

QVZRThemeLookup::Answer QVZRInstalledThemeLookup::themeBundleWithIdentifierExists(const QString &identifier) const
{
    return QVZRTheme::themeBundleWithIdentifier(identifier) ? Answer::Installed : Answer::Missing;
}

} // namespace zinnor
