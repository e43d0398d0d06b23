#include "QVCompatLogging.h"

Q_LOGGING_CATEGORY(lcCompat, "zinnor.system")
