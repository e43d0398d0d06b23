#include "QVZRAppLogging.h"

Q_LOGGING_CATEGORY(lcApp, "zinnor.app")
Q_LOGGING_CATEGORY(lcAppResults, "zinnor.app.results", QtInfoMsg)
