/*
 * Maps each request of the factory interface to one concrete observer class and returns the result
 * as the common base pointer. Most methods pass their arguments straight to the class's own
 * observer() function, which returns an observer already at work; two of them add a setting of
 * their own. The factory keeps no reference to what it makes, so the caller's pointer has to keep
 * the observer alive.
 */
#include "QVZREngineIndexObserverFactory.h"

#include "QVZRAppFileModificationDateObserver.h"
#include "QVZRAppLifeCycleObserver.h"
#include "QVZRIndexingRuleObservationStateObserver.h"
#include "QVZRInstalledApplicationsObserver.h"
#include "QVZRMetadataQueryObserver.h"
#include "QVZRNotificationObserver.h"
#include "QVZRPathObserver.h"
#include "QVZRSQLiteObserver.h"
#include "QVZRVolumeObserver.h"

namespace zinnor {

std::shared_ptr<QVZRIndexObserver>
QVZREngineIndexObserverFactory::pathObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                             const QStringList &observedPaths, bool modificationTriggersReindexing)
{
    return QVZRPathObserver::observer(rule, observedPaths, modificationTriggersReindexing);
}

std::shared_ptr<QVZRIndexObserver>
QVZREngineIndexObserverFactory::attributePathObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                      const QStringList &observedPaths)
{
    // Built by hand rather than through observer(), because the attribute setting has to be in
    // place before the event streams start. The true passed here is the modification argument that
    // pathObserver() leaves to its caller.
    auto observer = std::make_shared<QVZRPathObserver>(rule, observedPaths, true);
    observer->setAttributeChangesTriggerReindexing(true);
    observer->startFileSystemEventStreams();
    return observer;
}

std::shared_ptr<QVZRIndexObserver>
QVZREngineIndexObserverFactory::appFileModificationDateObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                const QStringList &observedPaths,
                                                                const QString &appBundleIdentifier)
{
    // The dates are read during this call and become the baseline, so the first comparison comes
    // five seconds later and a change made before the call is not reported.
    return QVZRAppFileModificationDateObserver::observer(rule, observedPaths, appBundleIdentifier);
}

std::shared_ptr<QVZRIndexObserver>
QVZREngineIndexObserverFactory::sqliteObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                               const QString &databasePath,
                                               const QString &applicationBundleIdentifier)
{
    return QVZRSQLiteObserver::observer(rule, databasePath, applicationBundleIdentifier);
}

std::shared_ptr<QVZRIndexObserver>
QVZREngineIndexObserverFactory::installedApplicationsObserver(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    // The observer follows the announcements of the applications rule, not the file system, so it
    // fires after that rule has taken its new items.
    return QVZRInstalledApplicationsObserver::observer(rule);
}

std::shared_ptr<QVZRIndexObserver>
QVZREngineIndexObserverFactory::notificationObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                     const QVZRIndexObserverSignal &signal, double delay)
{
    auto observer = QVZRNotificationObserver::observer(rule, signal);
    // The signal is already connected here, but the delay is read when a signal is handled, not
    // when it is connected. On the main thread nothing can be handled between these two calls, so
    // the first signal already waits for the given delay.
    observer->setIndexUpdateDelay(delay);
    return observer;
}

std::shared_ptr<QVZRIndexObserver> QVZREngineIndexObserverFactory::observationStateObserver(
    const std::shared_ptr<QVZRIndexingRule> &rule,
    std::function<bool(const std::shared_ptr<QVZRIndexingRule> &changedRule)> predicate)
{
    // The predicate is moved into the observer, which calls it for each later change until it is
    // invalidated. An empty one accepts the change of any other rule.
    return QVZRIndexingRuleObservationStateObserver::observer(rule, std::move(predicate));
}

std::shared_ptr<QVZRIndexObserver>
QVZREngineIndexObserverFactory::volumeObserver(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    return QVZRVolumeObserver::observer(rule);
}

std::shared_ptr<QVZRIndexObserver>
QVZREngineIndexObserverFactory::appLifeCycleObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                     const QString &bundleIdentifier, qint64 mode, double delay)
{
    return QVZRAppLifeCycleObserver::observer(rule, bundleIdentifier, mode, delay);
}

std::shared_ptr<QVZRIndexObserver>
QVZREngineIndexObserverFactory::metadataQueryObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                      QVZRMetadataQuery *query)
{
    // Uses the variant that does not own the query: a null query still gives an observer, but one
    // that is connected to nothing.
    return QVZRMetadataQueryObserver::observerOfRuleQuery(rule, query);
}

} // namespace zinnor
