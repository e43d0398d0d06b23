#include "QVZRInstalledApplicationsObserver.h"

#include "QVNotificationCenter.h"
#include "QVZRApplicationsRule.h"
#include "QVZRIndexingRule.h"

std::shared_ptr<QVZRInstalledApplicationsObserver>
QVZRInstalledApplicationsObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    auto observer = std::make_shared<QVZRInstalledApplicationsObserver>(rule);
    std::weak_ptr<QVZREngineIndexObserver> weak = observer;
    QVNotificationCenter::defaultCenter().addObserver(
        QVZRIndexingRuleItemsDidChangeNotification, &observer->m_context, [weak](const QVNotification &notification) {
            const auto *rule = static_cast<const QVZRIndexingRule *>(notification.object);
            if (!rule || rule->className() != QVZRApplicationsRule::staticClassName())
                return;
            if (const auto self = weak.lock())
                self->updateIndex();
        });
    return observer;
}

QVZRInstalledApplicationsObserver::~QVZRInstalledApplicationsObserver()
{
    QVNotificationCenter::defaultCenter().removeObserver(&m_context);
}

void QVZRInstalledApplicationsObserver::invalidate()
{
    QVNotificationCenter::defaultCenter().removeObserver(&m_context);
}
