/*
 * Takes a snapshot of the top-level windows by asking the X server for a list of ids and then for
 * the details of each, and finds the top-level window around a given one by climbing the tree.
 * Windows may vanish between two requests, so a missing reply leaves a field at its default or
 * ends the climb with 0.
 */
#include "QVX11TopLevels.h"

#include "QVX11ApplicationConnection.h"
#include "QVXcbConnection.h"

#include <xcb/xcb.h>

namespace zinnor {

namespace {

// Takes the first screen of the connection; 0 when there is none.
xcb_window_t rootWindow(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : 0;
}

// Reads a property of 32-bit values, window ids and atoms alike. An absent property has format 0
// and one of another type comes back without data, so both give an empty list.
QList<quint32> windowListProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type)
{
    QList<quint32> values;
    if (property == XCB_ATOM_NONE)
        return values;
    const auto reply = QVXcbTakeReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, property, type, 0, 1 << 16), nullptr));
    if (!reply || reply->format != 32)
        return values;
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

QVX11TopLevel describe(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, xcb_atom_t typeAtom,
                       xcb_atom_t desktopType)
{
    QVX11TopLevel top;
    top.id = window;
    // All three requests go out before the first reply is awaited, which costs about one round
    // trip per window instead of three.
    const auto attributesCookie = xcb_get_window_attributes(connection, window);
    const auto geometryCookie = xcb_get_geometry(connection, window);
    const auto translateCookie = xcb_translate_coordinates(connection, window, root, 0, 0);
    const auto attributes = QVXcbTakeReply(xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
    const auto geometry = QVXcbTakeReply(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    const auto origin = QVXcbTakeReply(xcb_translate_coordinates_reply(connection, translateCookie, nullptr));
    // Viewable means that the window and all its ancestors are mapped. Input-only windows are left
    // out because they show nothing.
    top.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
        && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    // The geometry's own x and y are relative to the parent, which may be a window manager's
    // frame, so the origin is translated: a client at 4,24 in a borderless frame at 100,100 is at
    // 104,124.
    if (geometry && origin)
        top.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    if (desktopType != XCB_ATOM_NONE)
        top.desktop = windowListProperty(connection, window, typeAtom, XCB_ATOM_ATOM).contains(desktopType);
    return top;
}

} // namespace

std::optional<QList<QVX11TopLevel>> QVX11TopLevelWindows()
{
    xcb_connection_t *connection = QVX11ApplicationConnection();
    if (!connection)
        return std::nullopt;
    const xcb_window_t root = rootWindow(connection);
    const xcb_atom_t typeAtom = QVXcbAtom(connection, "_NET_WM_WINDOW_TYPE", true);
    const xcb_atom_t desktopType = QVXcbAtom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP", true);
    QList<quint32> windows = windowListProperty(
        connection, root, QVXcbAtom(connection, "_NET_CLIENT_LIST_STACKING", true), XCB_ATOM_WINDOW);
    // Empty when no window manager keeps the list or it names no window. The tree's children also
    // come bottom to top, so the order holds; unmapped ones are included, with viewable false.
    if (windows.isEmpty()) {
        const auto tree = QVXcbTakeReply(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
                windows.append(children[i]);
        }
    }
    QList<QVX11TopLevel> tops;
    // A window destroyed since the listing stays in the result, not viewable and with an empty
    // rectangle.
    for (const quint32 window : std::as_const(windows))
        tops.append(describe(connection, root, window, typeAtom, desktopType));
    return tops;
}

quint32 QVX11TopLevelAncestor(quint32 window)
{
    xcb_connection_t *connection = QVX11ApplicationConnection();
    if (!connection || window == 0)
        return 0;
    const xcb_window_t root = rootWindow(connection);
    // Window trees are shallow; the bound only guards against a server
    // answering nonsense.
    for (int depth = 0; depth < 64; ++depth) {
        const auto tree = QVXcbTakeReply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree)
            return 0;
        // For a client inside a frame, the first pass finds the frame as parent and climbs; the
        // second finds the root as the frame's parent and returns the frame. The root itself has
        // no parent and is returned as it is.
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return 0;
}

} // namespace zinnor
