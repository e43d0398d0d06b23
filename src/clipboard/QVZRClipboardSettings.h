// Settings as the clipboard history reads them: the standard defaults
// domain, by the short name its code uses.
#pragma once

#include "QVUserDefaults.h"

namespace zinnor {

namespace QVZRClipboardSettings {

inline QVUserDefaults &defaults()
{
    return QVUserDefaults::standardUserDefaults();
}

} // namespace QVZRClipboardSettings

} // namespace zinnor
