#include "QVEWMHWindowManager.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/res.h>
#include "QVXcbConnection.h"

namespace zinnor {

namespace {

constexpr quint32 IconicState = 3; // ICCCM
constexpr quint32 SourceIndicationApplication = 1; // EWMH: an application asks for its own window
constexpr quint32 SourceIndicationPager = 2; // EWMH: a request on the user's behalf

} // namespace

struct QVEWMHWindowManager::Atoms
{
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;
    xcb_atom_t clientListStacking = XCB_ATOM_NONE;
    xcb_atom_t supportingWmCheck = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t wmStateHidden = XCB_ATOM_NONE;
    xcb_atom_t wmChangeState = XCB_ATOM_NONE;
    xcb_atom_t wmUserTime = XCB_ATOM_NONE;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t closeWindow = XCB_ATOM_NONE;
    xcb_atom_t windowType = XCB_ATOM_NONE;
    xcb_atom_t windowTypeDesktop = XCB_ATOM_NONE;
    xcb_atom_t windowTypeDock = XCB_ATOM_NONE;
};

std::unique_ptr<QVEWMHWindowManager> QVEWMHWindowManager::connectToDisplay()
{
    int screenNumber = 0;
    xcb_connection_t *connection = QVXcbConnectToDisplay(&screenNumber);
    if (!connection)
        return nullptr;
    return std::unique_ptr<QVEWMHWindowManager>(new QVEWMHWindowManager(connection, screenNumber));
}

QVEWMHWindowManager::QVEWMHWindowManager(xcb_connection_t *connection, int screenNumber)
    : m_connection(connection)
    , m_atoms(std::make_unique<Atoms>())
{
    m_root = QVXcbRootWindow(connection, screenNumber);

    QVXcbInternAtoms(connection, {
        {&m_atoms->activeWindow, "_NET_ACTIVE_WINDOW"},
        {&m_atoms->wmUserTime, "_NET_WM_USER_TIME"},
        {&m_atoms->wmPid, "_NET_WM_PID"},
        {&m_atoms->clientListStacking, "_NET_CLIENT_LIST_STACKING"},
        {&m_atoms->supportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {&m_atoms->wmState, "_NET_WM_STATE"},
        {&m_atoms->wmStateHidden, "_NET_WM_STATE_HIDDEN"},
        {&m_atoms->wmChangeState, "WM_CHANGE_STATE"},
        {&m_atoms->clipboard, "CLIPBOARD"},
        {&m_atoms->closeWindow, "_NET_CLOSE_WINDOW"},
        {&m_atoms->windowType, "_NET_WM_WINDOW_TYPE"},
        {&m_atoms->windowTypeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {&m_atoms->windowTypeDock, "_NET_WM_WINDOW_TYPE_DOCK"},
    });
}

void QVEWMHWindowManager::watchActiveWindow()
{
    if (m_notifier)
        return;
    // Front switches show up as changes of the root's _NET_ACTIVE_WINDOW,
    // windows coming and going as changes of its client list, a window
    // manager starting as a change of its _NET_SUPPORTING_WM_CHECK.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // The server takes requests of different clients in its own order: a
    // round trip makes sure the mask holds before this returns, so a switch
    // that another client makes right after is not missed.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { drainEvents(true); });
    managedWindowsChanged();
    // Its changes are told from now on.
    emit managedWindowsMayHaveChanged();
}

QVEWMHWindowManager::~QVEWMHWindowManager()
{
    delete m_notifier;
    xcb_disconnect(m_connection);
}

void QVEWMHWindowManager::drainEvents(bool readSocket)
{
    bool activeChanged = false;
    bool windowsChanged = false;
    while (xcb_generic_event_t *event
           = readSocket ? xcb_poll_for_event(m_connection) : xcb_poll_for_queued_event(m_connection)) {
        const int type = event->response_type & ~0x80;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (notify->window == m_root && notify->atom == m_atoms->activeWindow)
                activeChanged = true;
            if (notify->window == m_root
                && (notify->atom == m_atoms->clientListStacking || notify->atom == m_atoms->supportingWmCheck))
                windowsChanged = true;
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto *notify = reinterpret_cast<xcb_destroy_notify_event_t *>(event);
            if (notify->window == m_watchedCheckWindow)
                windowsChanged = true;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection) && m_notifier)
        m_notifier->setEnabled(false);
    if (activeChanged)
        emit activeWindowMayHaveChanged();
    // The stacking list changes with every raise: only a change of its
    // windows is told.
    if (windowsChanged && managedWindowsChanged())
        emit managedWindowsMayHaveChanged();
}

bool QVEWMHWindowManager::managedWindowsChanged()
{
    bool changed = false;
    const xcb_window_t check
        = QVXcbFirstPropertyValue(m_connection, m_root, m_atoms->supportingWmCheck, XCB_ATOM_WINDOW, XCB_WINDOW_NONE);
    // The check window goes when its window manager ends, which changes no
    // root property. Asked again each time: a window manager started anew
    // may get the identifier of its predecessor's window.
    if (check != XCB_WINDOW_NONE) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, check, XCB_CW_EVENT_MASK, &mask);
    }
    m_watchedCheckWindow = check;
    if (const bool running = isWindowManagerRunning(); running != m_windowManagerWasRunning) {
        m_windowManagerWasRunning = running;
        changed = true;
    }
    QList<quint32> windows;
    for (const Window &window : managedWindows(false))
        windows.append(window.id);
    std::sort(windows.begin(), windows.end());
    if (windows != m_lastManagedWindows) {
        m_lastManagedWindows = windows;
        changed = true;
    }
    return changed;
}

// Replies read by a query may pull events into xcb's queue, where the socket
// notifier no longer sees them; they are handed out on the next turn.
void QVEWMHWindowManager::scheduleDrain()
{
    QMetaObject::invokeMethod(
        this, [this] { drainEvents(false); }, Qt::QueuedConnection);
}

bool QVEWMHWindowManager::isWindowManagerRunning()
{
    auto windowOf = [this](xcb_window_t window) -> xcb_window_t {
        return QVXcbFirstPropertyValue(m_connection, window, m_atoms->supportingWmCheck, XCB_ATOM_WINDOW,
                                       XCB_WINDOW_NONE);
    };
    const xcb_window_t check = windowOf(m_root);
    const bool running = check != XCB_WINDOW_NONE && windowOf(check) == check;
    scheduleDrain();
    return running;
}

pid_t QVEWMHWindowManager::activeWindowProcess()
{
    if (!isWindowManagerRunning())
        return 0;
    const xcb_window_t window
        = QVXcbFirstPropertyValue(m_connection, m_root, m_atoms->activeWindow, XCB_ATOM_WINDOW, XCB_WINDOW_NONE);
    pid_t pid = 0;
    if (window != XCB_WINDOW_NONE)
        pid = pid_t(QVXcbFirstPropertyValue(m_connection, window, m_atoms->wmPid, XCB_ATOM_CARDINAL));
    scheduleDrain();
    return pid;
}

QList<QVEWMHWindowManager::Window> QVEWMHWindowManager::managedWindows(bool withHiddenState)
{
    QList<Window> windows;
    if (!isWindowManagerRunning())
        return windows;
    auto list = QVXcbTakeReply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_root, m_atoms->clientListStacking, XCB_ATOM_WINDOW, 0, 1u << 16), nullptr));
    if (!list || list->format != 32)
        return windows;
    const int count = xcb_get_property_value_length(list.get()) / 4;
    const auto *ids = static_cast<xcb_window_t *>(xcb_get_property_value(list.get()));

    // All requests first, then all replies: one round trip for the whole list.
    std::vector<xcb_get_property_cookie_t> pidCookies, stateCookies;
    for (int i = 0; i < count; ++i) {
        pidCookies.push_back(xcb_get_property(m_connection, 0, ids[i], m_atoms->wmPid, XCB_ATOM_CARDINAL, 0, 1));
        if (withHiddenState)
            stateCookies.push_back(xcb_get_property(m_connection, 0, ids[i], m_atoms->wmState, XCB_ATOM_ATOM, 0, 64));
    }
    for (int i = 0; i < count; ++i) {
        Window window {ids[i], 0, false};
        if (auto owner = QVXcbTakeReply(xcb_get_property_reply(m_connection, pidCookies[size_t(i)], nullptr));
            owner && owner->format == 32 && xcb_get_property_value_length(owner.get()) >= 4)
            window.pid = pid_t(*static_cast<uint32_t *>(xcb_get_property_value(owner.get())));
        if (withHiddenState) {
            if (auto state = QVXcbTakeReply(xcb_get_property_reply(m_connection, stateCookies[size_t(i)], nullptr));
                state && state->format == 32) {
                const int atoms = xcb_get_property_value_length(state.get()) / 4;
                const auto *values = static_cast<xcb_atom_t *>(xcb_get_property_value(state.get()));
                window.hidden = std::find(values, values + atoms, m_atoms->wmStateHidden) != values + atoms;
            }
        }
        windows.append(window);
    }
    scheduleDrain();
    return windows;
}

QList<pid_t> QVEWMHWindowManager::processesFrontToBack()
{
    QList<pid_t> processes;
    const QList<Window> windows = managedWindows(true);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (it->pid > 0 && !it->hidden && !processes.contains(it->pid))
            processes.append(it->pid);
    }
    return processes;
}

QSet<pid_t> QVEWMHWindowManager::processesWithWindows()
{
    QSet<pid_t> processes;
    for (const Window &window : managedWindows(false)) {
        if (window.pid > 0)
            processes.insert(window.pid);
    }
    return processes;
}

pid_t QVEWMHWindowManager::clipboardOwnerProcess()
{
    const xcb_query_extension_reply_t *resource = xcb_get_extension_data(m_connection, &xcb_res_id);
    if (!resource || !resource->present || m_atoms->clipboard == XCB_ATOM_NONE)
        return 0;
    auto owner = QVXcbTakeReply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_atoms->clipboard), nullptr));
    pid_t pid = 0;
    if (owner && owner->owner != XCB_WINDOW_NONE) {
        // Any resource of a client names the client.
        const xcb_res_client_id_spec_t spec{owner->owner, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        auto ids = QVXcbTakeReply(
            xcb_res_query_client_ids_reply(m_connection, xcb_res_query_client_ids(m_connection, 1, &spec), nullptr));
        if (ids) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
                 xcb_res_client_id_value_next(&it)) {
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
                    && xcb_res_client_id_value_value_length(it.data) >= 1) {
                    pid = pid_t(*xcb_res_client_id_value_value(it.data));
                    break;
                }
            }
        }
    }
    scheduleDrain();
    return pid;
}

void QVEWMHWindowManager::sendClientMessage(quint32 window, quint32 type, const quint32 (&data)[5])
{
    xcb_client_message_event_t message;
    memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (int i = 0; i < 5; ++i)
        message.data.data32[i] = data[i];
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

bool QVEWMHWindowManager::activate(pid_t processIdentifier)
{
    bool sent = false;
    for (const Window &window : managedWindows(false)) {
        if (window.pid != processIdentifier)
            continue;
        sendClientMessage(window.id, m_atoms->activeWindow, {SourceIndicationPager, XCB_CURRENT_TIME, 0, 0, 0});
        sent = true;
    }
    xcb_flush(m_connection);
    return sent;
}

bool QVEWMHWindowManager::activateWindow(quint32 window, quint32 userTime)
{
    if (!window || m_atoms->activeWindow == XCB_ATOM_NONE)
        return false;
    if (userTime != XCB_CURRENT_TIME && m_atoms->wmUserTime != XCB_ATOM_NONE)
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, m_atoms->wmUserTime, XCB_ATOM_CARDINAL, 32, 1,
                            &userTime);
    sendClientMessage(window, m_atoms->activeWindow, {SourceIndicationApplication, userTime, 0, 0, 0});
    xcb_flush(m_connection);
    return true;
}

void QVEWMHWindowManager::iconify(const QSet<pid_t> &processIdentifiers)
{
    if (processIdentifiers.isEmpty())
        return;
    for (const Window &window : managedWindows(false)) {
        if (processIdentifiers.contains(window.pid))
            sendClientMessage(window.id, m_atoms->wmChangeState, {IconicState, 0, 0, 0, 0});
    }
    xcb_flush(m_connection);
}

bool QVEWMHWindowManager::closeWindows(pid_t processIdentifier)
{
    if (processIdentifier <= 0 || m_atoms->closeWindow == XCB_ATOM_NONE)
        return false;
    bool sent = false;
    for (const Window &window : managedWindows(false)) {
        if (window.pid != processIdentifier)
            continue;
        sendClientMessage(window.id, m_atoms->closeWindow, {XCB_CURRENT_TIME, SourceIndicationPager, 0, 0, 0});
        sent = true;
    }
    xcb_flush(m_connection);
    return sent;
}

QSet<pid_t> QVEWMHWindowManager::desktopShellProcesses()
{
    QSet<pid_t> processes;
    if (!isWindowManagerRunning())
        return processes;
    const xcb_window_t check
        = QVXcbFirstPropertyValue(m_connection, m_root, m_atoms->supportingWmCheck, XCB_ATOM_WINDOW, XCB_WINDOW_NONE);
    if (const auto pid = pid_t(QVXcbFirstPropertyValue(m_connection, check, m_atoms->wmPid, XCB_ATOM_CARDINAL));
        pid > 0)
        processes.insert(pid);
    const QList<Window> windows = managedWindows(false);
    std::vector<xcb_get_property_cookie_t> cookies;
    for (const Window &window : windows)
        cookies.push_back(
            xcb_get_property(m_connection, 0, window.id, m_atoms->windowType, XCB_ATOM_ATOM, 0, 32));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        auto types = QVXcbTakeReply(xcb_get_property_reply(m_connection, cookies[size_t(i)], nullptr));
        if (!types || types->format != 32 || windows.at(i).pid <= 0)
            continue;
        const int count = xcb_get_property_value_length(types.get()) / 4;
        const auto *values = static_cast<xcb_atom_t *>(xcb_get_property_value(types.get()));
        for (int t = 0; t < count; ++t) {
            if (values[t] == m_atoms->windowTypeDesktop || values[t] == m_atoms->windowTypeDock)
                processes.insert(windows.at(i).pid);
        }
    }
    scheduleDrain();
    return processes;
}

} // namespace zinnor

#include "moc_QVEWMHWindowManager.cpp"
