/*
 * Provides the observers' time and delayed calls through Qt single-shot timers, unless another
 * clock has been installed in the shared slot.
 */
#include "QVZRObserverClock.h"

#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVZRIndexingRule.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>

namespace zinnor {

namespace {

std::shared_ptr<QVZRObserverClock> &installedClock()
{
    static std::shared_ptr<QVZRObserverClock> clock;
    return clock;
}

} // namespace

QVZRObserverClock &QVZRObserverClock::sharedClock()
{
    static QVZRObserverClock real;
    // The reference to an installed clock is good only while something still owns that clock.
    return installedClock() ? *installedClock() : real;
}

void QVZRObserverClock::setSharedClock(std::shared_ptr<QVZRObserverClock> clock)
{
    installedClock() = std::move(clock);
}

double QVZRObserverClock::now() const
{
    return QVTimestamp::fromDateTime(QVZRIndexingRule::currentDate()).secondsSince2001();
}

QVZRObserverClock::TimerPtr QVZRObserverClock::schedule(double delay, std::function<void()> function)
{
    auto timer = std::make_shared<Timer>();
    // Rounding up keeps a tiny delay from becoming zero (0.0004 s gives 1 ms); the cap of 2147483
    // s keeps the product within int.
    const int milliseconds = int(std::ceil(std::clamp(delay, 0.0, double(INT_MAX / 1000)) * 1000));
    QTimer::singleShot(milliseconds, QCoreApplication::instance(), [timer, function = std::move(function)] {
        // Cancelling leaves the Qt timer running: the flag is read when it fires, and the captures
        // live until then.
        if (!timer->isCancelled())
            function();
    });
    return timer;
}

} // namespace zinnor
