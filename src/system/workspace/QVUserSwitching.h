// Switching to another user's session without logging out, through the
// display manager on the system bus: a display manager that offers the
// freedesktop seat interface at the seat of this session ($XDG_SEAT_PATH:
// "SwitchToUser" with the user's name, "SwitchToGreeter" for the login
// screen), else GNOME's display manager, whose local display factory opens a
// new login screen ("CreateTransientDisplay") on which the user picks the
// account. Neither on the bus: switching is not available, and the user
// account items open the home folder instead.
//
// The bus is $DBUS_SYSTEM_BUS_ADDRESS when set (tests put a private bus
// there), else the system bus. Requests are sent without waiting for the
// answer: the display manager takes the screen away at once.
//
// Main thread.
#pragma once

#include <QString>

namespace zinnor {

namespace QVUserSwitching {

enum class Method { none, seat, transientDisplay };

// Which way switching goes here; asks the bus each time, as display
// managers come and go with the session.
Method availableMethod();
inline bool isAvailable()
{
    return availableMethod() != Method::none;
}

// Asks for the user's session (or the login screen to start it); false when
// switching is not available.
bool switchToUser(const QString &userName);
// Asks for the login screen; false when switching is not available.
bool switchToGreeter();

} // namespace QVUserSwitching

} // namespace zinnor
