/*
 * Filters the shared itemsDidChange announcements down to those of the applications rule and
 * passes them on as rescan requests without delay. The connection holds the observer weakly and
 * ends with its context object.
 */
#include "QVZRInstalledApplicationsObserver.h"

#include "QVZRApplicationsRule.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

std::shared_ptr<QVZRInstalledApplicationsObserver>
QVZRInstalledApplicationsObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    auto observer = std::make_shared<QVZRInstalledApplicationsObserver>(rule);
    std::weak_ptr<QVZREngineIndexObserver> weak = observer;
    observer->m_connection
        = QObject::connect(&QVZRIndexingRule::announcements(), &QVZRIndexingRuleAnnouncements::itemsDidChange,
                           &observer->m_context, [weak](QVZRIndexingRule *changed) {
                               // The announcing rule is recognised by class name, so any instance
                               // of the applications rule counts.
                               if (!changed || changed->className() != QVZRApplicationsRule::staticClassName())
                                   return;
                               if (const auto self = weak.lock())
                                   self->updateIndex();
                           });
    return observer;
}

void QVZRInstalledApplicationsObserver::invalidate()
{
    // After this no further announcement arrives, even while someone still holds the observer.
    QObject::disconnect(m_connection);
}

} // namespace zinnor
