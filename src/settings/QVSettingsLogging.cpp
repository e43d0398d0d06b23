/*
 * Defines the category object behind the settings library's log lines, which the header declares.
 */
#include "QVSettingsLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcSettings, "zinnor.settings")

} // namespace zinnor
