#include "QVZRItemsLogging.h"

Q_LOGGING_CATEGORY(lcItems, "zinnor.items")
