#include "QVNetworkConnections.h"

#include "QVSystemBus.h"
#include "QVSystemLogging.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>

namespace zinnor {

namespace {

const QString NetworkManagerService = QStringLiteral("org.freedesktop.NetworkManager");
const QString NetworkManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString ManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString SettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString SettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString ConnectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");

bool failNetworkConnections(QVError *error, qint64 code, const QString &description)
{
    QVSetError(error, QVError(QVNetworkConnectionsErrorDomain, code, description));
    return false;
}

QDBusMessage call(const QDBusConnection &bus, const QString &path, const QString &interface, const QString &method,
                  const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(NetworkManagerService, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, QVNetworkConnections::ReplyTimeoutMs);
}

} // namespace

namespace QVNetworkConnections {

bool isAvailable()
{
    const QDBusConnection bus = QVSystemBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(NetworkManagerService);
    return reply.isValid() && reply.value();
}

bool isSwitchableType(const QString &type)
{
    static const QStringList types{
        QStringLiteral("802-11-wireless"), QStringLiteral("802-3-ethernet"), QStringLiteral("vpn"),
        QStringLiteral("wireguard"),       QStringLiteral("gsm"),            QStringLiteral("cdma"),
    };
    return types.contains(type);
}

std::optional<QList<QVNetworkConnection>> savedConnections(QVError *error)
{
    if (!isAvailable()) {
        failNetworkConnections(error, QVNetworkConnectionsNotAvailable,
                               QStringLiteral("No network service is running."));
        return std::nullopt;
    }
    const QDBusConnection bus = QVSystemBus();
    const QDBusMessage list = call(bus, SettingsPath, SettingsInterface, QStringLiteral("ListConnections"));
    if (list.type() != QDBusMessage::ReplyMessage || list.arguments().isEmpty()) {
        failNetworkConnections(
            error, QVNetworkConnectionsFailed,
            QStringLiteral("The network service did not list its connections: %1").arg(list.errorMessage()));
        return std::nullopt;
    }
    const QList<QDBusObjectPath> paths = qdbus_cast<QList<QDBusObjectPath>>(list.arguments().constFirst());
    QList<QVNetworkConnection> connections;
    for (const QDBusObjectPath &path : paths) {
        // The settings alone: secrets are another call, which is never made.
        const QDBusMessage reply = call(bus, path.path(), ConnectionInterface, QStringLiteral("GetSettings"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            qCDebug(lcSystem).noquote() << "No settings for the network connection" << path.path();
            continue;
        }
        const auto settings = qdbus_cast<QMap<QString, QVariantMap>>(reply.arguments().constFirst());
        const QVariantMap connection = settings.value(QStringLiteral("connection"));
        QVNetworkConnection entry{connection.value(QStringLiteral("uuid")).toString(),
                                  connection.value(QStringLiteral("id")).toString(),
                                  connection.value(QStringLiteral("type")).toString(), path.path()};
        if (entry.uuid.isEmpty() || entry.name.isEmpty() || !isSwitchableType(entry.type))
            continue;
        connections.append(entry);
    }
    return connections;
}

bool activateConnection(const QString &uuid)
{
    if (!isAvailable())
        return false;
    QDBusConnection bus = QVSystemBus();
    QDBusMessage find = QDBusMessage::createMethodCall(NetworkManagerService, SettingsPath, SettingsInterface,
                                                       QStringLiteral("GetConnectionByUuid"));
    find.setArguments({uuid});
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(find, ReplyTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [bus, uuid](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            qCWarning(lcSystem).noquote() << "No network connection" << uuid << reply.error().message();
            return;
        }
        QDBusMessage activate = QDBusMessage::createMethodCall(NetworkManagerService, NetworkManagerPath,
                                                               ManagerInterface, QStringLiteral("ActivateConnection"));
        // No device or access point of our choosing: the service picks them.
        activate.setArguments({QVariant::fromValue(reply.value()), QVariant::fromValue(QDBusObjectPath("/")),
                               QVariant::fromValue(QDBusObjectPath("/"))});
        QDBusConnection(bus).send(activate);
    });
    return true;
}

} // namespace QVNetworkConnections

QVNetworkConnectionsObserver::QVNetworkConnectionsObserver(QObject *parent)
    : QObject(parent)
{
    QDBusConnection bus = QVSystemBus();
    // The bus matches a slot's arguments by their registered types, and a
    // fresh process may not have registered the object path's type yet.
    qRegisterMetaType<QDBusObjectPath>();
    m_listening = bus.isConnected()
        && bus.connect(NetworkManagerService, SettingsPath, SettingsInterface, QStringLiteral("NewConnection"), this,
                       SLOT(connectionAdded(QDBusObjectPath)))
        && bus.connect(NetworkManagerService, SettingsPath, SettingsInterface, QStringLiteral("ConnectionRemoved"),
                       this, SLOT(connectionRemoved(QDBusObjectPath)));
}

QVNetworkConnectionsObserver::~QVNetworkConnectionsObserver()
{
    QDBusConnection bus = QVSystemBus();
    bus.disconnect(NetworkManagerService, SettingsPath, SettingsInterface, QStringLiteral("NewConnection"), this,
                   SLOT(connectionAdded(QDBusObjectPath)));
    bus.disconnect(NetworkManagerService, SettingsPath, SettingsInterface, QStringLiteral("ConnectionRemoved"), this,
                   SLOT(connectionRemoved(QDBusObjectPath)));
}

void QVNetworkConnectionsObserver::connectionAdded(const QDBusObjectPath &path)
{
    Q_UNUSED(path)
    emit connectionsChanged();
}

void QVNetworkConnectionsObserver::connectionRemoved(const QDBusObjectPath &path)
{
    Q_UNUSED(path)
    emit connectionsChanged();
}

} // namespace zinnor

#include "moc_QVNetworkConnections.cpp"
