#include "QVAppKitLogging.h"

Q_LOGGING_CATEGORY(lcAppKit, "zinnor.appkit")
