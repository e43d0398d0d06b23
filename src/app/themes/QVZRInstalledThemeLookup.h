// The answer to "is a theme bundle with this identifier installed?" for the
// libraries below the application shell (the user-defaults migration drops a
// stored "Theme" whose bundle is gone). The shell installs it with
// QVZRThemeLookup::setSharedLookup() at start-up. Main thread only.
#pragma once

#include "QVZRThemeLookup.h"

namespace zinnor {

class QVZRInstalledThemeLookup : public QVZRThemeLookup
{
public:
    QVZRInstalledThemeLookup() = default;

    // Installed when one of the themes folders holds a bundle of the
    // identifier, Missing otherwise.
    Answer themeBundleWithIdentifierExists(const QString &identifier) const override;
};

} // namespace zinnor
