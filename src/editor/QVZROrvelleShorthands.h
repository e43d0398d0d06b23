// What the editor's windows name over and over: their texts from the
// "Orvelle" string table, the editor's own defaults domain and the defaults
// keys that more than one of them reads. Each file brings the names it uses
// into its unnamed namespace.
#pragma once

#include "QVZROrvelleLocations.h"

#include <QString>

namespace zinnor {

namespace QVZROrvelleShorthands {

inline QString L(const char *key)
{
    return QVZROrvelleLocalizedString(QString::fromUtf8(key));
}

inline QVUserDefaults &defaults()
{
    return QVZROrvelleUserDefaults();
}

// The user's own prefix of bundle identifiers.
inline const QString kMyBundleIdentifier = QStringLiteral("myBundleIdentifier");
// How many actions the "Recently Modified" category lists.
inline const QString kRMCMaximumCount = QStringLiteral("RMCMaximumCount");

} // namespace QVZROrvelleShorthands

} // namespace zinnor
