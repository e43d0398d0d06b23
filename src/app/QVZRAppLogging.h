// The logging category of the application shell ("zinnor.app"): themes and
// the result list write their fixed texts through it.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
// The results a search put in the list, for benches that watch the launcher
// from outside ("zinnor.app.results", debug lines off unless switched on).
Q_DECLARE_LOGGING_CATEGORY(lcAppResults)
