// A network service of the tests' own on a private bus (PrivateBus.h): it
// owns "org.freedesktop.NetworkManager", lists the saved connections the test
// describes (ListConnections, GetSettings, GetConnectionByUuid), accepts
// ActivateConnection, and answers GetSecrets too, so that a test can see that
// nobody asked. It records every call as "<method> <object path>" plus the
// arguments of ActivateConnection, and can announce NewConnection and
// ConnectionRemoved.
//
// It runs on a thread of its own, so that the blocking questions of the code
// under test are answered while the main thread waits.
#pragma once

#include "FakeBusService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace zinnor {

class FakeNetworkManager : public FakeBusService
{
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/NetworkManager");
    static inline const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
    static inline const QString kSettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");

    struct Connection
    {
        QString uuid;
        QString id;
        QString type;
    };

    explicit FakeNetworkManager(PrivateBus &bus, const QString &connectionName = QStringLiteral("fake-nm"))
        : FakeBusService(bus, connectionName)
    {
        qDBusRegisterMetaType<QVariantMap>();
        qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        serve(kService, kPath, QDBusConnection::SubPath);
    }
    ~FakeNetworkManager() override { stopServing(); }

    // Adds a saved connection; its object path ("…/Settings/<n>").
    QString addConnection(const Connection &connection)
    {
        QMutexLocker lock(&m_mutex);
        const QString path = kSettingsPath + u'/' + QString::number(m_connections.size() + 1);
        m_connections.insert(path, connection);
        return path;
    }
    // Announces a new or removed connection as the service does.
    bool announce(const QString &signal, const QString &path)
    {
        QDBusMessage message = QDBusMessage::createSignal(kSettingsPath, kSettingsInterface, signal);
        message << QVariant::fromValue(QDBusObjectPath(path));
        return m_connection.send(message);
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        const QString member = message.member();
        const QString object = message.path();
        QMutexLocker lock(&m_mutex);
        QString record = member + u' ' + object;
        if (member == u"ActivateConnection") {
            for (const QVariant &argument : message.arguments())
                record += u' ' + argument.value<QDBusObjectPath>().path();
        }
        m_calls.append(record);
        if (member == u"ListConnections" && object == kSettingsPath) {
            QList<QDBusObjectPath> paths;
            for (const QString &path : m_connections.keys())
                paths.append(QDBusObjectPath(path));
            bus.send(message.createReply(QVariant::fromValue(paths)));
            return true;
        }
        if (member == u"GetConnectionByUuid" && object == kSettingsPath) {
            const QString uuid = message.arguments().value(0).toString();
            for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
                if (it->uuid == uuid) {
                    bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(it.key()))));
                    return true;
                }
            }
        }
        if (member == u"GetSettings" && m_connections.contains(object)) {
            const Connection &c = m_connections[object];
            QMap<QString, QVariantMap> settings{
                {QStringLiteral("connection"),
                 {{QStringLiteral("id"), c.id}, {QStringLiteral("uuid"), c.uuid}, {QStringLiteral("type"), c.type}}},
                {QStringLiteral("ipv4"), {{QStringLiteral("method"), QStringLiteral("auto")}}},
            };
            bus.send(message.createReply(QVariant::fromValue(settings)));
            return true;
        }
        if (member == u"GetSecrets" && m_connections.contains(object)) {
            bus.send(message.createReply(QVariant::fromValue(QMap<QString, QVariantMap>())));
            return true;
        }
        if (member == u"ActivateConnection" && object == kPath) {
            bus.send(message.createReply(
                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/1")))));
            return true;
        }
        bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.NetworkManager.Settings.InvalidConnection"),
                                          QStringLiteral("No such object or method")));
        return true;
    }

private:
    QMap<QString, Connection> m_connections;
};

} // namespace zinnor
