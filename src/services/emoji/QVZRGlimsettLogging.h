// The logging category of the emoji helper ("zinnor.glimsett").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGlimsett)
