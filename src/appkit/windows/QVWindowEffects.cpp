/*
 * Turns blur on or off by writing or deleting one property on the window over Qt's own X
 * connection, once the root window's list of supported atoms is seen to name it. The shadow goes
 * through a Qt window flag instead and needs no X11. Each setter keeps its own static flag, so the
 * two log lines are counted separately.
 */
#include "QVWindowEffects.h"

#include "QVAppKitLogging.h"
#include "QVX11ApplicationConnection.h"
#include "QVXcbConnection.h"

#include <QWidget>
#include <algorithm>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

constexpr char blurBehindName[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";

bool supportedByWindowManager(xcb_connection_t *connection, xcb_atom_t wanted)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t supported = QVXcbAtom(connection, "_NET_SUPPORTED", true);
    if (!screen || supported == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE)
        return false;
    // The length is in 32-bit units, so this reads at most 65536 atoms.
    const auto reply = QVXcbTakeReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, screen->root, supported, XCB_ATOM_ATOM, 0, 1 << 16), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes and an atom takes four: 240 bytes are 60 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

void reportOnce(bool &reported, const char *line)
{
    if (reported)
        return;
    reported = true;
    qCWarning(lcAppKit).noquote() << QLatin1String(line);
}

} // namespace

bool backgroundBlurIsAvailable()
{
    xcb_connection_t *connection = QVX11ApplicationConnection();
    return connection && supportedByWindowManager(connection, QVXcbAtom(connection, blurBehindName, true));
}

bool setPrivateWindowBackgroundBlurRadius(QWidget *window, int radius)
{
    static bool reported = false;
    xcb_connection_t *connection = QVX11ApplicationConnection();
    // The connection may still be null here; backgroundBlurIsAvailable() answers false for that
    // too, so the requests below have one. A null window logs the same line.
    if (!window || !backgroundBlurIsAvailable()) {
        reportOnce(reported, "extended background blur API not available");
        return false;
    }
    // winId() creates the native window if the widget has none yet.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t property = QVXcbAtom(connection, blurBehindName, false);
    if (radius > 0) {
        // An empty region: the whole window.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_CARDINAL, 32, 0, nullptr);
    } else {
        xcb_delete_property(connection, id, property);
    }
    // xcb only queues requests; without the flush the change could wait for later traffic.
    xcb_flush(connection);
    return true;
}

void setPrivateWindowShadowStyle(QWidget *window, long long style)
{
    static bool reported = false;
    if (!window)
        return;
    const bool noShadow = style == 0;
    if (window->windowFlags().testFlag(Qt::NoDropShadowWindowHint) != noShadow) {
        // Must be read before the flag changes, since setting window flags hides the window.
        const bool visible = window->isVisible();
        window->setWindowFlag(Qt::NoDropShadowWindowHint, noShadow);
        if (visible)
            window->show();
    }
    // Logged for any style but 0, even when the flag was just cleared and the usual shadow is
    // back.
    if (!noShadow)
        reportOnce(reported, "extended shadow API not available");
}

} // namespace zinnor
