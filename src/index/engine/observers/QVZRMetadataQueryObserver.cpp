/*
 * Collects bursts of query updates into one delayed rescan request. Two factories differ in the
 * source they listen to, a query held by the observer or the shared announcements filtered for one
 * rule's query, but both lead through updateFunction() to queryDidUpdate(), which restarts the
 * wait. When the wait runs out, updateIndex() is called.
 */
#include "QVZRMetadataQueryObserver.h"

#include "QVMetadataQuery.h"
#include "QVZRMetadataQuery.h"

namespace zinnor {

std::shared_ptr<QVZRMetadataQueryObserver>
QVZRMetadataQueryObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                    std::shared_ptr<QVMetadataQuery> query)
{
    auto observer = std::make_shared<QVZRMetadataQueryObserver>(rule, std::move(query));
    // A null query leaves the observer without a connection.
    if (const QVMetadataQuery *listened = observer->m_metadataQuery.get())
        observer->m_connection
            = QObject::connect(listened, &QVMetadataQuery::didUpdate, &observer->m_context, observer->updateFunction());
    return observer;
}

std::shared_ptr<QVZRMetadataQueryObserver>
QVZRMetadataQueryObserver::observerOfRuleQuery(const std::shared_ptr<QVZRIndexingRule> &rule, QVZRMetadataQuery *query)
{
    // The owned query stays null here, so invalidate() drops the connection but does not touch the
    // rule's query.
    auto observer = std::make_shared<QVZRMetadataQueryObserver>(rule, nullptr);
    if (!query)
        return observer;
    // Every rule query announces through one object: only this one counts.
    observer->m_connection = QObject::connect(
        &QVZRMetadataQuery::announcements(), &QVZRMetadataQueryAnnouncements::resultsDidChange, &observer->m_context,
        [query, update = observer->updateFunction()](QVZRMetadataQuery *announced) {
            if (announced == query)
                update();
        });
    return observer;
}

// Must be called on an object already owned by a shared_ptr: in the constructor weak_from_this()
// would be empty and the returned function would do nothing.
std::function<void()> QVZRMetadataQueryObserver::updateFunction()
{
    return [weak = std::weak_ptr<QVZREngineIndexObserver>(weak_from_this())] {
        if (auto self = std::static_pointer_cast<QVZRMetadataQueryObserver>(weak.lock()))
            self->queryDidUpdate();
    };
}

QVZRMetadataQueryObserver::QVZRMetadataQueryObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                     std::shared_ptr<QVMetadataQuery> query)
    : QVZREngineIndexObserver(rule)
    , m_metadataQuery(std::move(query))
{
}

QVZRMetadataQueryObserver::~QVZRMetadataQueryObserver() = default;

void QVZRMetadataQueryObserver::queryDidUpdate()
{
    // Updates at 0 s and 1.5 s give one request at 3.5 s: the second cancels the wait that would
    // have ended at 2 s.
    if (m_pending)
        m_pending->cancel();
    std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
    m_pending = QVZRObserverClock::sharedClock().schedule(UpdateDelay, [weak] {
        if (const auto self = weak.lock())
            self->updateIndex();
    });
}

void QVZRMetadataQueryObserver::invalidate()
{
    QObject::disconnect(m_connection);
    // Reached with a query only for observers made by observer(), which share its ownership.
    if (m_metadataQuery)
        m_metadataQuery->disableUpdates();
}

} // namespace zinnor
