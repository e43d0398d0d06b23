/*
 * Asks the X server for the pointer's state and tests single bits of the mask it returns. The two
 * public questions get the mask through pointerMask, which lends Qt's own connection, and each
 * makes a fresh round trip. An empty optional passes straight through, so a caller can tell
 * "unknown" from "not held".
 */
#include "QVZRPointerState.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace zinnor {

std::optional<quint16> QVZRX11PointerMask(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    if (!screen.rem)
        return std::nullopt;
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen.data->root), nullptr);
    if (!reply)
        return std::nullopt;
    const quint16 mask = reply->mask;
    // The reply was allocated by malloc and belongs to the caller, so the mask is copied out
    // first.
    std::free(reply);
    return mask;
}

bool QVZRPointerMaskHasLeftButton(quint16 mask)
{
    // A mask of 264 is 256 (button 1) plus 8 (Mod1): both tests say yes.
    return (mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
}

bool QVZRPointerMaskHasOption(quint16 mask)
{
    return (mask & XCB_KEY_BUT_MASK_MOD_1) != 0;
}

namespace {

// The mask of the application's own X11 connection.
std::optional<quint16> pointerMask()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return QVZRX11PointerMask(x11 ? x11->connection() : nullptr);
}

} // namespace

std::optional<bool> QVZRLeftMouseButtonIsDown()
{
    const std::optional<quint16> mask = pointerMask();
    return mask ? std::optional<bool>(QVZRPointerMaskHasLeftButton(*mask)) : std::nullopt;
}

std::optional<bool> QVZROptionKeyIsDown()
{
    const std::optional<quint16> mask = pointerMask();
    return mask ? std::optional<bool>(QVZRPointerMaskHasOption(*mask)) : std::nullopt;
}

} // namespace zinnor
