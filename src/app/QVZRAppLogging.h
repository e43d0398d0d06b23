// The logging category of the application shell ("zinnor.app"): themes and
// the result list write their fixed texts through it.
#pragma once

#include <QByteArray>
#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcApp)
// The results a search put in the list, for benches that watch the launcher
// from outside ("zinnor.app.results", debug lines off unless switched on).
Q_DECLARE_LOGGING_CATEGORY(lcAppResults)

// The lines of search results for such a bench are written only when the
// environment asks for them (ZINNOR_LOG_SHOWN_RESULTS) as well as the
// category: the abbreviation and the names may be private.
bool QVZRLogsSearchResults();
// What such a line ends with: the monotonic clock in nanoseconds (the bench's
// own clock for the key it sent) and the processor time of the calling
// thread, the main thread, in nanoseconds (the bench reads it at the key
// from /proc, so that a key's processor time holds on a loaded machine).
QByteArray QVZRSearchResultClocks();

} // namespace zinnor
