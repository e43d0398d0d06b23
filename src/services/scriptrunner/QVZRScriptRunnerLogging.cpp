#include "QVZRScriptRunnerLogging.h"

Q_LOGGING_CATEGORY(lcScriptRunner, "zinnor.scriptrunner")
