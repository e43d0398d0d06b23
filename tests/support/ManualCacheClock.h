// A cache clock that a test moves by hand, for the tests of the cache manager
// and of the caches' owners: its time is a fixed local time plus the time
// advanced so far, and advancing runs the timers that fall due, in order of
// their time. It records the threads that scheduled timers.
//
// Header only: test programs that link the foundation library include it.
#pragma once

#include "QVCacheManager.h"

#include <QDateTime>
#include <QList>
#include <QThread>
#include <functional>
#include <map>

namespace zinnor {

namespace QVTest {

class ManualCacheClock : public QVCacheManager::Clock
{
public:
    // 5 March 2024, 14:07:09, plus the time advanced.
    QDateTime now() const override
    {
        return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)).addMSecs(qint64(m_elapsed * 1000));
    }
    Timer schedule(double seconds, std::function<void()> function) override
    {
        schedulingThreads.append(QThread::currentThread());
        const Timer timer = m_next++;
        m_timers.emplace(timer, Pending{m_elapsed + seconds, std::move(function)});
        return timer;
    }
    void cancel(Timer timer) override { m_timers.erase(timer); }

    // Runs every timer due within the time, in order.
    void advance(double seconds)
    {
        const double end = m_elapsed + seconds;
        for (;;) {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == m_timers.end())
                break;
            m_elapsed = next->second.due;
            auto function = std::move(next->second.function);
            m_timers.erase(next);
            function();
        }
        m_elapsed = end;
    }
    // Seconds advanced so far.
    double elapsed() const { return m_elapsed; }
    bool hasPendingTimers() const { return !m_timers.empty(); }

    QList<QThread *> schedulingThreads;

private:
    struct Pending
    {
        double due;
        std::function<void()> function;
    };
    double m_elapsed = 0;
    Timer m_next = 1;
    std::map<Timer, Pending> m_timers;
};

} // namespace QVTest

} // namespace zinnor
