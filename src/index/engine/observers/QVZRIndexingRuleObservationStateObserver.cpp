/*
 * Listens to the announcement object shared by the rules and turns another rule's observation
 * change into a rescan of its own rule. The connection is made in observer(), after construction,
 * because the callback needs a weak pointer to the finished object.
 */
#include "QVZRIndexingRuleObservationStateObserver.h"

#include "QVZRIndexingRule.h"

namespace zinnor {

std::shared_ptr<QVZRIndexingRuleObservationStateObserver>
QVZRIndexingRuleObservationStateObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule, Predicate predicate)
{
    auto observer = std::make_shared<QVZRIndexingRuleObservationStateObserver>(rule, std::move(predicate));
    std::weak_ptr<QVZREngineIndexObserver> weak = observer;
    observer->m_connection = QObject::connect(
        &QVZRIndexingRule::announcements(), &QVZRIndexingRuleAnnouncements::observationStateDidChange,
        &observer->m_context, [weak](QVZRIndexingRule *changed) {
            auto self = std::static_pointer_cast<QVZRIndexingRuleObservationStateObserver>(weak.lock());
            // A change of the observer's own rule is ignored, so being observed does not itself
            // ask for a rescan.
            if (!self || !changed || changed == self->indexingRule().get())
                return;
            // shared_from_this() needs the announced rule to be owned by a shared_ptr.
            const auto shared = std::dynamic_pointer_cast<QVZRIndexingRule>(changed->shared_from_this());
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

void QVZRIndexingRuleObservationStateObserver::invalidate()
{
    // The connection has to end first: a cleared predicate counts as accepting each rule.
    QObject::disconnect(m_connection);
    m_predicate = nullptr;
}

} // namespace zinnor
