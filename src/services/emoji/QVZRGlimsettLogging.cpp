#include "QVZRGlimsettLogging.h"

Q_LOGGING_CATEGORY(lcGlimsett, "zinnor.glimsett")
