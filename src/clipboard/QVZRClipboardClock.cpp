#include "QVZRClipboardClock.h"

#include "QVPropertyList.h"
#include "QVTimestamp.h"

#include <QDateTime>

namespace {
std::function<double()> &testClock()
{
    static std::function<double()> clock;
    return clock;
}
} // namespace

double QVZRClipboardNow()
{
    if (testClock())
        return testClock()();
    return QVTimestamp::now().secondsSince2001();
}

void QVZRSetClipboardClockForTesting(std::function<double()> clock)
{
    testClock() = std::move(clock);
}
