#include "QVZRFrontApplication.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

// Window trees are shallow; a deeper walk is a broken answer.
constexpr int maxTreeDepth = 64;

template<typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply> ReplyPtr<Reply> take(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The window and its ancestors up to the root, innermost first; nothing when
// the server does not answer.
std::optional<std::vector<xcb_window_t>> ancestry(xcb_connection_t *connection, xcb_window_t window)
{
    std::vector<xcb_window_t> chain;
    for (int depth = 0; depth < maxTreeDepth && window != XCB_WINDOW_NONE; ++depth) {
        chain.push_back(window);
        const auto tree = take(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree)
            return std::nullopt;
        if (window == tree->root)
            break;
        window = tree->parent;
    }
    return chain;
}

// The windows under the pointer from the root down to the innermost;
// nothing when the server does not answer.
std::optional<std::vector<xcb_window_t>> windowsUnderPointer(xcb_connection_t *connection, xcb_window_t root)
{
    std::vector<xcb_window_t> chain;
    xcb_window_t window = root;
    for (int depth = 0; depth < maxTreeDepth && window != XCB_WINDOW_NONE; ++depth) {
        chain.push_back(window);
        const auto pointer = take(xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr));
        if (!pointer)
            return std::nullopt;
        if (!pointer->same_screen)
            break;
        window = pointer->child;
    }
    return chain;
}

xcb_connection_t *xcbPlatformConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The X windows of this application's windows that exist on the server.
QSet<quint32> ownWindows()
{
    QSet<quint32> windows;
    for (const QWindow *window : QGuiApplication::allWindows())
        if (window->handle()) // winId() would make one
            windows.insert(quint32(window->winId()));
    return windows;
}

} // namespace

std::optional<bool> QVZRX11KeyboardGoesToWindows(xcb_connection_t *connection, const QSet<quint32> &windows)
{
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    const auto focusReply = take(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!focusReply)
        return std::nullopt;
    const xcb_window_t focus = focusReply->focus;
    if (focus == XCB_WINDOW_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    if (focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
        const std::optional<std::vector<xcb_window_t>> up = ancestry(connection, focus);
        if (!up)
            return std::nullopt;
        for (const xcb_window_t window : *up)
            if (windows.contains(window))
                return true;
    }
    // Keys go to the window under the pointer when it lies inside the focus
    // window; with PointerRoot, whatever the pointer is over.
    const std::optional<std::vector<xcb_window_t>> down = windowsUnderPointer(connection, root);
    if (!down)
        return std::nullopt;
    bool insideFocus = focus == XCB_INPUT_FOCUS_POINTER_ROOT;
    for (const xcb_window_t window : *down) {
        insideFocus = insideFocus || window == focus;
        if (insideFocus && windows.contains(window))
            return true;
    }
    return false;
}

bool QVZRApplicationHoldsPointerGrab()
{
    return QApplication::activePopupWidget() || QWidget::mouseGrabber();
}

std::optional<bool> QVZRApplicationIsFrontOnX11()
{
    xcb_connection_t *connection = xcbPlatformConnection();
    if (!connection)
        return std::nullopt;
    if (QVZRApplicationHoldsPointerGrab())
        return true;
    return QVZRX11KeyboardGoesToWindows(connection, ownWindows());
}

} // namespace zinnor
