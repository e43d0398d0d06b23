/*
 * Defines the logging category that the actions code writes to.
 */
#include "QVZRActionsLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcActions, "zinnor.actions")

} // namespace zinnor
