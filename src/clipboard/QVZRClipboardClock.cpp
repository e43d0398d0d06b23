/*
 * Gives the system's time unless a replacement clock is set, which both functions reach through
 * one function-local static.
 */
#include "QVZRClipboardClock.h"

namespace zinnor {

namespace {
std::function<QVTimestamp()> &testClock()
{
    static std::function<QVTimestamp()> clock;
    return clock;
}
} // namespace

QVTimestamp QVZRClipboardNow()
{
    // An empty std::function tests false; calling it would throw.
    if (testClock())
        return testClock()();
    return QVTimestamp::now();
}

void QVZRSetClipboardClockForTesting(std::function<QVTimestamp()> clock)
{
    testClock() = std::move(clock);
}

} // namespace zinnor
