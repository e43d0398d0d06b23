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

#include <algorithm>

namespace zinnor {

namespace {

// One shortcut on the bus: its identifier and its properties, "(sa{sv})".
struct PortalShortcut
{
    QString identifier;
    QVariantMap properties;
};

} // namespace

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
const QString kSessionToken = QStringLiteral("zinnor_shortcuts");
// Compositors' tokens are a few dozen characters.
constexpr qsizetype kMaximumActivationTokenLength = 1024;

// The set as the portal takes it.
QList<PortalShortcut> portalList(const QList<QVPortalGlobalShortcuts::Shortcut> &shortcuts)
{
    QList<PortalShortcut> list;
    for (const QVPortalGlobalShortcuts::Shortcut &shortcut : shortcuts) {
        QVariantMap properties{{QStringLiteral("description"), shortcut.description}};
        if (!shortcut.preferredTrigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), shortcut.preferredTrigger);
        list.append({shortcut.identifier, properties});
    }
    return list;
}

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
    m_bindsWithSession = false;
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
    m_bindsWithSession = false;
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
    // The same token in every run: desktops that keep the shortcuts by
    // session rather than by application find the user's triggers again.
    const QString token = kSessionToken;
    const QString expected = m_portal.sessionPath(token);
    const quint64 generation = m_generation;
    QVariantMap options{{QStringLiteral("session_handle_token"), token}};
    // Desktops made before the portal had BindShortcuts bind the set given
    // here, and answer BindShortcuts only by opening their shortcut settings.
    std::optional<QList<Shortcut>> offered = m_pending;
    if (offered)
        options.insert(QStringLiteral("shortcuts"), QVariant::fromValue(portalList(*offered)));
    m_portal.request(
        interfaceName, QStringLiteral("CreateSession"), {options},
        [this, self = QPointer(this), generation, expected, offered](uint response, const QVariantMap &results) {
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
            // A desktop that bound the offered set with the session answers
            // with every shortcut of it: that set needs no BindShortcuts, and
            // another set takes a new session.
            const QHash<QString, QString> triggers = triggersOf(results.value(QStringLiteral("shortcuts")));
            if (offered && !offered->isEmpty()
                && std::ranges::all_of(*offered, [&](const Shortcut &shortcut) {
                       return triggers.contains(shortcut.identifier);
                   })) {
                m_bindsWithSession = true;
                m_bound = offered;
                m_boundResponse = QVDesktopPortal::success;
                m_boundTriggers = triggers;
                m_boundReason.clear();
            }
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
    if (m_sendScheduled)
        return;
    m_sendScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_sendScheduled = false;
        // The session, when it is still to be made, is offered the whole set.
        start();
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
    if (m_bindsWithSession) {
        // Such a desktop's BindShortcuts would only open its settings; it
        // takes the new set when it makes a session, in place of the old one.
        QDBusMessage close = QDBusMessage::createMethodCall(QVDesktopPortal::service, m_sessionHandle,
                                                            QStringLiteral("org.freedesktop.portal.Session"),
                                                            QStringLiteral("Close"));
        m_portal.bus().send(close);
        m_state = SessionState::none;
        m_sessionHandle.clear();
        m_bound.reset();
        m_bindsWithSession = false;
        ++m_generation;
        m_pending = requested;
        start();
        return;
    }

    const QList<PortalShortcut> list = portalList(requested);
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
    const std::optional<QString> identifier = shortcutOfSignal(message);
    if (!identifier)
        return;
    // Newer portals hand over an activation token with the use, with which
    // the compositor gives the window that the hot key shows the keyboard
    // focus; Qt's Wayland platform takes it from the environment when that
    // window asks to be activated. Only a short token of printable ASCII.
    const QVariantList arguments = message.arguments();
    const QVariantMap options = arguments.size() > 3 ? qdbus_cast<QVariantMap>(arguments[3]) : QVariantMap();
    const QByteArray token = options.value(QStringLiteral("activation_token")).toString().toUtf8();
    if (!token.isEmpty() && token.size() <= kMaximumActivationTokenLength
        && std::ranges::all_of(token, [](char c) { return c > ' ' && c < 0x7f; }))
        qputenv("XDG_ACTIVATION_TOKEN", token);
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

} // namespace zinnor

Q_DECLARE_METATYPE(zinnor::PortalShortcut)

#include "moc_QVPortalGlobalShortcuts.cpp"
