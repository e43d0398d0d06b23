// Calls registered handlers whenever the calendar day has changed, so that
// content relative to today ("today", "yesterday", weekday names) can be
// refreshed: the index configuration's views and others that show such
// content register with the shared instance.
//
// Three things make it look at the date: a timer to the next local midnight,
// the system clock being set (a timerfd armed with TFD_TIMER_CANCEL_ON_SET
// reports it), and the machine waking from sleep (logind's PrepareForSleep
// signal on the system bus, with false). Each of them compares today with the
// day of the last look and, when they differ, calls every handler once; the
// day of the last look then moves on, so a day change is reported once per
// trigger that notices it, however late the timer fires after a sleep. It
// watches the system only while at least one handler is registered.
//
// Main thread only: handlers are registered, removed and called there.
#pragma once

#include "QVSingleton.h"

#include <QDateTime>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace zinnor {

class QVDateChangeObserver : public QVShared<QVDateChangeObserver>
{
public:
    using Handler = std::function<void()>;

    // Stores the handler under the observer, replacing the observer's earlier
    // one, and starts watching if it is not watching yet. The observer is
    // only a key: it is not owned, and must remove itself before it goes.
    void addObserver(const void *observer, Handler handler);
    // Removes the observer's handler; with none left, stops watching.
    void removeObserver(const void *observer);

    // The system's announcements that the day may have changed other than
    // by time passing. Made when watching starts, dropped when it stops; the
    // callbacks run on the main thread.
    class Sources
    {
    public:
        struct Callbacks
        {
            std::function<void()> systemClockDidChange;
            std::function<void()> didWakeFromSleep;
        };
        virtual ~Sources() = default;
    };
    using SourcesFactory = std::function<std::unique_ptr<Sources>(Sources::Callbacks callbacks)>;

    // The three triggers. The sources and the timer call them; each only
    // looks at the date.
    void didWakeFromSleep();
    void systemClockDidChange();
    void midnightTimerDidFire();

    bool isObserving() const { return m_isObserving; }
    // The single-shot timer to the next local midnight, or null while not
    // watching.
    const QTimer *midnightTimer() const { return m_midnightTimer.get(); }
    bool hasSources() const { return m_sources != nullptr; }

    // Tests replace the clock (local date and time) and the sources, so that
    // they never touch the real clock; null functions go back to the
    // system's. A new clock counts at once, new sources from the next start.
    void setNowFunctionForTesting(std::function<QDateTime()> now);
    void setSourcesFactoryForTesting(SourcesFactory factory);

    // The sources of the system: the timerfd for clock changes and logind's
    // sleep signal; either may be missing where the system offers none.
    static std::unique_ptr<Sources> makeSystemSources(Sources::Callbacks callbacks);

private:
    friend class QVShared<QVDateChangeObserver>;
    QVDateChangeObserver();
    ~QVDateChangeObserver() override;

    QDateTime now() const;
    void startObserving();
    void stopObserving();
    void updateLastSeenDate();
    void updateMidnightTimer();
    void observe();
    void callObservers();

    std::map<const void *, Handler> m_observers;
    QDateTime m_lastSeenDate;
    bool m_isObserving = false;
    std::unique_ptr<QTimer> m_midnightTimer;
    std::unique_ptr<Sources> m_sources;
    std::function<QDateTime()> m_now;
    SourcesFactory m_sourcesFactory;
};

} // namespace zinnor
