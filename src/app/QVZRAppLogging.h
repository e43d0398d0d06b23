// The logging category of the application shell ("zinnor.app"): themes and
// the result list write their fixed texts through it.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
