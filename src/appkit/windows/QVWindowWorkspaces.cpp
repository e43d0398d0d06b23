#include "QVWindowWorkspaces.h"

#include "QVX11ApplicationConnection.h"
#include "QVXcbConnection.h"

#include <QWidget>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

// _NET_WM_DESKTOP's value for "every workspace".
constexpr quint32 AllWorkspaces = 0xFFFFFFFF;
// The source indication of a request from a normal application.
constexpr quint32 ApplicationSource = 1;

} // namespace

void QVSetWindowOnAllWorkspaces(QWidget *window)
{
    xcb_connection_t *connection = QVX11ApplicationConnection();
    if (!window || !window->isWindow() || !connection)
        return;
    const xcb_atom_t desktop = QVXcbAtom(connection, "_NET_WM_DESKTOP", false);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (desktop == XCB_ATOM_NONE || !screen)
        return;
    const auto id = xcb_window_t(window->winId());
    // Read when the window is mapped next.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &AllWorkspaces);
    // A window the window manager manages already moves on request only.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = desktop;
    message.data.data32[0] = AllWorkspaces;
    message.data.data32[1] = ApplicationSource;
    xcb_send_event(connection, false, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

} // namespace zinnor
