#include "QVZRIndexEngineLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcIndexEngine, "zinnor.index.engine")
Q_LOGGING_CATEGORY(lcIndexEngineScanners, "zinnor.index.engine.scanners", QtInfoMsg)

} // namespace zinnor
