// The logging category of the JavaScript helper ("zinnor.scriptrunner").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcScriptRunner)
