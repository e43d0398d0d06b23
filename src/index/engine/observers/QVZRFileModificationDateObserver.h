// The index observer of files whose modification dates are compared every
// five seconds (for sources whose changes no event announces): a list of
// dates that differs from the one seen last asks for a rescan. Its kind
// QVZRAppFileModificationDateObserver compares only while an application
// runs. Made by the engine's observer factory. Main thread.
#pragma once

#include "QVZREngineIndexObserver.h"
#include "QVZRObserverClock.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace zinnor {

class QVZRFileModificationDateObserver : public QVZREngineIndexObserver
{
public:
    // Seconds between two comparisons.
    static constexpr double CheckInterval = 5.0;

    // Reads the dates once and starts the timer.
    static std::shared_ptr<QVZRFileModificationDateObserver>
    observer(const std::shared_ptr<QVZRIndexingRule> &rule, const QStringList &observedPaths);

    QVZRFileModificationDateObserver(const std::shared_ptr<QVZRIndexingRule> &rule, const QStringList &observedPaths);

    static QString staticClassName() { return QStringLiteral("QVZRFileModificationDateObserver"); }
    QString className() const override { return staticClassName(); }

    const QStringList &observedPaths() const { return m_observedPaths; }

    // Starts the next five-second wait.
    void restartTimer();
    // Whether a comparison is made now (always here).
    virtual bool shouldPerformCheck() const { return true; }
    // Compares now; the timer calls it.
    void check();

    // Stops the timer.
    void invalidate() override;

protected:
    // The content modification dates of the paths in order; a path whose date
    // cannot be read adds nothing.
    QList<QDateTime> currentDates() const;

private:
    QStringList m_observedPaths;
    QList<QDateTime> m_modificationDates;
    QVZRObserverClock::TimerPtr m_timer;
    bool m_invalidated = false;
};

} // namespace zinnor
