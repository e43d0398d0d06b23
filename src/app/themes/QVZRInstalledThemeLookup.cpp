#include "QVZRInstalledThemeLookup.h"

#include "QVZRTheme.h"

QVZRThemeLookup::Answer QVZRInstalledThemeLookup::themeBundleWithIdentifierExists(const QString &identifier) const
{
    return QVZRTheme::themeBundleWithIdentifier(identifier) ? Answer::Installed : Answer::Missing;
}
