// A window manager on the virtual display, for the tests that must see a
// window as it behaves on a desktop: openbox, started by the test. It counts
// as ready when it has announced itself on the root window the EWMH way
// (_NET_SUPPORTING_WM_CHECK naming a window that names itself) and has then
// mapped a probe window: it announces itself before it reads its
// configuration, and a window shown and hidden before it reads events would
// be refused. Both are waited for as X events. The object stops it.
//
// Header only: the test programs that use it build it with their own sources.
#pragma once

#include "X11TestDisplay.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace zinnor {

class X11TestWindowManager
{
public:
    X11TestWindowManager() = default;
    X11TestWindowManager(const X11TestWindowManager &) = delete;
    X11TestWindowManager &operator=(const X11TestWindowManager &) = delete;
    ~X11TestWindowManager() { stop(); }

    // Starts openbox on the display named by DISPLAY and waits until it is
    // ready; false, with the reason, when it did not come or the display is
    // one that other tests use too: it would manage their windows.
    bool start(QString *reason, int timeoutMs = 20000)
    {
        if (X11TestDisplay::isShared()) {
            *reason = QStringLiteral("a window manager needs a display of its own: name the test among its "
                                     "program's X11_OWN_SERVER tests (CMakeLists.txt)");
            return false;
        }
        const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                      &xcb_disconnect);
        xcb_connection_t *c = connection.get();
        if (xcb_connection_has_error(c)) {
            *reason = QStringLiteral("cannot connect to the display");
            return false;
        }
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t root = screen->root;
        const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
        // Told of every change of the root window's properties from here on,
        // so the announcement cannot slip between a look and the wait.
        const uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
        xcb_flush(c);

        // Its configuration and theme come from the system's folders, which
        // the tests' environment hides from the programs under test.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_process.waitForStarted(10000)) {
            *reason = QStringLiteral("openbox did not start: ") + m_process.errorString();
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);

        if (!waitForEvents(c, deadline, [&](const xcb_generic_event_t *) { return isAnnounced(c, root, check); })) {
            *reason = QStringLiteral("openbox did not announce itself: ") + output();
            stop();
            return false;
        }

        // The probe is mapped only by the window manager, from its event loop.
        // Events that come while openbox starts may wait in its queue until
        // more arrive: a property of the root window, changed while the
        // probe is not yet mapped, sends it more.
        const xcb_window_t probe = xcb_generate_id(c);
        const uint32_t probeMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_EVENT_MASK, &probeMask);
        xcb_map_window(c, probe);
        xcb_flush(c);
        const xcb_atom_t nudge = atom(c, "_ZINNOR_TEST_WINDOW_MANAGER_PROBE");
        uint32_t nudges = 0;
        const bool mapped = waitForEvents(c, deadline, [&](const xcb_generic_event_t *event) {
            if (event && (event->response_type & 0x7f) == XCB_MAP_NOTIFY
                && reinterpret_cast<const xcb_map_notify_event_t *>(event)->window == probe)
                return true;
            if (!event) {
                ++nudges;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, nudge, XCB_ATOM_CARDINAL, 32, 1, &nudges);
                xcb_flush(c);
            }
            return false;
        });
        xcb_delete_property(c, root, nudge);
        xcb_destroy_window(c, probe);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        if (!mapped) {
            *reason = QStringLiteral("openbox did not map a window: ") + output();
            stop();
            return false;
        }
        return true;
    }

    // Stops openbox and takes from the root window the EWMH properties it
    // leaves there (the active window among them), so that the display is
    // bare again for the tests that follow.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                      &xcb_disconnect);
        xcb_connection_t *c = connection.get();
        if (xcb_connection_has_error(c))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_list_properties_reply_t *list = xcb_list_properties_reply(c, xcb_list_properties(c, root), nullptr);
        if (!list)
            return;
        const xcb_atom_t *atoms = xcb_list_properties_atoms(list);
        for (int i = 0; i < xcb_list_properties_atoms_length(list); ++i) {
            xcb_get_atom_name_reply_t *name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
            if (name
                && QByteArray(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name)).startsWith("_NET_"))
                xcb_delete_property(c, root, atoms[i]);
            std::free(name);
        }
        std::free(list);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

private:
    // Waits until the test holds: it is asked with each event, and with
    // none (null) at first and whenever a quarter of a second passed without
    // one; false when the deadline passed or openbox ended first.
    bool waitForEvents(xcb_connection_t *c, std::chrono::steady_clock::time_point deadline,
                       const std::function<bool(const xcb_generic_event_t *)> &test)
    {
        for (bool idle = true;;) {
            if (idle && test(nullptr))
                return true;
            while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
                const bool done = test(event);
                std::free(event);
                if (done)
                    return true;
            }
            m_process.waitForFinished(0);
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_process.state() != QProcess::Running || xcb_connection_has_error(c))
                return false;
            // The next event, or a look at openbox now and then.
            pollfd waiting = {xcb_get_file_descriptor(c), POLLIN, 0};
            idle = poll(&waiting, 1, int(qMin<qint64>(left.count(), 250))) <= 0;
        }
    }

    QString output()
    {
        m_process.waitForReadyRead(0);
        return QString::fromLocal8Bit(m_process.readAll());
    }

    static xcb_atom_t atom(xcb_connection_t *c, const char *name)
    {
        const QByteArray text(name);
        xcb_intern_atom_reply_t *reply
            = xcb_intern_atom_reply(c, xcb_intern_atom(c, false, uint16_t(text.size()), text.constData()), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    // The window named by the window's check property; none when unset.
    static xcb_window_t checkWindow(xcb_connection_t *c, xcb_window_t window, xcb_atom_t check)
    {
        xcb_get_property_reply_t *reply
            = xcb_get_property_reply(c, xcb_get_property(c, false, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t result = XCB_WINDOW_NONE;
        if (reply && xcb_get_property_value_length(reply) >= int(sizeof(xcb_window_t)))
            result = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        std::free(reply);
        return result;
    }

    static bool isAnnounced(xcb_connection_t *c, xcb_window_t root, xcb_atom_t check)
    {
        const xcb_window_t supporting = checkWindow(c, root, check);
        return supporting != XCB_WINDOW_NONE && checkWindow(c, supporting, check) == supporting;
    }

    QProcess m_process;
};

} // namespace zinnor
