#include "QVDesktopPortal.h"

#include "QVSystemLogging.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

namespace zinnor {

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// How long the question whether the portal offers an interface may take: it
// may start the portal first. Asked once per interface; a portal that hangs
// longer counts as absent.
constexpr int kOfferQueryTimeoutMs = 5000;

std::optional<QDBusConnection> &portalTestBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

// The sender part of request and session paths: the unique name without its
// ":" and with "_" for ".".
QString senderPart(const QDBusConnection &bus)
{
    QString name = bus.baseService();
    if (name.startsWith(u':'))
        name.remove(0, 1);
    return name.replace(u'.', u'_');
}

} // namespace

QVDesktopPortal &QVDesktopPortal::shared()
{
    static QVDesktopPortal *portal = [] {
        auto *made = new QVDesktopPortal;
        made->attach(QDBusConnection::sessionBus());
        return made;
    }();
    return *portal;
}

void QVDesktopPortal::setBusForTesting(std::optional<QDBusConnection> bus)
{
    portalTestBus() = std::move(bus);
    QVDesktopPortal &portal = shared();
    portal.attach(portalTestBus() ? *portalTestBus() : QDBusConnection::sessionBus());
    emit portal.busChanged();
}

QVDesktopPortal::QVDesktopPortal(QObject *parent)
    : QObject(parent)
{ }

void QVDesktopPortal::attach(const QDBusConnection &bus)
{
    // Whoever waits for an answer of the old bus gets none: tell them now.
    const QHash<QString, ResponseHandler> pending = std::exchange(m_pending, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        m_bus.disconnect(QString(), it.key(), kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(QDBusMessage)));
        it.value()(failed, {{QStringLiteral("error"), QStringLiteral("the portal's bus went away")}});
    }
    qDeleteAll(findChildren<QDBusServiceWatcher *>());
    m_bus = bus;
    m_offered.clear();
    m_owner.clear();
    m_registered = false;
    if (!m_bus.isConnected() || !m_bus.interface())
        return;
    auto *watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) { setOwner(newOwner); });
    refreshOwner();
}

void QVDesktopPortal::refreshOwner()
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return;
    const QDBusReply<QString> owner = m_bus.interface()->serviceOwner(service);
    setOwner(owner.isValid() ? owner.value() : QString());
}

void QVDesktopPortal::setOwner(const QString &owner)
{
    const QString previous = std::exchange(m_owner, owner);
    if (previous == owner)
        return;
    if (!previous.isEmpty()) {
        qCWarning(lcSystem, "The desktop portal went away");
        // Sessions and requests of the portal that went away end with it;
        // their owners hear of it first, so that they can tell the failed
        // answers below from real ones.
        emit portalLost();
        const QHash<QString, ResponseHandler> pending = std::exchange(m_pending, {});
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
            m_bus.disconnect(QString(), it.key(), kRequestInterface, QStringLiteral("Response"), this,
                             SLOT(response(QDBusMessage)));
            it.value()(failed, {{QStringLiteral("error"), QStringLiteral("the desktop portal went away")}});
        }
        m_registered = false;
    }
    if (!owner.isEmpty())
        emit portalAppeared();
}

bool QVDesktopPortal::offersInterface(const QString &interface)
{
    if (const auto known = m_offered.constFind(interface); known != m_offered.cend())
        return *known;
    bool offered = false;
    if (m_bus.isConnected()) {
        QDBusMessage get = QDBusMessage::createMethodCall(service, path, kPropertiesInterface, QStringLiteral("Get"));
        get.setArguments({interface, QStringLiteral("version")});
        const QDBusMessage reply = m_bus.call(get, QDBus::Block, kOfferQueryTimeoutMs);
        offered = reply.type() == QDBusMessage::ReplyMessage;
        if (!offered)
            qCDebug(lcSystem, "The desktop portal does not offer %s: %s", qUtf8Printable(interface),
                    qUtf8Printable(reply.errorMessage()));
        refreshOwner(); // the call may have started the portal
    }
    m_offered.insert(interface, offered);
    return offered;
}

void QVDesktopPortal::registerApplication()
{
    // The desktop keeps shortcuts and grants by application: an application
    // outside a sandbox names itself, once per connection and before its
    // first portal call. Portals older than this registry answer with an
    // error, which changes nothing.
    if (m_registered)
        return;
    m_registered = true;
    const QString applicationID = QGuiApplication::desktopFileName();
    if (applicationID.isEmpty())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
    call.setArguments({applicationID, QVariantMap()});
    m_bus.send(call);
}

QString QVDesktopPortal::newToken()
{
    static quint64 counter = 0;
    return QStringLiteral("zinnor_%1").arg(++counter);
}

QString QVDesktopPortal::requestPath(const QString &token) const
{
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(senderPart(m_bus), token);
}

QString QVDesktopPortal::sessionPath(const QString &token) const
{
    return QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2").arg(senderPart(m_bus), token);
}

bool QVDesktopPortal::isFromPortal(const QDBusMessage &message) const
{
    return !m_owner.isEmpty() && message.service() == m_owner;
}

void QVDesktopPortal::request(const QString &interface, const QString &method, QVariantList arguments,
                              ResponseHandler handler)
{
    if (!m_bus.isConnected()) {
        handler(failed, {{QStringLiteral("error"), QStringLiteral("no session bus")}});
        return;
    }
    registerApplication();
    const QString token = newToken();
    QVariantMap options = arguments.isEmpty() ? QVariantMap() : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);

    // Listen before calling: the portal may answer before its reply arrives.
    const QString expected = requestPath(token);
    m_pending.insert(expected, std::move(handler));
    m_bus.connect(QString(), expected, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(response(QDBusMessage)));

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const QDBusConnection bus = m_bus;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, expected, bus, method] {
        watcher->deleteLater();
        if (bus.name() != m_bus.name() || !m_pending.contains(expected))
            return; // answered already, or the bus changed
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            qCWarning(lcSystem, "The desktop portal refused %s: %s", qUtf8Printable(method),
                      qUtf8Printable(reply.error().message()));
            finish(expected, failed, {{QStringLiteral("error"), reply.error().message()}});
            return;
        }
        // Portals older than the handle tokens choose the path themselves.
        const QString actual = reply.value().path();
        if (actual != expected) {
            m_pending.insert(actual, m_pending.take(expected));
            m_bus.disconnect(QString(), expected, kRequestInterface, QStringLiteral("Response"), this,
                             SLOT(response(QDBusMessage)));
            m_bus.connect(QString(), actual, kRequestInterface, QStringLiteral("Response"), this,
                          SLOT(response(QDBusMessage)));
        }
    });
}

void QVDesktopPortal::response(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (!isFromPortal(message) || arguments.size() != 2 || !m_pending.contains(message.path())) {
        qCDebug(lcSystem, "Ignored a portal response of %s for %s", qUtf8Printable(message.service()),
                qUtf8Printable(message.path()));
        return;
    }
    finish(message.path(), arguments[0].toUInt(), qdbus_cast<QVariantMap>(arguments[1]));
}

void QVDesktopPortal::finish(const QString &requestPath, uint response, const QVariantMap &results)
{
    const ResponseHandler handler = m_pending.take(requestPath);
    m_bus.disconnect(QString(), requestPath, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(response(QDBusMessage)));
    if (handler)
        handler(response, results);
}

} // namespace zinnor

#include "moc_QVDesktopPortal.cpp"
