// The system bus as Zinnor's system services reach it: $DBUS_SYSTEM_BUS_ADDRESS
// when set (tests put a private bus there, and a process may read it after
// the variable changed), else Qt's system bus.
#pragma once

#include <QDBusConnection>

namespace zinnor {

QDBusConnection QVSystemBus();

} // namespace zinnor
