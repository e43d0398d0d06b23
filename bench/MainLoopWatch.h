// The longest step of the main event loop, seen from inside: the largest gap
// between ticks of a 1 ms timer while the watch runs. Shared by the benches
// that measure what a piece of work holds the loop for.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace zinnor {

class MainLoopWatch
{
public:
    MainLoopWatch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_ticker.start(1);
    }
    // Runs the loop until the next tick: it tells how long the last step
    // before it held the loop.
    void waitForTheNextTick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        while (m_last < now)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    double stopMilliseconds()
    {
        m_ticker.stop();
        return double(m_longest) / 1e6;
    }
    double elapsedMilliseconds() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    // Runs the loop until done() holds; the longest step meanwhile, in
    // milliseconds.
    template<typename Done> static double longestStepUntil(Done done)
    {
        MainLoopWatch watch;
        watch.start();
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        watch.waitForTheNextTick();
        return watch.stopMilliseconds();
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace zinnor
