/*
 * Finds the panels and full-screen windows of an X11 desktop over an xcb connection of its own.
 * read() asks the root window for the list of windows, sends a batch of requests for all of them,
 * and sorts the replies into top panel bands and full-screen frames. watchRootWindow() selects
 * property changes on the root and lets a socket notifier run drainEvents(), which folds a burst
 * of changes into one rootWindowChanged(). Both paths share the connection, so read() also queues
 * a drain for events that its replies brought along. Any X11 failure shows as a missing reply or
 * an empty result, never as an error to the caller.
 */
#include "QVX11DesktopPanels.h"

#include <QMetaObject>
#include <QSet>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "QVXcbConnection.h"

namespace zinnor {

namespace {

// The longest window and atom lists read: far more windows than a desktop
// shows, and more state atoms than a window carries.
constexpr uint32_t MaximumListLength = 1u << 16;
// Both limits are passed as the length argument of xcb_get_property, which counts 32-bit units and
// not bytes: 64 here means at most 64 atoms, or 256 bytes.
constexpr uint32_t MaximumAtomCount = 64;
// X11 coordinates and sizes are 16-bit signed numbers; larger strut values are corrupt.
constexpr quint32 MaximumCoordinate = 0x7fff;

// The 32-bit values of a property reply (none when it has another format).
template<typename T> QList<T> values(xcb_get_property_reply_t *property)
{
    // A null property gives an empty list, so callers can pass the pointer of a failed reply
    // without a test of their own.
    QList<T> result;
    if (!property || property->format != 32)
        return result;
    // xcb gives the length in bytes and packs 32-bit items in four bytes each, so T must be a
    // 4-byte type: a full partial strut of 48 bytes yields 12 values.
    const int count = xcb_get_property_value_length(property) / 4;
    const auto *data = static_cast<const T *>(xcb_get_property_value(property));
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(data[i]);
    return result;
}

} // namespace

// Defined here so that the header needs no xcb types. The unique_ptr that holds it needs the
// complete type to delete it, which is why the destructor must stay in this file.
struct QVX11DesktopPanels::Atoms
{
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t clientListStacking = XCB_ATOM_NONE;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t workArea = XCB_ATOM_NONE;
    xcb_atom_t currentDesktop = XCB_ATOM_NONE;
    xcb_atom_t windowType = XCB_ATOM_NONE;
    xcb_atom_t windowTypeDock = XCB_ATOM_NONE;
    xcb_atom_t strutPartial = XCB_ATOM_NONE;
    xcb_atom_t strut = XCB_ATOM_NONE;
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t stateFullScreen = XCB_ATOM_NONE;
};

std::unique_ptr<QVX11DesktopPanels> QVX11DesktopPanels::connectToDisplay()
{
    int screenNumber = 0;
    xcb_connection_t *connection = QVXcbConnectToDisplay(&screenNumber);
    if (!connection)
        return nullptr;
    // The constructor is private, so std::make_unique cannot call it. The new object takes over
    // the connection and closes it in its destructor.
    return std::unique_ptr<QVX11DesktopPanels>(new QVX11DesktopPanels(connection, screenNumber));
}

QVX11DesktopPanels::QVX11DesktopPanels(xcb_connection_t *connection, int screenNumber)
    : m_connection(connection)
    , m_atoms(std::make_unique<Atoms>())
{
    // A root of 0 is tolerated: watchRootWindow() and read() test for it and return at once.
    m_root = QVXcbRootWindow(connection, screenNumber);

    QVXcbInternAtoms(connection, {
        {&m_atoms->clientList, "_NET_CLIENT_LIST"},
        {&m_atoms->clientListStacking, "_NET_CLIENT_LIST_STACKING"},
        {&m_atoms->activeWindow, "_NET_ACTIVE_WINDOW"},
        {&m_atoms->workArea, "_NET_WORKAREA"},
        {&m_atoms->currentDesktop, "_NET_CURRENT_DESKTOP"},
        {&m_atoms->windowType, "_NET_WM_WINDOW_TYPE"},
        {&m_atoms->windowTypeDock, "_NET_WM_WINDOW_TYPE_DOCK"},
        {&m_atoms->strutPartial, "_NET_WM_STRUT_PARTIAL"},
        {&m_atoms->strut, "_NET_WM_STRUT"},
        {&m_atoms->state, "_NET_WM_STATE"},
        {&m_atoms->stateFullScreen, "_NET_WM_STATE_FULLSCREEN"},
    });
}

QVX11DesktopPanels::~QVX11DesktopPanels()
{
    // The notifier must go before xcb_disconnect() closes the descriptor it watches. Left to
    // QObject's deletion of children, it would outlive the socket, since that runs after this
    // body.
    delete m_notifier;
    xcb_disconnect(m_connection);
}

// The first call that succeeds makes the notifier, so a second one does nothing.
void QVX11DesktopPanels::watchRootWindow()
{
    if (m_notifier || !m_root)
        return;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // X11 keeps an event mask per client, so this selection on the root leaves those of the window
    // manager and other programs alone.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // The request only sits in xcb's output buffer until it is flushed; without this the events
    // might not start until some later request pushed it out.
    xcb_flush(m_connection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { drainEvents(true); });
}

// With readSocket the loop also fetches what waits on the socket; without it, only events already
// in xcb's queue are taken. Every event is freed here, whether it matters or not.
void QVX11DesktopPanels::drainEvents(bool readSocket)
{
    bool changed = false;
    while (xcb_generic_event_t *event
           = readSocket ? xcb_poll_for_event(m_connection) : xcb_poll_for_queued_event(m_connection)) {
        // The top bit marks events that another client sent with SendEvent. Masking it lets both
        // kinds match: 156 (28 + 128) becomes 28, the code of PropertyNotify.
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            const xcb_atom_t atom = notify->atom;
            if (notify->window == m_root
                && (atom == m_atoms->clientList || atom == m_atoms->clientListStacking || atom == m_atoms->activeWindow
                    || atom == m_atoms->workArea || atom == m_atoms->currentDesktop))
                changed = true;
        }
        std::free(event);
    }
    // A broken connection can leave its socket readable for good, and an enabled notifier would
    // then fire in an endless loop.
    if (xcb_connection_has_error(m_connection) && m_notifier)
        m_notifier->setEnabled(false);
    // Emitted once after the loop, however many properties changed, because a slot may well answer
    // with a read() that costs several round trips.
    if (changed)
        emit rootWindowChanged();
}

// Blocks until the display has answered. The state stays empty without a root window or on a
// broken connection.
QVX11DesktopPanels::State QVX11DesktopPanels::read()
{
    State state;
    if (!m_root || xcb_connection_has_error(m_connection))
        return state;

    // The three requests go out before the first reply is awaited, so they share one round trip.
    const auto rootGeometryCookie = xcb_get_geometry(m_connection, m_root);
    const auto clientListCookie
        = xcb_get_property(m_connection, 0, m_root, m_atoms->clientList, XCB_ATOM_WINDOW, 0, MaximumListLength);
    const auto treeCookie = xcb_query_tree(m_connection, m_root);
    // Stays 0 when the geometry reply fails. It is used only as the width of a band that comes
    // from a plain _NET_WM_STRUT.
    int rootWidth = 0;
    if (auto geometry = QVXcbTakeReply(xcb_get_geometry_reply(m_connection, rootGeometryCookie, nullptr)))
        rootWidth = geometry->width;

    // The managed windows first, then the root's own children; each once.
    QList<xcb_window_t> windows;
    // Without a reparenting window manager a client is also a direct child of the root and would
    // turn up in both lists, giving its band or frame twice.
    QSet<xcb_window_t> seen;
    if (auto list = QVXcbTakeReply(xcb_get_property_reply(m_connection, clientListCookie, nullptr))) {
        for (const xcb_window_t window : values<xcb_window_t>(list.get())) {
            if (!seen.contains(window)) {
                seen.insert(window);
                windows.append(window);
            }
        }
    }
    if (auto tree = QVXcbTakeReply(xcb_query_tree_reply(m_connection, treeCookie, nullptr))) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i) {
            if (!seen.contains(children[i])) {
                seen.insert(children[i]);
                windows.append(children[i]);
            }
        }
    }

    // All requests first, then all replies: one round trip for every window.
    struct Cookies
    {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t type, strutPartial, strut, wmState;
    };
    // Filled in the order of the windows list, so index i in one belongs to index i in the other.
    std::vector<Cookies> cookies;
    cookies.reserve(size_t(windows.size()));
    for (const xcb_window_t window : windows) {
        cookies.push_back({
            xcb_get_window_attributes(m_connection, window),
            xcb_get_property(m_connection, 0, window, m_atoms->windowType, XCB_ATOM_ATOM, 0, MaximumAtomCount),
            xcb_get_property(m_connection, 0, window, m_atoms->strutPartial, XCB_ATOM_CARDINAL, 0, 12),
            xcb_get_property(m_connection, 0, window, m_atoms->strut, XCB_ATOM_CARDINAL, 0, 4),
            xcb_get_property(m_connection, 0, window, m_atoms->state, XCB_ATOM_ATOM, 0, MaximumAtomCount),
        });
    }
    QList<xcb_window_t> fullScreen;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const Cookies &c = cookies[size_t(i)];
        // All five replies are taken before any test can skip the window; otherwise the unclaimed
        // ones would pile up in xcb. A window destroyed since it was listed just gives null
        // replies.
        auto attributes = QVXcbTakeReply(xcb_get_window_attributes_reply(m_connection, c.attributes, nullptr));
        auto type = QVXcbTakeReply(xcb_get_property_reply(m_connection, c.type, nullptr));
        auto strutPartial = QVXcbTakeReply(xcb_get_property_reply(m_connection, c.strutPartial, nullptr));
        auto strut = QVXcbTakeReply(xcb_get_property_reply(m_connection, c.strut, nullptr));
        auto wmState = QVXcbTakeReply(xcb_get_property_reply(m_connection, c.wmState, nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // Tested ahead of the dock type, since a full-screen window need not be a dock.
        if (values<xcb_atom_t>(wmState.get()).contains(m_atoms->stateFullScreen))
            fullScreen.append(windows.at(i));
        if (!values<xcb_atom_t>(type.get()).contains(m_atoms->windowTypeDock))
            continue;
        // left, right, top, bottom, then the start and end of each edge's band.
        const QList<quint32> partial = values<quint32>(strutPartial.get());
        // Items 2, 8 and 9 are the top thickness and the first and last x of its band. The last x
        // is inclusive, hence the + 1: thickness 32 from 0 to 1919 gives a rectangle 1920 wide and
        // 32 high.
        if (partial.size() == 12) {
            const quint32 top = partial.at(2);
            const quint32 startX = partial.at(8);
            const quint32 endX = partial.at(9);
            if (top > 0 && top <= MaximumCoordinate && endX >= startX && endX <= MaximumCoordinate)
                state.topPanelBands.append(QRect(int(startX), 0, int(endX - startX + 1), int(top)));
            // A complete partial strut settles the matter even when it reserves nothing at the
            // top; the plain strut is then not consulted.
            continue;
        }
        const QList<quint32> whole = values<quint32>(strut.get());
        if (whole.size() == 4 && whole.at(2) > 0 && whole.at(2) <= MaximumCoordinate)
            state.topPanelBands.append(QRect(0, 0, rootWidth, int(whole.at(2))));
    }

    // A second batch, sent only for the full-screen windows found above.
    std::vector<std::pair<xcb_get_geometry_cookie_t, xcb_translate_coordinates_cookie_t>> frameCookies;
    for (const xcb_window_t window : fullScreen)
        frameCookies.emplace_back(xcb_get_geometry(m_connection, window),
                                  xcb_translate_coordinates(m_connection, window, m_root, 0, 0));
    // The geometry's own x and y are relative to the parent, which may be a window manager's
    // frame. Only its size is used; the position comes from translating the window's corner (0, 0)
    // to the root.
    for (const auto &[geometryCookie, positionCookie] : frameCookies) {
        auto geometry = QVXcbTakeReply(xcb_get_geometry_reply(m_connection, geometryCookie, nullptr));
        auto position = QVXcbTakeReply(xcb_translate_coordinates_reply(m_connection, positionCookie, nullptr));
        if (geometry && position)
            state.fullScreenWindows.append(QRect(position->dst_x, position->dst_y, geometry->width, geometry->height));
    }

    // Replies may have pulled events into xcb's queue, where the socket
    // notifier no longer sees them; they are handed out on the next turn.
    if (m_notifier)
        QMetaObject::invokeMethod(
            this, [this] { drainEvents(false); }, Qt::QueuedConnection);
    return state;
}

} // namespace zinnor

#include "moc_QVX11DesktopPanels.cpp"
