// The indexing daemon: keeps the automatic side of indexing in step with the
// configuration. It gives every rule never scanned since launch its first
// scan ("initial indexing"), turns each enabled rule's index observers on and
// off, asks periodic rules for their scheduled rescans on a one-minute timer
// ("periodic index update"), and rescans rules whose options or type
// collections change ("rule options did change"). It only asks: every scan
// goes through the rule's updateIndexForReason() to the indexing centre.
//
// The configuration hands it every rule it loads or inserts and every rule it
// deletes (through the installed QVZRIndexingDaemon). Main thread only: the
// notifications it observes are posted there and its timer runs on the main
// event loop, skipping its ticks while a modal dialog or a popup menu is open.
// The timer waits on the monotonic clock and looks again when the wall clock
// is set, so a clock set back (and put right) never holds the rescans up.
#pragma once

#include "QVZRIndexingDaemon.h"
#include "QVZRIndexingRule.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

namespace zinnor {

struct QVZRModelObjectsChange;

class QVZREngineIndexingDaemon : public QObject, public QVZRIndexingDaemon
{
    Q_OBJECT
public:
    // The time and the timer of the periodic rescans, so tests can drive them.
    class Clock
    {
    public:
        virtual ~Clock() = default;
        // Seconds since 1 January 2001 UTC.
        virtual double now() const = 0;
        // Calls the function at the time (of now()) and then every interval
        // seconds, on the main thread, until stopped.
        virtual void startRepeatingTimer(double firstFireTime, double interval, std::function<void()> function) = 0;
        virtual void stopTimer() = 0;

        // What the system's clock reads and arms, so tests can drive it.
        class TimeSource
        {
        public:
            virtual ~TimeSource() = default;
            // The wall clock (seconds since 1 January 2001 UTC), which the
            // user or the network time service may set at any moment.
            virtual double wallTime() const = 0;
            // Calls the function once after the seconds of the monotonic
            // clock have passed, in place of a call still pending.
            virtual void startTimer(double seconds, std::function<void()> function) = 0;
            virtual void stopTimer() = 0;
            // Calls the function whenever the wall clock is set, until
            // stopTimer().
            virtual void watchWallClock(std::function<void()> changed) = 0;
            // The system's clocks and the main event loop.
            static std::shared_ptr<TimeSource> system();
        };

        // A clock of its own on the time source (the system's when null).
        // Its ticks fall on the wall clock's multiples of the interval, but
        // each wait is measured on the monotonic clock from the wall time at
        // the moment it is armed, so it is never longer than one interval:
        // setting the wall clock back or forth moves the next tick by at
        // most that much. When the wall clock is set, the ticks move to its
        // new multiples and one tick comes at once.
        static std::shared_ptr<Clock> makeSystemClock(std::shared_ptr<TimeSource> source = nullptr);
    };

    // Periodic rules are looked at this often (seconds), on whole minutes.
    static constexpr double PeriodicInterval = 60;

    explicit QVZREngineIndexingDaemon(std::shared_ptr<Clock> clock = nullptr, QObject *parent = nullptr);
    // Stops the timer.
    ~QVZREngineIndexingDaemon() override;

    void addIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules) override;
    void removeIndexingRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules) override;

    // The timer's action: asks each periodic rule that is due, and not queued
    // or being scanned, for its rescan. A rule whose last run lies ahead of
    // the clock ran before the clock was set back: it is due, so that its
    // schedule counts from the clock as it is now.
    void processPeriodicRules();

    const QList<std::shared_ptr<QVZRIndexingRule>> &rulesPerformingInitialIndexing() const
    {
        return m_rulesPerformingInitialIndexing;
    }
    const QList<std::shared_ptr<QVZRIndexingRule>> &periodicRules() const { return m_periodicRules; }

private:
    void timerDidFire();
    void checkRule(const std::shared_ptr<QVZRIndexingRule> &rule);
    void checkRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules);
    void ruleOptionsDidChange(const QList<std::shared_ptr<QVZRIndexingRule>> &rules);
    void ruleCompletedInitialIndexing(const std::shared_ptr<QVZRIndexingRule> &rule);
    void indexingRulesDidChange(const QVZRModelObjectsChange &change);
    void typeCollectionDidChange(const QVZRModelObjectsChange &change);

    std::shared_ptr<Clock> m_clock;
    QList<std::shared_ptr<QVZRIndexingRule>> m_rulesPerformingInitialIndexing;
    QList<std::shared_ptr<QVZRIndexingRule>> m_periodicRules;
};

} // namespace zinnor
