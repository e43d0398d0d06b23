// Settings as the window and its views read them: the standard defaults
// domain, by the short name their code uses.
#pragma once

#include "QVUserDefaults.h"

namespace zinnor {

namespace QVZRAppSettings {

inline QVUserDefaults &defaults()
{
    return QVUserDefaults::standardUserDefaults();
}

} // namespace QVZRAppSettings

} // namespace zinnor
