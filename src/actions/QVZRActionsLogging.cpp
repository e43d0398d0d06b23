#include "QVZRActionsLogging.h"

Q_LOGGING_CATEGORY(lcActions, "zinnor.actions")
