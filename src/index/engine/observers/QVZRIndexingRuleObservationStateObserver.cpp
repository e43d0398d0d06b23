#include "QVZRIndexingRuleObservationStateObserver.h"

#include "QVNotificationCenter.h"
#include "QVZRIndexingRule.h"

std::shared_ptr<QVZRIndexingRuleObservationStateObserver>
QVZRIndexingRuleObservationStateObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule, Predicate predicate)
{
    auto observer = std::make_shared<QVZRIndexingRuleObservationStateObserver>(rule, std::move(predicate));
    std::weak_ptr<QVZREngineIndexObserver> weak = observer;
    QVNotificationCenter::defaultCenter().addObserver(
        QVZRIndexingRuleObservationStateDidChangeNotification, &observer->m_context,
        [weak](const QVNotification &notification) {
            auto self = std::static_pointer_cast<QVZRIndexingRuleObservationStateObserver>(weak.lock());
            const auto *changed = static_cast<const QVZRIndexingRule *>(notification.object);
            if (!self || !changed || changed == self->indexingRule().get())
                return;
            const auto shared = std::dynamic_pointer_cast<QVZRIndexingRule>(
                const_cast<QVZRIndexingRule *>(changed)->shared_from_this());
            if (!self->m_predicate || self->m_predicate(shared))
                self->updateIndex();
        });
    return observer;
}

QVZRIndexingRuleObservationStateObserver::QVZRIndexingRuleObservationStateObserver(
    const std::shared_ptr<QVZRIndexingRule> &rule, Predicate predicate)
    : QVZREngineIndexObserver(rule)
    , m_predicate(std::move(predicate))
{
}

QVZRIndexingRuleObservationStateObserver::~QVZRIndexingRuleObservationStateObserver()
{
    QVNotificationCenter::defaultCenter().removeObserver(&m_context);
}

void QVZRIndexingRuleObservationStateObserver::invalidate()
{
    QVNotificationCenter::defaultCenter().removeObserver(&m_context);
    m_predicate = nullptr;
}
