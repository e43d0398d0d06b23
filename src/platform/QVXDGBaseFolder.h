// The base folders of the XDG layout ($XDG_CONFIG_HOME, $XDG_DATA_HOME,
// $XDG_CACHE_HOME, ...) as the readers of other programs' data find them.
#pragma once

#include <QString>

namespace zinnor {

// The variable's value when it is an absolute path, else the folder below the
// home folder that the layout names for it (relativeToHome, ".local/share");
// a relative value counts as unset, as the layout asks.
QString QVXDGBaseFolder(const char *variable, const QString &relativeToHome);

} // namespace zinnor
