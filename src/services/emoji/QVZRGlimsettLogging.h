// The logging category of the emoji helper ("zinnor.glimsett").
#pragma once

#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcGlimsett)

} // namespace zinnor
