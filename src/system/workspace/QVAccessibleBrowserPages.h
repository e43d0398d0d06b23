// The web pages that browser windows show, as the desktop's accessibility
// tree (AT-SPI over D-Bus) tells them: the Current Browser Page action asks
// it for the browsers of the Chromium family, which keep no session file
// another program can read.
//
// The accessibility bus is the one $AT_SPI_BUS_ADDRESS names, else the one
// the session bus's "org.a11y.Bus" gives. Its registry lists the
// applications; each application's children are its windows. A window's page
// is the document its "embeds" relation names, else the first web document
// ("document web" role) found below it, breadth first; its address is the
// document's "DocURL" attribute (Firefox) or "URI" (Chromium), its title the
// document's name. A browser answers only while its accessibility support is
// on (Chromium turns it on when a screen reader or another assistive program
// uses the bus); one that does not answer shows no page here.
//
// Every question is a blocking D-Bus call with a short timeout, and the whole
// search has a deadline, so a hung application costs a moment, not the
// launcher. Zinnor's own windows are passed over: asking them while the main
// thread waits could never be answered. Main thread.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <optional>

namespace zinnor {

struct QVAccessibleBrowserPage
{
    QString urlString;
    QString title;
    qint64 processIdentifier = 0; // of the application, 0 when the bus does not tell
    bool isActiveWindow = false; // the window has the desktop's focus
};

namespace QVAccessibleBrowserPages {

// The limits of one search: the time in all, one call's time, and the
// elements looked at below one window while searching for its document.
inline constexpr int searchDeadlineMilliseconds = 2000;
inline constexpr int callTimeoutMilliseconds = 500;
inline constexpr int maximumElementsPerWindow = 400;

// The page of every window that answers, in the registry's order.
QList<QVAccessibleBrowserPage> pages();

// The session bus asked for the accessibility bus (tests use a private one),
// and the process taken for Zinnor's own (tests serve the tree themselves).
void setSessionBusForTesting(std::optional<QDBusConnection> bus);
void setOwnProcessIdentifierForTesting(std::optional<qint64> processIdentifier);

} // namespace QVAccessibleBrowserPages

} // namespace zinnor
