/*
 * Both functions ask the X server for the pointer's state on every call and test one bit of the
 * mask that comes back. An empty result means the state could not be asked, which callers must
 * keep apart from false, a button or key that is up.
 */
#include "QVZRPointerState.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace {

// The key and button mask of the pointer's query.
std::optional<quint16> pointerMask()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    // A count of zero means there is no screen, so data must not be read for a root window.
    if (!screen.rem)
        return std::nullopt;
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen.data->root), nullptr);
    if (!reply)
        return std::nullopt;
    const quint16 mask = reply->mask;
    // XCB hands over the reply as malloc'ed memory, so the mask is copied out before it is freed.
    std::free(reply);
    return mask;
}

} // namespace

std::optional<bool> QVZRLeftMouseButtonIsDown()
{
    const std::optional<quint16> mask = pointerMask();
    return mask ? std::optional<bool>((*mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0) : std::nullopt;
}

std::optional<bool> QVZROptionKeyIsDown()
{
    // Alt is the first modifier on every usual X keyboard map.
    const std::optional<quint16> mask = pointerMask();
    return mask ? std::optional<bool>((*mask & XCB_KEY_BUT_MASK_MOD_1) != 0) : std::nullopt;
}
