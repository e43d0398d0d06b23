// The texts of the welcome window and its tour, which share one string table
// ("Welcome", QVZRWelcomeWindowController::localizationTable()).
#pragma once

#include "QVLocalization.h"

namespace zinnor {

namespace QVZRWelcomeText {

inline QString text(const QString &key)
{
    return QVLocalizedStringFromTable(key, QStringLiteral("Welcome"));
}

} // namespace QVZRWelcomeText

} // namespace zinnor
