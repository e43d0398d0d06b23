/*
 * Picks the system bus connection, naming a custom one after its address so each address gets its
 * own.
 */
#include "QVSystemBus.h"

namespace zinnor {

QDBusConnection QVSystemBus()
{
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (address.isEmpty())
        return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(address, QStringLiteral("zinnor-system-bus ") + address);
}

} // namespace zinnor
