#include "QVZRIndexEngineLogging.h"

Q_LOGGING_CATEGORY(lcIndexEngine, "zinnor.index.engine")
