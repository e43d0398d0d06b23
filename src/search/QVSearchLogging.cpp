#include "QVSearchLogging.h"

Q_LOGGING_CATEGORY(lcSearch, "zinnor.search")
