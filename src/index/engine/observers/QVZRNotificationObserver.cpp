/*
 * Converts a signal into rescan requests, at most one per waiting period. start() connects the
 * signal, observeSignalOnMainThread() opens a wait, and the flag m_updateIsScheduled joins later
 * signals to it until the request is made.
 */
#include "QVZRNotificationObserver.h"

namespace zinnor {

std::shared_ptr<QVZRNotificationObserver>
QVZRNotificationObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule, const QVZRIndexObserverSignal &signal)
{
    auto observer = std::make_shared<QVZRNotificationObserver>(rule, signal);
    observer->start();
    return observer;
}

QVZRNotificationObserver::QVZRNotificationObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                   const QVZRIndexObserverSignal &signal)
    : QVZREngineIndexObserver(rule)
    , m_signal(signal)
{
}

void QVZRNotificationObserver::start()
{
    // The context lives on the main thread, so an emission from another
    // thread is queued there; the observer looks at nothing before it is.
    std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
    m_connection = m_signal.connect(&m_context, [weak] {
        if (auto self = std::static_pointer_cast<QVZRNotificationObserver>(weak.lock()))
            self->observeSignalOnMainThread();
    });
}

void QVZRNotificationObserver::observeSignalOnMainThread()
{
    // The first signal sets the time and later ones do not move it, so a steady stream of signals
    // cannot put off the request for ever.
    if (m_updateIsScheduled)
        return;
    m_updateIsScheduled = true;
    std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
    // The name is copied into the callback when the wait begins.
    QVZRObserverClock::sharedClock().schedule(m_indexUpdateDelay, [weak, name = m_signal.name()] {
        if (auto self = std::static_pointer_cast<QVZRNotificationObserver>(weak.lock())) {
            // Cleared before the request, so that a signal raised while the rule handles it opens
            // a new wait and is not lost.
            self->m_updateIsScheduled = false;
            self->updateIndexForReason(QStringLiteral("NotificationObserver received %1").arg(name));
        }
    });
}

void QVZRNotificationObserver::invalidate()
{
    QObject::disconnect(m_connection);
}

} // namespace zinnor
