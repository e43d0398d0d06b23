#include "QVFoundationLogging.h"

Q_LOGGING_CATEGORY(lcFoundation, "zinnor.foundation")
