// What every client of its own X11 connection does first: connect to the
// display named by DISPLAY, find the screen's root window, and intern the
// atoms it reads. The window-manager queries and the desktop-panel reader
// open such connections, apart from Qt's.
#pragma once

#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace zinnor {

// An xcb reply, freed with free() as xcb asks.
template<typename T> using QVXcbReply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T> QVXcbReply<T> QVXcbTakeReply(T *value)
{
    return QVXcbReply<T>(value, &std::free);
}

// A new connection to the DISPLAY's display with its screen number, or null
// when DISPLAY is unset or the display cannot be reached.
inline xcb_connection_t *QVXcbConnectToDisplay(int *screenNumber)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    xcb_connection_t *connection = xcb_connect(nullptr, screenNumber);
    if (connection && xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return connection;
}

// The root window of a screen, or XCB_WINDOW_NONE when there is no such screen.
inline xcb_window_t QVXcbRootWindow(xcb_connection_t *connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Interns every named atom in one round trip; an atom the server does not
// answer stays as it was (XCB_ATOM_NONE).
inline void QVXcbInternAtoms(xcb_connection_t *connection,
                             std::initializer_list<std::pair<xcb_atom_t *, const char *>> names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto &[atom, name] : names)
        cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name));
    size_t i = 0;
    for (const auto &[atom, name] : names) {
        if (auto answer = QVXcbTakeReply(xcb_intern_atom_reply(connection, cookies[i++], nullptr)))
            *atom = answer->atom;
    }
}

// The atom of one name; with onlyIfExists, XCB_ATOM_NONE when no client has
// interned the name yet (nothing then can carry it). XCB_ATOM_NONE as well
// when the server does not answer.
inline xcb_atom_t QVXcbAtom(xcb_connection_t *connection, const char *name, bool onlyIfExists)
{
    const auto answer = QVXcbTakeReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, onlyIfExists, uint16_t(strlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first 32-bit value of a window's property of the type (a window, a
// cardinal), or the fallback when the property is missing or of another form.
inline uint32_t QVXcbFirstPropertyValue(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                        xcb_atom_t type, uint32_t fallback = 0)
{
    auto answer = QVXcbTakeReply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr));
    if (!answer || answer->format != 32 || xcb_get_property_value_length(answer.get()) < 4)
        return fallback;
    return *static_cast<const uint32_t *>(xcb_get_property_value(answer.get()));
}

} // namespace zinnor
