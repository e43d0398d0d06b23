/*
 * Asks the display manager over D-Bus to show another user's session or the login screen. Both
 * switching functions first call availableMethod, which looks at the seat path and at which
 * services are on the bus, and then send the one request that fits. Nothing is remembered between
 * calls. A true result means that the message was queued, not that the screen has switched.
 */
#include "QVUserSwitching.h"

#include "QVSystemLogging.h"
#include "QVSystemBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace zinnor {

namespace {

const QString SeatService = QStringLiteral("org.freedesktop.DisplayManager");
const QString SeatInterface = QStringLiteral("org.freedesktop.DisplayManager.Seat");
const QString FactoryService = QStringLiteral("org.gnome.DisplayManager");
const QString FactoryPath = QStringLiteral("/org/gnome/DisplayManager/LocalDisplayFactory");
const QString FactoryInterface = QStringLiteral("org.gnome.DisplayManager.LocalDisplayFactory");

bool hasOwner(const QDBusConnection &bus, const QString &service)
{
    // interface() is null on a connection that is not open, so both are checked before it is used.
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(service);
    return reply.isValid() && reply.value();
}

QString seatPath()
{
    // D-Bus object paths begin with a slash; any other value counts as no seat, which makes
    // availableMethod try the factory instead.
    const QString path = qEnvironmentVariable("XDG_SEAT_PATH");
    return path.startsWith(u'/') ? path : QString();
}

bool send(const QString &service, const QString &path, const QString &interface, const QString &method,
          const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    if (!QVSystemBus().send(message)) {
        qCWarning(lcSystem).noquote() << "Could not ask the display manager to switch users:" << method;
        return false;
    }
    return true;
}

} // namespace

namespace QVUserSwitching {

Method availableMethod()
{
    const QDBusConnection bus = QVSystemBus();
    // The seat comes first because it can be told which user to switch to.
    if (!seatPath().isEmpty() && hasOwner(bus, SeatService))
        return Method::seat;
    if (hasOwner(bus, FactoryService))
        return Method::transientDisplay;
    return Method::none;
}

bool switchToUser(const QString &userName)
{
    switch (availableMethod()) {
    case Method::seat:
        // The seat's method takes two strings, so both are passed even though only the user is
        // chosen here.
        return send(SeatService, seatPath(), SeatInterface, QStringLiteral("SwitchToUser"),
                    {userName, QString(QStringLiteral(""))});
    case Method::transientDisplay:
        return send(FactoryService, FactoryPath, FactoryInterface, QStringLiteral("CreateTransientDisplay"));
    case Method::none:
        break;
    }
    return false;
}

bool switchToGreeter()
{
    switch (availableMethod()) {
    case Method::seat:
        return send(SeatService, seatPath(), SeatInterface, QStringLiteral("SwitchToGreeter"));
    case Method::transientDisplay:
        return send(FactoryService, FactoryPath, FactoryInterface, QStringLiteral("CreateTransientDisplay"));
    case Method::none:
        break;
    }
    return false;
}

} // namespace QVUserSwitching

} // namespace zinnor
