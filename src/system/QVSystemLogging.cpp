#include "QVSystemLogging.h"

Q_LOGGING_CATEGORY(lcSystem, "zinnor.system")
