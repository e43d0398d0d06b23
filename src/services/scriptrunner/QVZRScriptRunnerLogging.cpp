/*
 * Defines the category object behind the helper's log lines, which the header declares.
 */
#include "QVZRScriptRunnerLogging.h"

namespace zinnor {

Q_LOGGING_CATEGORY(lcScriptRunner, "zinnor.scriptrunner")

} // namespace zinnor
