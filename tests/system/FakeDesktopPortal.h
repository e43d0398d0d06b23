// A desktop portal of the tests' own on a private bus (PrivateBus.h): it owns
// "org.freedesktop.portal.Desktop" and answers the parts of the
// GlobalShortcuts and RemoteDesktop interfaces that Zinnor uses
// (CreateSession, BindShortcuts, ListShortcuts; CreateSession,
// SelectDevices, Start, NotifyKeyboardKeycode; the host application
// registry's Register) the way the real portal does:
// a request path at once, then the request's Response signal. It records
// what it was asked, and sends Activated, Deactivated and ShortcutsChanged on
// the test's demand.
//
// It runs on a thread of its own, so that the blocking questions of the code
// under test (whether the portal offers an interface) are answered while the
// main thread waits. What it records is guarded by a lock; read it through
// the accessors.
#pragma once

#include "FakeBusService.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace zinnor {

struct FakePortalShortcut
{
    QString identifier;
    QVariantMap properties;
};

inline QDBusArgument &operator<<(QDBusArgument &argument, const FakePortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.identifier << shortcut.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, FakePortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.identifier >> shortcut.properties;
    argument.endStructure();
    return argument;
}

class FakeDesktopPortal : public FakeBusService
{
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
    static inline const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");

    // How the portal answers; set before the code under test asks.
    struct Behaviour
    {
        QStringList interfaces{kShortcuts, kRemoteDesktop};
        uint bindResponse = 0;
        QStringList unboundIdentifiers; // left out of a successful answer
        uint startResponse = 0;
        QString restoreToken = QStringLiteral("restore-1");
        // As portals made before BindShortcuts existed: CreateSession binds
        // the set of its "shortcuts" option and answers with it, and
        // BindShortcuts binds nothing and answers with the session's set.
        bool bindsWithSession = false;
    };

    struct Key
    {
        int keyCode;
        uint state;
        bool operator==(const Key &) const = default;
    };

    explicit FakeDesktopPortal(PrivateBus &bus, const QString &connectionName = QStringLiteral("fake-portal"))
        : FakeBusService(bus, connectionName)
    {
        qDBusRegisterMetaType<FakePortalShortcut>();
        qDBusRegisterMetaType<QList<FakePortalShortcut>>();
        // Registered first: the bus gives the object helpers of its own thread,
        // which move with it.
        serve(kService, kPath, QDBusConnection::SubPath);
    }
    ~FakeDesktopPortal() override { stopServing(); }

    QDBusConnection &connection() { return m_connection; }

    void setBehaviour(const Behaviour &behaviour)
    {
        QMutexLocker lock(&m_mutex);
        m_behaviour = behaviour;
    }

    // What the portal was asked.
    QList<FakePortalShortcut> boundShortcuts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_bound;
    }
    int bindCalls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_bindCalls;
    }
    QString shortcutsSession() const
    {
        QMutexLocker lock(&m_mutex);
        return m_shortcutsSession;
    }
    int shortcutsSessionsMade() const
    {
        QMutexLocker lock(&m_mutex);
        return m_shortcutsSessionsMade;
    }
    // The sessions closed by their application, in order.
    QStringList closedSessions() const
    {
        QMutexLocker lock(&m_mutex);
        return m_closedSessions;
    }
    QList<QVariantMap> selectedDevices() const
    {
        QMutexLocker lock(&m_mutex);
        return m_selectedDevices;
    }
    // The applications that named themselves, in order.
    QStringList registeredApplications() const
    {
        QMutexLocker lock(&m_mutex);
        return m_registeredApplications;
    }
    QList<Key> keys() const
    {
        QMutexLocker lock(&m_mutex);
        return m_keys;
    }

    // Sends a signal of the GlobalShortcuts interface from the connection
    // (the portal's own unless another is given).
    void sendShortcutSignal(const QString &name, const QString &session, const QString &identifier,
                            std::optional<QDBusConnection> from = std::nullopt, const QVariantMap &options = {})
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kShortcuts, name);
        signal.setArguments({QVariant::fromValue(QDBusObjectPath(session)), identifier, qulonglong(1000), options});
        (from ? *from : m_connection).send(signal);
    }
    void sendShortcutsChanged(const QString &session, const QString &identifier, const QString &triggerDescription)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kShortcuts, QStringLiteral("ShortcutsChanged"));
        const QList<FakePortalShortcut> shortcuts{
            {identifier, {{QStringLiteral("trigger_description"), triggerDescription}}}};
        signal.setArguments({QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts)});
        m_connection.send(signal);
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        const QVariantList arguments = message.arguments();
        const QString member = message.member();
        QMutexLocker lock(&m_mutex);
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == u"Get") {
            if (!m_behaviour.interfaces.contains(arguments.value(0).toString()))
                bus.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("no such interface")));
            else
                bus.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(2)))));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.host.portal.Registry") && member == u"Register") {
            m_registeredApplications.append(arguments.value(0).toString());
            bus.send(message.createReply());
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session") && member == u"Close") {
            m_closedSessions.append(message.path());
            if (m_shortcutsSession == message.path()) {
                m_shortcutsSession.clear();
                m_bound.clear();
            }
            bus.send(message.createReply());
            return true;
        }
        if (!m_behaviour.interfaces.contains(message.interface()))
            return false;
        if (member == u"NotifyKeyboardKeycode") {
            m_keys.append({arguments.value(2).toInt(), arguments.value(3).toUInt()});
            bus.send(message.createReply());
            return true;
        }

        const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(arguments.size() - 1));
        uint response = 0;
        QVariantMap results;
        if (member == u"CreateSession") {
            const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                        .arg(sender(message), options.value("session_handle_token").toString());
            results.insert(QStringLiteral("session_handle"), session);
            if (message.interface() == kShortcuts) {
                m_shortcutsSession = session;
                ++m_shortcutsSessionsMade;
                if (m_behaviour.bindsWithSession) {
                    m_bound = qdbus_cast<QList<FakePortalShortcut>>(options.value(QStringLiteral("shortcuts")));
                    results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(answer(m_bound)));
                }
            }
        } else if (member == u"BindShortcuts" && m_behaviour.bindsWithSession) {
            ++m_bindCalls;
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(answer(m_bound)));
        } else if (member == u"BindShortcuts") {
            ++m_bindCalls;
            m_bound = qdbus_cast<QList<FakePortalShortcut>>(arguments.value(1));
            response = m_behaviour.bindResponse;
            if (response == 0)
                results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(answer(m_bound)));
        } else if (member == u"ListShortcuts") {
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(m_bound));
        } else if (member == u"SelectDevices") {
            m_selectedDevices.append(options);
        } else if (member == u"Start") {
            response = m_behaviour.startResponse;
            if (response == 0) {
                results.insert(QStringLiteral("devices"), uint(1));
                results.insert(QStringLiteral("restore_token"), m_behaviour.restoreToken);
            }
        } else {
            return false;
        }
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(sender(message), options.value("handle_token").toString());
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            message.service(), request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal.setArguments({response, results});
        bus.send(signal);
        return true;
    }

private:
    static QString sender(const QDBusMessage &message) { return message.service().mid(1).replace(u'.', u'_'); }

    // The shortcuts of an answer: the bound ones but those the behaviour
    // leaves out, each with its trigger.
    QList<FakePortalShortcut> answer(const QList<FakePortalShortcut> &bound) const
    {
        QList<FakePortalShortcut> answered;
        for (const FakePortalShortcut &shortcut : bound) {
            if (m_behaviour.unboundIdentifiers.contains(shortcut.identifier))
                continue;
            answered.append({shortcut.identifier,
                             {{QStringLiteral("description"), shortcut.properties.value("description")},
                              {QStringLiteral("trigger_description"),
                               QStringLiteral("Press ") + shortcut.properties.value("preferred_trigger").toString()}}});
        }
        return answered;
    }

    Behaviour m_behaviour;
    QList<FakePortalShortcut> m_bound;
    int m_bindCalls = 0;
    QString m_shortcutsSession;
    int m_shortcutsSessionsMade = 0;
    QStringList m_closedSessions;
    QList<QVariantMap> m_selectedDevices;
    QList<Key> m_keys;
    QStringList m_registeredApplications;
};

} // namespace zinnor

Q_DECLARE_METATYPE(zinnor::FakePortalShortcut)
