#include "QVPortalGlobalShortcuts.h"

#include "QVDesktopPortal.h"
#include "QVSystemLogging.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QPointer>
#include <QTimer>

namespace {

// One shortcut on the bus: its identifier and its properties, "(sa{sv})".
struct PortalShortcut
{
    QString identifier;
    QVariantMap properties;
};

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.identifier << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.identifier >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    Q_UNUSED(registered)
}

// Identifier → trigger description of a list of shortcuts as the portal
// sends it; empty for anything else.
QHash<QString, QString> triggersOf(const QVariant &value)
{
    QHash<QString, QString> triggers;
    if (value.typeId() != qMetaTypeId<QDBusArgument>()
        || value.value<QDBusArgument>().currentSignature() != QLatin1String("a(sa{sv})"))
        return triggers;
    const QList<PortalShortcut> shortcuts = qdbus_cast<QList<PortalShortcut>>(value);
    for (const PortalShortcut &shortcut : shortcuts)
        triggers.insert(shortcut.identifier,
                        shortcut.properties.value(QStringLiteral("trigger_description")).toString());
    return triggers;
}

QString reasonOf(uint response, const QVariantMap &results)
{
    switch (response) {
    case QVDesktopPortal::success:
        return QString();
    case QVDesktopPortal::cancelled:
        return QStringLiteral("the user cancelled the binding");
    case QVDesktopPortal::failed:
        return results.value(QStringLiteral("error")).toString();
    default:
        return QStringLiteral("the desktop ended the binding");
    }
}

const QString kSignalPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

QVPortalGlobalShortcuts::QVPortalGlobalShortcuts(QVDesktopPortal &portal, QObject *parent)
    : QObject(parent)
    , m_portal(portal)
{
    registerTypes();
    connect(&m_portal, &QVDesktopPortal::busChanged, this, &QVPortalGlobalShortcuts::reset);
    connect(&m_portal, &QVDesktopPortal::portalLost, this, &QVPortalGlobalShortcuts::portalLost);
    connect(&m_portal, &QVDesktopPortal::portalAppeared, this, &QVPortalGlobalShortcuts::portalAppeared);
}

void QVPortalGlobalShortcuts::portalLost()
{
    if (m_state == SessionState::none && !m_pending)
        return;
    m_state = SessionState::none;
    m_sessionHandle.clear();
    m_binding = false;
    m_bound.reset();
    m_pending.reset();
    m_waitingForPortal = true;
    ++m_generation;
    emit sessionLost();
}

void QVPortalGlobalShortcuts::portalAppeared()
{
    if (!m_waitingForPortal)
        return;
    m_waitingForPortal = false;
    if (m_pending)
        start();
}

void QVPortalGlobalShortcuts::reset()
{
    // The old bus's connection went with it; the session is gone too.
    m_connected = false;
    m_state = SessionState::none;
    m_sessionHandle.clear();
    m_binding = false;
    m_bound.reset();
    m_waitingForPortal = false;
    ++m_generation;
}

bool QVPortalGlobalShortcuts::isAvailable()
{
    return m_portal.offersInterface(interfaceName);
}

void QVPortalGlobalShortcuts::start()
{
    if (m_state != SessionState::none || !isAvailable())
        return;
    if (m_waitingForPortal && m_portal.portalOwner().isEmpty())
        return; // portalAppeared() starts it
    QDBusConnection bus = m_portal.bus();
    if (!m_connected) {
        // Every sender's signals arrive; the slots keep the portal's own.
        for (const auto &[name, slot] : {std::pair{"Activated", SLOT(activatedSignal(QDBusMessage))},
                                         std::pair{"Deactivated", SLOT(deactivatedSignal(QDBusMessage))},
                                         std::pair{"ShortcutsChanged", SLOT(shortcutsChangedSignal(QDBusMessage))}})
            bus.connect(QString(), kSignalPath, interfaceName, QString::fromLatin1(name), this, slot);
        m_connected = true;
    }
    m_state = SessionState::creating;
    const QString token = QVDesktopPortal::newToken();
    const QString expected = m_portal.sessionPath(token);
    const quint64 generation = m_generation;
    m_portal.request(
        interfaceName, QStringLiteral("CreateSession"), {QVariantMap{{QStringLiteral("session_handle_token"), token}}},
        [this, self = QPointer(this), generation, expected](uint response, const QVariantMap &results) {
            if (!self || generation != m_generation)
                return;
            if (response != QVDesktopPortal::success) {
                m_state = SessionState::failed;
                const QString reason = reasonOf(response, results);
                qCWarning(lcSystem, "The desktop portal made no global shortcuts session: %s", qUtf8Printable(reason));
                if (m_pending) {
                    const QList<Shortcut> requested = *std::exchange(m_pending, std::nullopt);
                    emit shortcutsBound(requested, response, {}, reason);
                }
                return;
            }
            const QString handle = results.value(QStringLiteral("session_handle")).toString();
            m_sessionHandle = handle.isEmpty() ? expected : handle;
            m_state = SessionState::created;
            qCDebug(lcSystem, "Global shortcuts session %s", qUtf8Printable(m_sessionHandle));
            sendPending();
        });
}

void QVPortalGlobalShortcuts::bindShortcuts(const QList<Shortcut> &shortcuts)
{
    m_pending = shortcuts;
    if (m_state == SessionState::failed) {
        const QList<Shortcut> requested = *std::exchange(m_pending, std::nullopt);
        QTimer::singleShot(0, this, [this, requested] {
            emit shortcutsBound(requested, QVDesktopPortal::failed, {},
                                QStringLiteral("the desktop portal made no global shortcuts session"));
        });
        return;
    }
    start();
    if (m_sendScheduled)
        return;
    m_sendScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_sendScheduled = false;
        sendPending();
    });
}

void QVPortalGlobalShortcuts::sendPending()
{
    if (m_state != SessionState::created || m_binding || !m_pending || m_sendScheduled)
        return;
    const QList<Shortcut> requested = *std::exchange(m_pending, std::nullopt);
    if (m_bound && *m_bound == requested) {
        emit shortcutsBound(requested, m_boundResponse, m_boundTriggers, m_boundReason);
        return;
    }

    QList<PortalShortcut> list;
    for (const Shortcut &shortcut : requested) {
        QVariantMap properties{{QStringLiteral("description"), shortcut.description}};
        if (!shortcut.preferredTrigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), shortcut.preferredTrigger);
        list.append({shortcut.identifier, properties});
    }
    m_binding = true;
    const quint64 generation = m_generation;
    m_portal.request(
        interfaceName, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), QVariant::fromValue(list), QString(), QVariantMap()},
        [this, self = QPointer(this), generation, requested](uint response, const QVariantMap &results) {
            if (!self || generation != m_generation)
                return;
            m_binding = false;
            const QHash<QString, QString> triggers = response == QVDesktopPortal::success
                ? triggersOf(results.value(QStringLiteral("shortcuts")))
                : QHash<QString, QString>();
            const QString reason = reasonOf(response, results);
            // A refusal is not remembered: the same set may be asked for again.
            if (response == QVDesktopPortal::success) {
                m_bound = requested;
                m_boundResponse = response;
                m_boundTriggers = triggers;
                m_boundReason = reason;
            } else {
                m_bound.reset();
            }
            emit shortcutsBound(requested, response, triggers, reason);
            sendPending();
        });
}

std::optional<QString> QVPortalGlobalShortcuts::shortcutOfSignal(const QDBusMessage &message) const
{
    const QVariantList arguments = message.arguments();
    if (!m_portal.isFromPortal(message) || m_sessionHandle.isEmpty() || arguments.size() < 2
        || arguments[0].value<QDBusObjectPath>().path() != m_sessionHandle
        || arguments[1].typeId() != QMetaType::QString) {
        qCDebug(lcSystem, "Ignored a global shortcuts signal of %s", qUtf8Printable(message.service()));
        return std::nullopt;
    }
    return arguments[1].toString();
}

void QVPortalGlobalShortcuts::activatedSignal(const QDBusMessage &message)
{
    if (const std::optional<QString> identifier = shortcutOfSignal(message))
        emit activated(*identifier);
}

void QVPortalGlobalShortcuts::deactivatedSignal(const QDBusMessage &message)
{
    if (const std::optional<QString> identifier = shortcutOfSignal(message))
        emit deactivated(*identifier);
}

void QVPortalGlobalShortcuts::shortcutsChangedSignal(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (!m_portal.isFromPortal(message) || m_sessionHandle.isEmpty() || arguments.size() != 2
        || arguments[0].value<QDBusObjectPath>().path() != m_sessionHandle) {
        qCDebug(lcSystem, "Ignored a ShortcutsChanged signal of %s", qUtf8Printable(message.service()));
        return;
    }
    const QHash<QString, QString> triggers = triggersOf(arguments[1]);
    if (m_bound) {
        for (auto it = triggers.cbegin(); it != triggers.cend(); ++it)
            m_boundTriggers.insert(it.key(), it.value());
    }
    emit triggersChanged(triggers);
}
