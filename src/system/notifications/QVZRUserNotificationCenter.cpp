/*
 * Passes notifications to the desktop's server over D-Bus and turns its click signals into handler
 * calls. A notification goes through send() into m_pending, waits there until the server's
 * capabilities are known, and leaves through notify(); the number in the server's answer files it
 * in m_delivered, where a later click finds it. Scheduled ones wait on timers first and then take
 * the same path. Capabilities and delivered numbers belong to one server process, so they are
 * dropped as soon as m_serverOwner changes. Calls that send or ask for capabilities are
 * asynchronous, and their answers are matched against m_busGeneration before they touch any state.
 */
#include "QVZRUserNotificationCenter.h"

#include "QVBundle.h"
#include "QVSystemLogging.h"
#include "QVZRWindowManager.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QTimer>

namespace zinnor {

namespace {

const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotificationsInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kApplicationName = QStringLiteral("Zinnor");
// The action that servers invoke when the notification itself is clicked.
const QString kDefaultAction = QStringLiteral("default");

// How many clickable notifications are remembered; older ones are forgotten
// (their clicks then do nothing). Servers report closed notifications, so the
// list stays short; the bound only matters for a server that never does,
// with notifications posted by scripts without end.
constexpr qsizetype kMaxRememberedNotifications = 1000;
// The longest single wait of a scheduled notification; longer waits are
// taken in steps (a timer's interval is an int of milliseconds).
constexpr qint64 kMaxTimerStepMs = 24 * 60 * 60 * 1000;
// How long a call to the server may take before it counts as failed.
constexpr int kCallTimeoutMs = 10000;

// An empty value means the session bus. attachToBus() reads this at each attempt, so
// setBusForTesting() has to change it between detaching and attaching.
std::optional<QDBusConnection> &notificationsTestBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

// Built on first use, so a handler may register before the centre itself exists, even during
// static initialisation.
QHash<QString, QVZRUserNotificationCenter::ActivationHandler> &activationHandlers()
{
    static QHash<QString, QVZRUserNotificationCenter::ActivationHandler> handlers;
    return handlers;
}

// The text as markup that shows it unchanged.
QString escapedMarkup(const QString &text)
{
    // One pass over the original characters: the ampersand that a replacement brings in is not
    // looked at again, so nothing is escaped twice. The reserved size is a lower bound, since
    // every replacement is longer than the character it stands for.
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QStringLiteral("&amp;");
            break;
        case u'<':
            escaped += QStringLiteral("&lt;");
            break;
        case u'>':
            escaped += QStringLiteral("&gt;");
            break;
        case u'"':
            escaped += QStringLiteral("&quot;");
            break;
        case u'\'':
            escaped += QStringLiteral("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The server's one line: the title, and the subtitle after it.
QString summaryOf(const QVUserNotification &notification)
{
    // "Inbox" with the subtitle "2 new" gives "Inbox — 2 new". With either part empty the other
    // stands alone, so no dangling dash is shown.
    if (notification.subtitle.isEmpty())
        return notification.title;
    if (notification.title.isEmpty())
        return notification.subtitle;
    return notification.title + QStringLiteral(" — ") + notification.subtitle;
}

// The application's desktop entry name, which is also its icon's name.
QString desktopEntryName()
{
    // Empty without a bundle; notify() then leaves out the desktop-entry hint and sends an empty
    // icon name.
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    return bundle ? bundle->bundleIdentifier() : QString();
}

} // namespace

QVZRUserNotificationCenter::QVZRUserNotificationCenter()
{
    attachToBus();
}

QVZRUserNotificationCenter &QVZRUserNotificationCenter::defaultUserNotificationCenter()
{
    // Created on first call and not deleted at exit, so its bus connections and timers are not
    // torn down after the application object is gone.
    static QVZRUserNotificationCenter *center = new QVZRUserNotificationCenter;
    return *center;
}

// The order matters: the old bus is left while m_bus still refers to it, then the waiting work is
// dropped, and the new bus is attached last. A call with nothing restores the session bus.
void QVZRUserNotificationCenter::setBusForTesting(std::optional<QDBusConnection> bus)
{
    QVZRUserNotificationCenter &center = defaultUserNotificationCenter();
    center.detachFromBus();
    // The timers are children of the centre and would otherwise live on and fire after their
    // entries are gone. The QPointer may be null, which delete accepts.
    for (const Scheduled &scheduled : std::as_const(center.m_scheduled))
        delete scheduled.timer.data();
    center.m_scheduled.clear();
    center.m_pending.clear();
    notificationsTestBus() = std::move(bus);
    center.attachToBus();
}

void QVZRUserNotificationCenter::registerActivationHandler(const QString &className, ActivationHandler handler)
{
    if (handler)
        activationHandlers().insert(className, std::move(handler));
    else
        activationHandlers().remove(className);
}

// The test is for null, not for empty. A null name keeps a handler name that the caller already
// put into userInfo, while an empty one overwrites it, and didActivateNotification() then runs
// nothing.
QVUserNotification
QVZRUserNotificationCenter::notificationWithActivationHandler(const QVUserNotification &notification,
                                                              const QString &activationHandlerClassName)
{
    QVUserNotification recorded = notification;
    if (!activationHandlerClassName.isNull())
        recorded.userInfo.insert(activationHandlerClassNameKey(), activationHandlerClassName);
    return recorded;
}

// --- The bus ------------------------------------------------------------------

void QVZRUserNotificationCenter::attachToBus()
{
    const QDBusConnection connection = notificationsTestBus() ? *notificationsTestBus() : QDBusConnection::sessionBus();
    // Without a working bus m_bus stays empty, which is no final state: send() and hasServer() try
    // to attach again on their next call.
    if (!connection.isConnected() || !connection.interface())
        return;
    m_bus = connection;
    // Follows the name from now on; the owner it has already is asked for at the end of this
    // method, because the watcher reports changes only.
    m_watcher
        = new QDBusServiceWatcher(kNotificationsService, connection, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) { serverOwnerChanged(newOwner); });
    // Signals of every sender arrive here: isFromServer() picks the server's
    // own against the owner followed above, so that another program cannot
    // click Zinnor's notifications by sending look-alike signals.
    m_bus->connect(QString(), kNotificationsPath, kNotificationsInterface, QStringLiteral("ActionInvoked"), this,
                   SLOT(actionInvoked(QDBusMessage)));
    m_bus->connect(QString(), kNotificationsPath, kNotificationsInterface, QStringLiteral("NotificationClosed"), this,
                   SLOT(notificationClosed(QDBusMessage)));
    // Comes after the watcher and the signal connections, so that a server starting in between is
    // not missed. An owner reported twice does no harm, as serverOwnerChanged() ignores an
    // unchanged one.
    refreshServerOwner();
}

// Undoes attachToBus() and forgets what was learnt from the server. Scheduled and pending
// notifications are left alone; setBusForTesting() clears those itself.
void QVZRUserNotificationCenter::detachFromBus()
{
    if (m_bus) {
        m_bus->disconnect(QString(), kNotificationsPath, kNotificationsInterface, QStringLiteral("ActionInvoked"), this,
                          SLOT(actionInvoked(QDBusMessage)));
        m_bus->disconnect(QString(), kNotificationsPath, kNotificationsInterface, QStringLiteral("NotificationClosed"),
                          this, SLOT(notificationClosed(QDBusMessage)));
    }
    delete m_watcher;
    m_watcher = nullptr;
    m_bus.reset();
    // Answers still under way hold the old number and are dropped when they arrive.
    ++m_busGeneration;
    m_serverOwner.clear();
    m_capabilities.reset();
    // Has to be reset here: the dropped answer returns before it clears the flag, and with the
    // flag left set no later request would go out, so notifications would pile up in m_pending.
    m_capabilitiesRequested = false;
    m_delivered.clear();
}

// Asks the bus and waits for the answer, for moments when the watcher's signal may not have been
// handled yet. A failed reply, which is also what a name without owner gives, counts as no server.
// A changed owner empties m_delivered and m_capabilities, so callers refresh before they store
// anything there.
void QVZRUserNotificationCenter::refreshServerOwner()
{
    if (!m_bus)
        return;
    const QDBusReply<QString> owner = m_bus->interface()->serviceOwner(kNotificationsService);
    serverOwnerChanged(owner.isValid() ? owner.value() : QString());
}

bool QVZRUserNotificationCenter::hasServer()
{
    if (!m_bus)
        attachToBus();
    if (!m_bus)
        return false;
    refreshServerOwner();
    if (!m_serverOwner.isEmpty())
        return true;
    // No server runs, but the bus may know how to start one; the first call sent to the name then
    // launches it.
    const QDBusReply<QStringList> activatable = m_bus->interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kNotificationsService);
}

// Reached both from the watcher and from refreshServerOwner(), so the same change can arrive
// twice. The early return keeps the second report from wiping what the new server has told or
// accepted in the meantime. m_pending is kept: what has not been sent yet can go to the new
// server.
void QVZRUserNotificationCenter::serverOwnerChanged(const QString &newOwner)
{
    if (newOwner == m_serverOwner)
        return;
    qCDebug(lcSystem, "Notification server: %s",
            qUtf8Printable(newOwner.isEmpty() ? QStringLiteral("none") : newOwner));
    // A new server knows nothing of the old one's notifications, and may give
    // their numbers to its own.
    m_serverOwner = newOwner;
    m_capabilities.reset();
    m_delivered.clear();
}

// The sender of a signal is given by its unique connection name, such as ":1.42", and
// m_serverOwner holds the same kind of name. With no owner known, no message matches.
bool QVZRUserNotificationCenter::isFromServer(const QDBusMessage &message) const
{
    return !m_serverOwner.isEmpty() && message.service() == m_serverOwner;
}

// --- Sending ------------------------------------------------------------------

void QVZRUserNotificationCenter::deliverNotification(const QVUserNotification &notification,
                                                     const QString &activationHandlerClassName)
{
    send(notificationWithActivationHandler(notification, activationHandlerClassName));
}

void QVZRUserNotificationCenter::scheduleNotification(const QVUserNotification &notification,
                                                      const QString &activationHandlerClassName)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // A coarse timer may be off by about 5 percent of its interval, which is more than an hour on
    // a one-day step.
    timer->setTimerType(Qt::PreciseTimer);
    // The entry is in the list before the timer is armed, because the timeout looks itself up
    // there and does nothing when it finds no entry.
    m_scheduled.append({timer, notificationWithActivationHandler(notification, activationHandlerClassName)});
    connect(timer, &QTimer::timeout, this, [this, timer] {
        const auto entry = std::find_if(m_scheduled.begin(), m_scheduled.end(),
                                        [timer](const Scheduled &scheduled) { return scheduled.timer == timer; });
        if (entry == m_scheduled.end())
            return;
        // The timeout may be just the end of one step. For a date 30 days ahead the wait is
        // 2,592,000,000 ms, more than an int holds, so the timer runs in one-day steps of
        // 86,400,000 ms and is armed again here until no time is left. The clock is read anew each
        // time, so a changed system time counts too.
        const QDateTime date = entry->notification.deliveryDate;
        if (date.isValid() && QDateTime::currentDateTimeUtc().msecsTo(date) > 0) {
            armTimer(timer, date);
            return;
        }
        // Copied before the erase, which destroys the entry. The timer is in the middle of its own
        // signal here, so it is deleted later rather than at once.
        const QVUserNotification due = entry->notification;
        m_scheduled.erase(entry);
        timer->deleteLater();
        send(due);
    });
    armTimer(timer, notification.deliveryDate);
}

// A missing or past date gives a wait of 0: the timer then fires on the next turn of the event
// loop, not inside scheduleNotification().
void QVZRUserNotificationCenter::armTimer(QTimer *timer, const QDateTime &deliveryDate)
{
    const qint64 wait = deliveryDate.isValid() ? QDateTime::currentDateTimeUtc().msecsTo(deliveryDate) : 0;
    timer->start(int(std::clamp<qint64>(wait, 0, kMaxTimerStepMs)));
}

void QVZRUserNotificationCenter::send(const QVUserNotification &notification)
{
    if (!m_bus)
        attachToBus();
    if (!m_bus) {
        qCWarning(lcSystem, "Could not show the notification \"%s\": no session bus",
                  qUtf8Printable(notification.title));
        return;
    }
    // Every notification passes through the queue, even when the capabilities are known, so that
    // both routes keep the order of posting.
    m_pending.append(notification);
    if (m_capabilities)
        sendPending();
    else
        requestCapabilities();
}

// One question is under way at a time. Three notifications sent before the answer cause one
// GetCapabilities call and, once it arrives, three Notify calls in the order they were posted.
void QVZRUserNotificationCenter::requestCapabilities()
{
    if (m_capabilitiesRequested)
        return;
    m_capabilitiesRequested = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kNotificationsService, kNotificationsPath, kNotificationsInterface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation = m_busGeneration] {
        watcher->deleteLater();
        // An answer of a bus the tests have left since.
        if (generation != m_busGeneration)
            return;
        m_capabilitiesRequested = false;
        const QDBusMessage reply = watcher->reply();
        // Stays empty when the call fails or times out. The queue is sent all the same, with the
        // text unescaped, and since m_capabilities stays unknown the next notification asks again.
        QStringList capabilities;
        if (reply.type() == QDBusMessage::ReplyMessage) {
            capabilities = reply.arguments().value(0).toStringList();
            if (reply.service() != m_serverOwner)
                refreshServerOwner();
            // Kept only as the word of the server that runs now.
            if (reply.service() == m_serverOwner)
                m_capabilities = capabilities;
        }
        const bool bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
        // The queue is emptied before anything is sent, so no notification can go out twice.
        const QList<QVUserNotification> pending = std::exchange(m_pending, {});
        for (const QVUserNotification &notification : pending)
            notify(notification, bodyMarkup);
    });
}

void QVZRUserNotificationCenter::sendPending()
{
    // Without "body-markup" the server shows the body as it is, and escaping would make the
    // entities visible to the user.
    const bool bodyMarkup = m_capabilities && m_capabilities->contains(QStringLiteral("body-markup"));
    const QList<QVUserNotification> pending = std::exchange(m_pending, {});
    for (const QVUserNotification &notification : pending)
        notify(notification, bodyMarkup);
}

// Sends one Notify call without waiting. The server's number for the notification is known only
// when the answer comes, so the callback carries a copy of the notification along for notified().
void QVZRUserNotificationCenter::notify(const QVUserNotification &notification, bool bodyMarkup)
{
    QVariantMap hints;
    const QString entry = desktopEntryName();
    if (!entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);
    if (!notification.soundName.isEmpty())
        hints.insert(QStringLiteral("sound-name"), notification.soundName);

    QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath,
                                                       kNotificationsInterface, QStringLiteral("Notify"));
    // The arguments follow the fixed order and types of the Notify method, hence the explicit uint
    // and int. The 0 replaces no earlier notification, and -1 leaves the time on screen to the
    // server.
    call << kApplicationName << uint(0) << entry << summaryOf(notification)
         << (bodyMarkup ? escapedMarkup(notification.informativeText) : notification.informativeText)
         << QStringList{kDefaultAction, QString()} << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, notification, generation = m_busGeneration] {
                watcher->deleteLater();
                if (generation == m_busGeneration)
                    notified(watcher->reply(), notification);
            });
}

void QVZRUserNotificationCenter::notified(const QDBusMessage &reply, const QVUserNotification &notification)
{
    // An error reply may have no arguments; value(0) then gives an invalid variant, which the type
    // check below turns away.
    const QVariant id = reply.arguments().value(0);
    if (reply.type() != QDBusMessage::ReplyMessage || id.typeId() != QMetaType::UInt) {
        qCWarning(lcSystem, "Could not show the notification \"%s\": %s", qUtf8Printable(notification.title),
                  qUtf8Printable(reply.errorMessage()));
        return;
    }
    // A server started for this call may answer before its name change
    // arrives here.
    if (reply.service() != m_serverOwner)
        refreshServerOwner();
    // Not remembered when the server that answered has gone already: its number could belong to
    // another notification of the new server.
    if (reply.service() == m_serverOwner)
        remember(id.toUInt(), notification);
}

// Keeps at most one entry per number, with the newest last. A number given out again replaces its
// old entry, so a click cannot reach the earlier notification. The 1001st entry pushes out the
// oldest.
void QVZRUserNotificationCenter::remember(uint id, const QVUserNotification &notification)
{
    m_delivered.removeIf([id](const Delivered &delivered) { return delivered.id == id; });
    m_delivered.append({id, notification});
    if (m_delivered.size() > kMaxRememberedNotifications)
        m_delivered.removeFirst();
}

// --- The server's signals -------------------------------------------------------

void QVZRUserNotificationCenter::actionInvoked(const QDBusMessage &message)
{
    // The sender and both argument types are checked before any value is used, since signals of
    // any program on the bus arrive here.
    const QVariantList arguments = message.arguments();
    if (!isFromServer(message) || arguments.size() != 2 || arguments[0].typeId() != QMetaType::UInt
        || arguments[1].typeId() != QMetaType::QString) {
        qCDebug(lcSystem, "Ignored an ActionInvoked signal of %s", qUtf8Printable(message.service()));
        return;
    }
    const uint id = arguments[0].toUInt();
    if (arguments[1].toString() != kDefaultAction)
        return;
    const auto delivered = std::find_if(m_delivered.cbegin(), m_delivered.cend(),
                                        [id](const Delivered &entry) { return entry.id == id; });
    if (delivered == m_delivered.cend()) {
        qCDebug(lcSystem, "Ignored a click on notification %u, which is not Zinnor's", id);
        return;
    }
    // The handler may deliver or close notifications; it gets its own copy.
    const QVUserNotification notification = delivered->notification;
    didActivateNotification(notification);
}

void QVZRUserNotificationCenter::notificationClosed(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (!isFromServer(message) || arguments.isEmpty() || arguments[0].typeId() != QMetaType::UInt)
        return;
    const uint id = arguments[0].toUInt();
    // From here on a click with this number is ignored, and the notification no longer appears in
    // deliveredNotifications().
    m_delivered.removeIf([id](const Delivered &delivered) { return delivered.id == id; });
}

// --- Clicks ---------------------------------------------------------------------

void QVZRUserNotificationCenter::didActivateNotification(const QVUserNotification &notification)
{
    const QString className = notification.userInfo.value(activationHandlerClassNameKey()).toString();
    if (className.isEmpty())
        return;
    // A copy of the handler, so that it may replace or remove its own registration while it runs.
    const ActivationHandler handler = activationHandlers().value(className);
    if (!handler)
        return;
    // Comes before the handler, which may itself bring the application to the front. Clicks
    // without a handler return earlier and leave the window's behaviour as it is.
    QVZRWindowManager::windowManager().preventShowingZinnorWindowWhenAppBecomesActive();
    handler(*this, notification);
}

bool QVZRUserNotificationCenter::shouldPresentNotification(const QVUserNotification &notification) const
{
    Q_UNUSED(notification)
    return true;
}

// Returns copies, so the list stays valid when the server closes a notification later.
QList<QVUserNotification> QVZRUserNotificationCenter::deliveredNotifications() const
{
    QList<QVUserNotification> notifications;
    for (const Delivered &delivered : m_delivered)
        notifications.append(delivered.notification);
    return notifications;
}

// In the order of scheduling, not of the delivery dates.
QList<QVUserNotification> QVZRUserNotificationCenter::scheduledNotifications() const
{
    QList<QVUserNotification> notifications;
    for (const Scheduled &scheduled : m_scheduled)
        notifications.append(scheduled.notification);
    return notifications;
}

} // namespace zinnor

#include "moc_QVZRUserNotificationCenter.cpp"
