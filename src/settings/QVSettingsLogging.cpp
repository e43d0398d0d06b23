#include "QVSettingsLogging.h"

Q_LOGGING_CATEGORY(lcSettings, "zinnor.settings")
