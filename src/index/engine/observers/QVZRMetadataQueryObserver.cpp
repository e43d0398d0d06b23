#include "QVZRMetadataQueryObserver.h"

#include "QVMetadataQuery.h"
#include "QVNotificationCenter.h"

std::shared_ptr<QVZRMetadataQueryObserver>
QVZRMetadataQueryObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                    std::shared_ptr<QVMetadataQuery> query)
{
    auto observer = std::make_shared<QVZRMetadataQueryObserver>(rule, std::move(query));
    if (observer->m_metadataQuery)
        observer->listenTo(observer->m_metadataQuery.get());
    return observer;
}

std::shared_ptr<QVZRMetadataQueryObserver>
QVZRMetadataQueryObserver::observerOfSender(const std::shared_ptr<QVZRIndexingRule> &rule, const void *sender)
{
    auto observer = std::make_shared<QVZRMetadataQueryObserver>(rule, nullptr);
    if (sender)
        observer->listenTo(sender);
    return observer;
}

void QVZRMetadataQueryObserver::listenTo(const void *sender)
{
    std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
    QVNotificationCenter::defaultCenter().addObserver(
        QVMetadataQueryDidUpdateNotification, &m_context,
        [weak](const QVNotification &) {
            if (auto self = std::static_pointer_cast<QVZRMetadataQueryObserver>(weak.lock()))
                self->queryDidUpdate();
        },
        sender);
}

QVZRMetadataQueryObserver::QVZRMetadataQueryObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                     std::shared_ptr<QVMetadataQuery> query)
    : QVZREngineIndexObserver(rule)
    , m_metadataQuery(std::move(query))
{
}

QVZRMetadataQueryObserver::~QVZRMetadataQueryObserver()
{
    QVNotificationCenter::defaultCenter().removeObserver(&m_context);
}

void QVZRMetadataQueryObserver::queryDidUpdate()
{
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
    QVNotificationCenter::defaultCenter().removeObserver(&m_context);
    if (m_metadataQuery)
        m_metadataQuery->disableUpdates();
}
