// A stand-in for an X11 window manager on the virtual display, played by the
// test itself: it publishes the EWMH root properties a window manager sets
// (_NET_SUPPORTING_WM_CHECK, _NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW),
// makes client windows owned (_NET_WM_PID) by any process, and receives the
// requests a window manager would get. While it lives, windows that other
// programs map wait for it (it holds the root's substructure redirection):
// start such programs before making it. It needs a display of its own, not
// the one a test program's tests share (see X11TestDisplay.h).
#pragma once

#include "X11TestDisplay.h"

#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/types.h>
#include <xcb/xcb.h>

namespace zinnor {

class FakeWindowManager
{
public:
    FakeWindowManager()
    {
        // It would manage the windows of the other tests, and the root
        // properties it leaves would mislead them: a test that makes it
        // there fails here, before it has touched the display.
        if (X11TestDisplay::isShared())
            throw std::logic_error("a window manager needs a display of its own: name the test among its program's "
                                   "X11_OWN_SERVER tests (CMakeLists.txt)");
        m_connection = xcb_connect(nullptr, nullptr);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        // Requests to managed windows are sent to the root for the manager.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_change_window_attributes(m_connection, root(), XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~FakeWindowManager() { xcb_disconnect(m_connection); }

    xcb_window_t root() const { return m_screen->root; }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_window_t createWindow()
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, 0, window, root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          m_screen->root_visual, 0, nullptr);
        return window;
    }

    // Says that a window manager runs.
    void announce()
    {
        m_check = createWindow();
        setWindows(root(), "_NET_SUPPORTING_WM_CHECK", {m_check});
        setWindows(m_check, "_NET_SUPPORTING_WM_CHECK", {m_check});
        sync();
    }
    void quit()
    {
        xcb_destroy_window(m_connection, m_check);
        sync();
    }

    xcb_window_t addClient(pid_t pid, bool hidden = false)
    {
        const xcb_window_t window = createWindow();
        const uint32_t value = uint32_t(pid);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &value);
        if (hidden) {
            const xcb_atom_t state = atom("_NET_WM_STATE_HIDDEN");
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                                1, &state);
        }
        m_clients.append(window);
        setWindows(root(), "_NET_CLIENT_LIST_STACKING", m_clients); // the newest on top
        sync();
        return window;
    }

    // The client's window is no longer managed (its program closed it).
    void removeClient(xcb_window_t window)
    {
        m_clients.removeOne(window);
        setWindows(root(), "_NET_CLIENT_LIST_STACKING", m_clients);
        sync();
    }
    // Brings the client's window to the top: the windows stay the same.
    void raise(xcb_window_t window)
    {
        m_clients.removeOne(window);
        m_clients.append(window);
        setWindows(root(), "_NET_CLIENT_LIST_STACKING", m_clients);
        sync();
    }

    void activate(xcb_window_t window)
    {
        setWindows(root(), "_NET_ACTIVE_WINDOW", {window});
        sync();
    }

    // The client messages received, as "<type> <window index> <first datum>",
    // once at least count of them have come.
    QStringList messages(int count)
    {
        QDeadlineTimer deadline(5000);
        while (m_messages.size() < count && !deadline.hasExpired()) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                QThread::msleep(5);
                continue;
            }
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                xcb_get_atom_name_reply_t *name
                    = xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, message->type), nullptr);
                m_messages.append(
                    QStringLiteral("%1 %2 %3")
                        .arg(QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name)))
                        .arg(m_clients.indexOf(message->window))
                        .arg(message->data.data32[0]));
                std::free(name);
            }
            std::free(event);
        }
        return m_messages;
    }

private:
    void setWindows(xcb_window_t window, const char *property, const QList<xcb_window_t> &values)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_WINDOW, 32,
                            uint32_t(values.size()), values.constData());
    }
    // Once a round trip has come back, the server has carried out every
    // earlier request of this connection.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection;
    xcb_screen_t *m_screen;
    xcb_window_t m_check = 0;
    QList<xcb_window_t> m_clients;
    QStringList m_messages;
};

} // namespace zinnor
