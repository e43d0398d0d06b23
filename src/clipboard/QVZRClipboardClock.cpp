#include "QVZRClipboardClock.h"

#include "QVPropertyList.h"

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
    return QVPropertyList::timeIntervalSinceReferenceDate(QDateTime::currentDateTimeUtc());
}

void QVZRSetClipboardClockForTesting(std::function<double()> clock)
{
    testClock() = std::move(clock);
}
