#include "QVZRNotificationObserver.h"

std::shared_ptr<QVZRNotificationObserver> QVZRNotificationObserver::observer(
    const std::shared_ptr<QVZRIndexingRule> &rule, const QString &name, const void *object,
    EvaluationFunction evaluation)
{
    auto observer = std::make_shared<QVZRNotificationObserver>(rule, name, object, std::move(evaluation));
    observer->start();
    return observer;
}

QVZRNotificationObserver::QVZRNotificationObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                   const QString &name, const void *object,
                                                   EvaluationFunction evaluation)
    : QVZREngineIndexObserver(rule)
    , m_name(name)
    , m_object(object)
    , m_evaluation(std::move(evaluation))
{
}

QVZRNotificationObserver::~QVZRNotificationObserver()
{
    QVNotificationCenter::defaultCenter().removeObserver(&m_context);
}

void QVZRNotificationObserver::start()
{
    // The centre delivers on the main thread; the observer looks at nothing
    // before it is there.
    std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
    QVNotificationCenter::defaultCenter().addObserver(
        m_name, &m_context,
        [weak](const QVNotification &notification) {
            if (auto self = std::static_pointer_cast<QVZRNotificationObserver>(weak.lock()))
                self->observeNotificationOnMainThread(notification);
        },
        m_object);
}

void QVZRNotificationObserver::observeNotificationOnMainThread(const QVNotification &notification)
{
    if (m_updateIsScheduled || (m_evaluation && !m_evaluation(notification)))
        return;
    m_updateIsScheduled = true;
    std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
    const QString name = notification.name;
    QVZRObserverClock::sharedClock().schedule(m_indexUpdateDelay, [weak, name] {
        if (auto self = std::static_pointer_cast<QVZRNotificationObserver>(weak.lock())) {
            self->m_updateIsScheduled = false;
            self->updateIndexForReason(QStringLiteral("NotificationObserver received %1").arg(name));
        }
    });
}

void QVZRNotificationObserver::invalidate()
{
    QVNotificationCenter::defaultCenter().removeObserver(&m_context);
}
