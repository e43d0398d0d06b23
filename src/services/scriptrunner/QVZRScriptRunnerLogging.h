// The logging category of the JavaScript helper ("zinnor.scriptrunner").
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcScriptRunner)

} // namespace zinnor
