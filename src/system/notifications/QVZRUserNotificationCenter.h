// Zinnor's notifications on the desktop, and the route of a click on one back
// to the code that posted it. The scripting commands ("notification-center"
// command URLs, the scripts' callbacks) and actions that confirm what they did
// deliver their notifications here, naming an activation handler: the class
// whose userNotificationCenter(center, notification) runs when the user
// clicks the notification. Handlers register under their class name with
// registerActivationHandler(), so that a name stored in a notification finds
// its code again.
//
// On this system notifications go to the freedesktop notification server
// ("org.freedesktop.Notifications" on the session bus). Each is sent with the
// action "default", which servers invoke when the notification is clicked. A
// click counts only when the ActionInvoked signal comes from the connection
// that owns the server's name now, for a notification that this centre
// delivered to that server and that the server has not closed since; any
// other signal is ignored. The text below the title is escaped when the
// server reads markup, so that it shows as written. Notifications show also
// while Zinnor is the active application: the server decides nothing by that.
//
// One shared instance; main thread only.
#pragma once

#include "QVUserNotification.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;
class QTimer;

namespace zinnor {

class QVZRUserNotificationCenter : public QObject
{
    Q_OBJECT
public:
    // The code of a handler class: its class method
    // userNotificationCenter:didActivateNotification:.
    using ActivationHandler = std::function<void(QVZRUserNotificationCenter &center, const QVUserNotification &)>;

    static QVZRUserNotificationCenter &defaultUserNotificationCenter();

    // The userInfo key that names a notification's handler class.
    static QString activationHandlerClassNameKey() { return QStringLiteral("activationHandlerClassName"); }

    // Registers (or replaces) the handler of a class name; a null handler
    // removes it. Handlers register once, at start-up.
    static void registerActivationHandler(const QString &className, ActivationHandler handler);

    // The notification with the handler's class name stored under
    // "activationHandlerClassName" in a copy of its userInfo; unchanged when
    // the name is null.
    static QVUserNotification notificationWithActivationHandler(const QVUserNotification &notification,
                                                                const QString &activationHandlerClassName);

    // Records the handler (a class name, or null for none) and shows the
    // notification now.
    void deliverNotification(const QVUserNotification &notification,
                             const QString &activationHandlerClassName = QString());
    // Records the handler and shows the notification at its delivery date.
    void scheduleNotification(const QVUserNotification &notification,
                              const QString &activationHandlerClassName = QString());

    // A click on the notification: keeps the main window back on the coming
    // activation and runs the handler named in its userInfo. Without a name,
    // or with a name that no handler has, nothing happens.
    void didActivateNotification(const QVUserNotification &notification);
    // Whether the notification shows while Zinnor is the active application:
    // always.
    bool shouldPresentNotification(const QVUserNotification &notification) const;

    // Whether a notification server runs on the bus now, or the bus can
    // start one: what is delivered then shows.
    bool hasServer();

    // The notifications on the server that can still be clicked, oldest first.
    QList<QVUserNotification> deliveredNotifications() const;
    // The notifications waiting for their delivery date.
    QList<QVUserNotification> scheduledNotifications() const;

    // Talks to the bus given (back to the session bus with nothing), forgetting
    // what was delivered and scheduled. For tests.
    static void setBusForTesting(std::optional<QDBusConnection> bus);

private slots:
    void actionInvoked(const QDBusMessage &message);
    void notificationClosed(const QDBusMessage &message);

private:
    QVZRUserNotificationCenter();

    struct Delivered
    {
        uint id;
        QVUserNotification notification;
    };
    struct Scheduled
    {
        QPointer<QTimer> timer;
        QVUserNotification notification;
    };

    void attachToBus();
    void detachFromBus();
    void serverOwnerChanged(const QString &newOwner);
    void refreshServerOwner();
    bool isFromServer(const QDBusMessage &message) const;

    void send(const QVUserNotification &notification);
    void requestCapabilities();
    void sendPending();
    void notify(const QVUserNotification &notification, bool bodyMarkup);
    // The server's answer to notify(): the notification's number.
    void notified(const QDBusMessage &reply, const QVUserNotification &notification);
    void remember(uint id, const QVUserNotification &notification);
    void armTimer(QTimer *timer, const QDateTime &deliveryDate);

    std::optional<QDBusConnection> m_bus;
    // Counts the buses left, so that late answers of an earlier one are dropped.
    quint64 m_busGeneration = 0;
    QDBusServiceWatcher *m_watcher = nullptr;
    // The unique name of the server's connection; empty when none runs.
    QString m_serverOwner;
    // What the current server said it can do; unknown until it answers.
    std::optional<QStringList> m_capabilities;
    bool m_capabilitiesRequested = false;
    QList<QVUserNotification> m_pending;
    QList<Delivered> m_delivered;
    QList<Scheduled> m_scheduled;
};

} // namespace zinnor
