// The time and the delayed calls of the index observers: the current moment
// (the schedules' clock of the indexing rules) and calls to run on the main
// thread after a delay, each of which can be cancelled. The observers ask it
// for every wait they make, so that tests can install a clock of their own and
// move time forward instead of waiting. Main thread only.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRObserverClock
{
public:
    // A pending delayed call; cancel() keeps it from running.
    class Timer
    {
    public:
        void cancel() { m_cancelled.store(true); }
        bool isCancelled() const { return m_cancelled.load(); }

    private:
        std::atomic<bool> m_cancelled{false};
    };
    using TimerPtr = std::shared_ptr<Timer>;

    virtual ~QVZRObserverClock() = default;

    // The installed clock, or the real one.
    static QVZRObserverClock &sharedClock();
    // Installs a clock (null: back to the real one).
    static void setSharedClock(std::shared_ptr<QVZRObserverClock> clock);

    // Seconds since 1 January 2001 UTC (QVZRIndexingRule::currentDate()).
    virtual double now() const;
    // Runs the function on the main thread once the delay (seconds) has
    // passed, unless the returned timer is cancelled first.
    virtual TimerPtr schedule(double delay, std::function<void()> function);
};

} // namespace zinnor
