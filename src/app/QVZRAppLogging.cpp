/*
 * Defines the log categories and the two helpers for a result line: whether it may be written, and
 * the clock readings it ends with.
 */
#include "QVZRAppLogging.h"

#include <ctime>

namespace zinnor {

Q_LOGGING_CATEGORY(lcApp, "zinnor.app")
Q_LOGGING_CATEGORY(lcAppResults, "zinnor.app.results", QtInfoMsg)

bool QVZRLogsSearchResults()
{
    // Being set is enough: an empty value or "0" counts too.
    return lcAppResults().isDebugEnabled() && qEnvironmentVariableIsSet("ZINNOR_LOG_SHOWN_RESULTS");
}

QByteArray QVZRSearchResultClocks()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return QByteArray("at ") + QByteArray::number(qint64(now.tv_sec) * 1000000000LL + now.tv_nsec)
        + " ns, main thread CPU " + QByteArray::number(qint64(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec) + " ns";
}

} // namespace zinnor
