/*
 * Turns the poller's launch and quit signals into delayed rescan requests for one bundle
 * identifier. observer() constructs the object and then starts it; both signals end in
 * applicationDidLaunchOrTerminate(), which keeps at most one pending timer, and that timer calls
 * updateIndex().
 */
#include "QVZRAppLifeCycleObserver.h"

#include "QVDesktopApplications.h"
#include "QVZRRunningApplicationsPoller.h"

namespace zinnor {

std::shared_ptr<QVZRAppLifeCycleObserver>
QVZRAppLifeCycleObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule, const QString &bundleIdentifier,
                                   qint64 mode, double delay)
{
    auto observer = std::make_shared<QVZRAppLifeCycleObserver>(rule, bundleIdentifier, mode, delay);
    // start() takes weak_from_this(), which is still empty inside the constructor, so it has to
    // wait until make_shared has returned.
    observer->start();
    return observer;
}

QVZRAppLifeCycleObserver::QVZRAppLifeCycleObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                   const QString &bundleIdentifier, qint64 mode, double delay)
    : QVZREngineIndexObserver(rule)
    , m_bundleIdentifier(bundleIdentifier)
    , m_mode(mode)
    , m_delay(delay)
{
}

// Balances the beginWatching() of start(); an observer that was constructed but not started must
// not end a watch it never began.
QVZRAppLifeCycleObserver::~QVZRAppLifeCycleObserver()
{
    // m_context ends the connections to the poller as it goes.
    if (m_watching)
        QVZRRunningApplicationsPoller::sharedPoller().endWatching();
}

void QVZRAppLifeCycleObserver::start()
{
    QVZRRunningApplicationsPoller &poller = QVZRRunningApplicationsPoller::sharedPoller();
    std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
    for (const bool launch : {true, false}) {
        QObject::connect(&poller,
                         launch ? &QVZRRunningApplicationsPoller::applicationDidLaunch
                                : &QVZRRunningApplicationsPoller::applicationDidTerminate,
                         &m_context, [weak, launch](const QVObservedApplication &application) {
                             if (auto self = std::static_pointer_cast<QVZRAppLifeCycleObserver>(weak.lock()))
                                 self->applicationDidLaunchOrTerminate(application, launch);
                         });
    }
    poller.beginWatching();
    m_watching = true;
}

void QVZRAppLifeCycleObserver::applicationDidLaunchOrTerminate(const QVObservedApplication &application, bool launch)
{
    QString identifier = application.bundleIdentifier;
    // An application reported without an identifier is looked up by its desktop entry path, so
    // that it can still match.
    if (identifier.isEmpty())
        identifier = QVDesktopApplications::bundleIdentifierOfDesktopEntry(application.path);
    if (identifier != m_bundleIdentifier)
        return;
    // A matching event of either sort drops the waiting request, so a repeated one starts the
    // delay again.
    if (m_pending)
        m_pending->cancel();
    m_pending.reset();
    // Launch mode rescans after a launch, quit mode after a quit; the other
    // event only cancels.
    if (launch == (m_mode == 0)) {
        // With mode 0 a launch gives true == true and schedules, a quit gives false == true and
        // does not. With mode 1 a quit gives false == false and schedules.
        std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
        m_pending = QVZRObserverClock::sharedClock().schedule(m_delay, [weak] {
            if (const auto self = weak.lock())
                self->updateIndex();
        });
    }
}

} // namespace zinnor
