/*
 * Defines the logging category that its header declares for the library.
 */
#include "QVSystemLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcSystem, "zinnor.system")

} // namespace zinnor
