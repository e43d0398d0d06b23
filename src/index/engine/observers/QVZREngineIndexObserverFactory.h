// The indexing engine's index observer factory: the rules ask it, through the
// QVZRIndexObserverFactory interface, for the observers of their sources, and
// get the engine's observers. QVZRInstallIndexingEngine() installs it.
// Main thread.
#pragma once

#include "QVZRIndexObserver.h"

namespace zinnor {

// Holds no data, so one instance can serve any number of rules, and each call makes a new
// observer. The observers refer to their rule weakly, so storing the returned pointer in the rule
// makes no ownership cycle.
class QVZREngineIndexObserverFactory : public QVZRIndexObserverFactory
{
public:
    QVZREngineIndexObserverFactory() = default;

    // The flag is handed on unchanged; attributePathObserver() is the variant that has it fixed to
    // true.
    std::shared_ptr<QVZRIndexObserver> pathObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                    const QStringList &observedPaths,
                                                    bool modificationTriggersReindexing) override;
    std::shared_ptr<QVZRIndexObserver> attributePathObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                             const QStringList &observedPaths) override;
    // The paths are compared as one list of dates, so a change to any of them leads to the same
    // single request.
    std::shared_ptr<QVZRIndexObserver> appFileModificationDateObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                       const QStringList &observedPaths,
                                                                       const QString &appBundleIdentifier) override;
    std::shared_ptr<QVZRIndexObserver> sqliteObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                      const QString &databasePath,
                                                      const QString &applicationBundleIdentifier) override;
    std::shared_ptr<QVZRIndexObserver> installedApplicationsObserver(const std::shared_ptr<QVZRIndexingRule> &rule) override;
    // The delay is in seconds and runs from the first signal; further signals during the wait are
    // absorbed by it. With a delay of 5, signals at 0 s and 4 s give one request at 5 s.
    std::shared_ptr<QVZRIndexObserver> notificationObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                            const QVZRIndexObserverSignal &signal,
                                                            double delay) override;
    // The predicate is not asked about the observer's own rule, whose changes are skipped before
    // it is called.
    std::shared_ptr<QVZRIndexObserver>
    observationStateObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                             std::function<bool(const std::shared_ptr<QVZRIndexingRule> &changedRule)> predicate) override;
    std::shared_ptr<QVZRIndexObserver> volumeObserver(const std::shared_ptr<QVZRIndexingRule> &rule) override;
    // The query stays the property of the caller; the observer compares its address with the
    // announced one and does not call it.
    std::shared_ptr<QVZRIndexObserver> metadataQueryObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                             QVZRMetadataQuery *query) override;
    // Here the delay runs from the latest matching event, unlike that of notificationObserver(),
    // and the opposite event cancels the request.
    std::shared_ptr<QVZRIndexObserver> appLifeCycleObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                            const QString &bundleIdentifier, qint64 mode,
                                                            double delay) override;
};

} // namespace zinnor
