#include "QVZRAppLogging.h"

Q_LOGGING_CATEGORY(lcApp, "zinnor.app")
