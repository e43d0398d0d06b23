// The Wayland desktop session of the test programs that zinnor_add_test gives
// WAYLAND_SESSION: KWin on a virtual output with the desktop portal on a
// message bus of the session's own (tests/support/wayland-test-session).
// Under CTest a fixture starts it for the program's tests, which share it;
// run by hand, the program starts its own on first use. The tests' own
// process stays off it: it starts programs in it (environment()), presses
// keys there through zinnor_wayland_probe, as a user of that desktop would,
// and reads the compositor's list of windows through its scripting.
//
// Tests that need the session call REQUIRE_WAYLAND_SESSION(); they are
// skipped, with the reason, only when the session cannot start, and they fail
// instead when ZINNOR_TEST_WAYLAND=1 says it must.
#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace zinnor {

namespace WaylandTestSession {

// Whether the session runs (started on first use when run by hand).
bool isAvailable();
// Why the session is missing (empty when it is there).
QString unavailableReason();
// Whether the session had to start (ZINNOR_TEST_WAYLAND=1).
bool isRequired();

// The session's message bus and the compositor's socket (an absolute path).
QString busAddress();
QString waylandDisplay();
// The environment of a Qt program in the session, given the environment it
// would have otherwise: on Qt's Wayland platform, on the session's bus, as
// on a Plasma desktop, with no X11 display.
QProcessEnvironment environment(QProcessEnvironment base);

// A window as the compositor shows it.
struct Window
{
    qint64 processId = 0;
    bool active = false; // it holds the keyboard focus
    QString appId;
    QString title;
    QRect geometry; // in the compositor's global coordinates
    int layer = 0;  // the compositor's stacking layer: a higher one is above
};
// The windows the compositor shows (hidden ones are not listed), ordinary
// ones and those in the desktop's layers (panels, launchers) alike, as the
// compositor's own scripting lists them.
QList<Window> windows();
// The windows of one process.
QList<Window> windowsOf(qint64 processId);

// Presses key combinations (xdotool's names: "super+space", "escape") as the
// user's keyboard would; whether the compositor took them.
bool pressKeys(const QStringList &combinations);
// Types lower-case letters and digits, one key each.
bool typeText(const QString &text);
// Clicks the pointer's left button at the point (global coordinates).
bool click(const QPoint &point);
// Drags with the left button held from one point to the other.
bool drag(const QPoint &from, const QPoint &to);

} // namespace WaylandTestSession

#define REQUIRE_WAYLAND_SESSION()                                                                                      \
    do {                                                                                                               \
        if (!WaylandTestSession::isAvailable()) {                                                                      \
            if (WaylandTestSession::isRequired())                                                                      \
                FAIL() << "the Wayland session is required here but did not start: "                                  \
                       << WaylandTestSession::unavailableReason().toStdString();                                      \
            GTEST_SKIP() << "no Wayland session: " << WaylandTestSession::unavailableReason().toStdString();          \
        }                                                                                                              \
    } while (false)

} // namespace zinnor
