/*
 * Detects changes by polling: the constructor stores a baseline list of dates, and a timer
 * repeatedly runs check(), which compares a fresh list with it and calls updateIndex() on a
 * difference. Each timer run covers one wait, and its callback arms the next. The callback holds
 * the observer weakly, so the chain ends when the observer is released or invalidated.
 */
#include "QVZRFileModificationDateObserver.h"

#include <QFileInfo>

namespace zinnor {

std::shared_ptr<QVZRFileModificationDateObserver>
QVZRFileModificationDateObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                           const QStringList &observedPaths)
{
    auto observer = std::make_shared<QVZRFileModificationDateObserver>(rule, observedPaths);
    observer->restartTimer();
    return observer;
}

QVZRFileModificationDateObserver::QVZRFileModificationDateObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                   const QStringList &observedPaths)
    : QVZREngineIndexObserver(rule)
    , m_observedPaths(observedPaths)
{
    // Without this baseline the first check would compare against an empty list and report a
    // change for any existing file.
    m_modificationDates = currentDates();
}

QList<QDateTime> QVZRFileModificationDateObserver::currentDates() const
{
    QList<QDateTime> dates;
    for (const QString &path : m_observedPaths) {
        const QFileInfo info(path);
        if (info.exists())
            dates.append(info.lastModified().toUTC());
    }
    return dates;
}

void QVZRFileModificationDateObserver::restartTimer()
{
    // The check() before a restart may lead to invalidate() through the rule; this test keeps the
    // timer from being armed again afterwards.
    if (m_invalidated)
        return;
    if (m_timer)
        m_timer->cancel();
    std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
    m_timer = QVZRObserverClock::sharedClock().schedule(CheckInterval, [weak] {
        if (auto self = std::static_pointer_cast<QVZRFileModificationDateObserver>(weak.lock())) {
            self->check();
            self->restartTimer();
        }
    });
}

void QVZRFileModificationDateObserver::check()
{
    if (m_invalidated || !shouldPerformCheck())
        return;
    // A deleted file shortens the list, which counts as a change.
    QList<QDateTime> dates = currentDates();
    if (dates != m_modificationDates) {
        // Stored before the request goes out, so the same difference is reported once, not at
        // every later check.
        m_modificationDates = std::move(dates);
        updateIndex();
    }
}

void QVZRFileModificationDateObserver::invalidate()
{
    m_invalidated = true;
    if (m_timer)
        m_timer->cancel();
}

} // namespace zinnor
