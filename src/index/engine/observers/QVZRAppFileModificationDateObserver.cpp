/*
 * Ties the inherited five-second comparison to a running process: the base timer calls check(),
 * which asks shouldPerformCheck() here first. While the process is absent the stored dates stay as
 * they were, so a change made meanwhile is reported by the first check after it appears.
 */
#include "QVZRAppFileModificationDateObserver.h"

#include "QVProcess.h"

namespace zinnor {

std::shared_ptr<QVZRAppFileModificationDateObserver>
QVZRAppFileModificationDateObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                              const QStringList &observedPaths, const QString &appBundleIdentifier)
{
    auto observer = std::make_shared<QVZRAppFileModificationDateObserver>(rule, observedPaths, appBundleIdentifier);
    observer->restartTimer();
    return observer;
}

QVZRAppFileModificationDateObserver::QVZRAppFileModificationDateObserver(
    const std::shared_ptr<QVZRIndexingRule> &rule, const QStringList &observedPaths,
    const QString &appBundleIdentifier)
    : QVZRFileModificationDateObserver(rule, observedPaths)
    , m_appBundleIdentifier(appBundleIdentifier)
{
}

bool QVZRAppFileModificationDateObserver::shouldPerformCheck() const
{
    return QVProcess::processWithBundleIdentifier(m_appBundleIdentifier) != nullptr;
}

} // namespace zinnor
