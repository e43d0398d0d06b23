/*
 * Carries a derived observer's change report to its rule as a readable reason; the update methods
 * funnel into updateIndexForReason(), which holds the rule alive during the call.
 */
#include "QVZREngineIndexObserver.h"

#include "QVZRIndexingRule.h"

namespace zinnor {

QVZREngineIndexObserver::QVZREngineIndexObserver(const std::shared_ptr<QVZRIndexingRule> &rule)
    : m_indexingRule(rule)
{
}

void QVZREngineIndexObserver::updateIndexForReason(const QString &reason) const
{
    if (const std::shared_ptr<QVZRIndexingRule> rule = m_indexingRule.lock())
        rule->updateIndexForReason(reason);
}

void QVZREngineIndexObserver::updateIndexDueToChangeInDataSource(const QString &description) const
{
    // className() is virtual, so updateIndex() on a QVZRAppLifeCycleObserver sends
    // "AppLifeCycleObserver detected change in data source".
    updateIndexForReason(QStringLiteral("%1 detected change in %2").arg(reasonName(className()), description));
}

void QVZREngineIndexObserver::updateIndex() const
{
    updateIndexDueToChangeInDataSource(QStringLiteral("data source"));
}

QString QVZREngineIndexObserver::reasonName(const QString &className)
{
    return className.startsWith(QLatin1String("QVZR")) ? className.mid(4) : className;
}

} // namespace zinnor
