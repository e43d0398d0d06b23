/*
 * Keeps a list of observers and calls the matching ones for each posted notification. Both post()
 * forms end in deliver(), directly or through the application's event loop. One mutex guards the
 * list and the token counter, and it is never held while a handler runs, so handlers may call back
 * into the centre.
 */
#include "QVNotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

QVNotificationCenter &QVNotificationCenter::defaultCenter()
{
    // Lives until the process ends, like every shared service.
    static QVNotificationCenter *center = new QVNotificationCenter;
    return *center;
}

QVNotificationCenter::Token QVNotificationCenter::addObserver(const QString &name, QObject *context, Handler handler,
                                                              const void *object)
{
    QMutexLocker locker(&m_mutex);
    const Token token = m_nextToken++;
    // Whether a context was given is stored apart, because the QPointer turns null when the
    // context dies and would then look like none.
    m_observers.push_back(Observer{token, name, context, context != nullptr, object, std::move(handler)});
    return token;
}

void QVNotificationCenter::removeObserver(Token token)
{
    QMutexLocker locker(&m_mutex);
    std::erase_if(m_observers, [token](const Observer &observer) { return observer.token == token; });
}

// An empty name matches all of the context's observations. Observers registered without a context
// are never matched, even for a null argument.
void QVNotificationCenter::removeObserver(QObject *context, const QString &name)
{
    QMutexLocker locker(&m_mutex);
    std::erase_if(m_observers, [&](const Observer &observer) {
        return observer.hasContext && observer.context == context && (name.isEmpty() || observer.name == name);
    });
}

void QVNotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    post(QVNotification{name, object, userInfo});
}

void QVNotificationCenter::post(const QVNotification &notification)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no queue to use, so the handlers run at once on the
    // calling thread.
    if (!app || QThread::currentThread() == app->thread()) {
        deliver(notification);
        return;
    }
    // The notification is copied into the queued call, but its object is only an address and may
    // be gone by the time of delivery.
    QMetaObject::invokeMethod(
        app, [this, notification] { deliver(notification); }, Qt::QueuedConnection);
}

void QVNotificationCenter::deliver(const QVNotification &notification)
{
    // Handlers may add or remove observers, so work on a snapshot of the
    // matching ones and check each is still registered right before calling it.
    std::vector<std::pair<Token, Handler>> matching;
    {
        QMutexLocker locker(&m_mutex);
        std::erase_if(m_observers, [](const Observer &observer) { return observer.hasContext && !observer.context; });
        for (const Observer &observer : m_observers) {
            if (!observer.name.isEmpty() && observer.name != notification.name)
                continue;
            if (observer.object && observer.object != notification.object)
                continue;
            // Copying the handler keeps it alive while it runs, even if it removes its own
            // observer.
            matching.emplace_back(observer.token, observer.handler);
        }
    }
    for (const auto &[token, handler] : matching) {
        {
            QMutexLocker locker(&m_mutex);
            // An earlier handler may have removed this observer or destroyed its context.
            // Observers added meanwhile are not in the snapshot and miss this notification.
            const bool live = std::any_of(m_observers.cbegin(), m_observers.cend(), [token = token](const Observer &o) {
                return o.token == token && (!o.hasContext || o.context);
            });
            if (!live)
                continue;
        }
        handler(notification);
    }
}
