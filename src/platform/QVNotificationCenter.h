// The process-wide notification centre: objects post named notifications
// ("…Notification") and observers registered by name hear them on the main
// thread. A post made on the main thread is delivered before post() returns; a
// post from another thread is queued to the main thread.
#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

struct QVNotification
{
    QString name;
    const void *object = nullptr; // the poster, compared by address only
    QVariantMap userInfo;
};

class QVNotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QVNotification &)>;
    using Token = quint64;

    static QVNotificationCenter &defaultCenter();

    // Registers a handler for notifications of a name (empty: every name) and,
    // when object is given, only for those posted with that object. When
    // context is given the observation ends when it is destroyed, and
    // removeObserver(context) ends all of its observations.
    Token addObserver(const QString &name, QObject *context, Handler handler, const void *object = nullptr);
    void removeObserver(Token token);
    void removeObserver(QObject *context, const QString &name = QString());

    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});
    void post(const QVNotification &notification);

private:
    struct Observer
    {
        Token token;
        QString name;
        QPointer<QObject> context;
        bool hasContext;
        const void *object;
        Handler handler;
    };
    void deliver(const QVNotification &notification);

    QMutex m_mutex;
    std::vector<Observer> m_observers;
    Token m_nextToken = 1;
};
