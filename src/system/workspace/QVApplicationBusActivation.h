// Starting an application through the session bus, as the freedesktop rules
// ask for an installed desktop entry with "DBusActivatable=true": the entry's
// desktop file id without ".desktop" is a bus name ("org.example.Editor"),
// whose object path is the name with "." turned into "/" and "-" into "_"
// ("/org/example/Editor"). The bus starts the service on the first call to
// its org.freedesktop.Application interface: Activate to start or bring the
// application forward, Open with the URIs of the files and URLs to open.
// Each call carries the platform data the launch can give: the startup
// identifier, under "desktop-startup-id" and "activation-token", by which
// the new window may take the focus that the user's key press gave.
//
// QVApplicationLauncher sends its launches of such entries here.
//
// Main thread.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace zinnor {

namespace QVApplicationBusActivation {

// The bus name of a desktop file id ("org.example.Editor.desktop" gives
// "org.example.Editor"); empty when the id names no valid bus name (one
// element only, an element that starts with a digit, other characters than
// letters, digits, "_" and "-", longer than 255 characters).
QString busNameForDesktopFileId(const QString &desktopFileId);
// The object path of the application under the bus name.
QString objectPathForBusName(const QString &busName);

// Whether the bus has the name now or can start its service.
bool isOffered(const QString &busName);
// Whether busName is owned on connection now, or the bus can start it.
bool isOfferedOn(const QDBusConnection &connection, const QString &busName);

// Sends Activate (no URLs) or Open (the URLs) to the application under the
// bus name; the answer is awaited without blocking. When the call fails,
// failed receives the bus's message on the main thread.
void activate(const QString &busName, const QList<QUrl> &urls,
              std::function<void(const QString &message)> failed = nullptr);

// The platform data of a launch now: the startup identifier when one can be
// made (on X11, from the time of the last input to the window that has the
// keyboard), else nothing. launchee names the launched application in it.
QVariantMap platformData(const QString &launchee);

// A startup identifier for the launch of launchee in answer to input at the
// X server time userTime (not 0): unique within the process, with the
// "_TIME<userTime>" ending that toolkits read the time from.
QString startupIdentifier(const QString &launchee, quint32 userTime);

// Points the calls at another bus than the session bus (tests); nothing
// returns to the session bus.
void setBusForTesting(std::optional<QDBusConnection> connection);

} // namespace QVApplicationBusActivation

} // namespace zinnor
