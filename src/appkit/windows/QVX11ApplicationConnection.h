// Qt's own connection to the X server, for the window helpers that ask the
// server what Qt does not tell (the stacking of all top-level windows, what
// the window manager supports).
#pragma once

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace zinnor {

// Null when the application does not run on X11.
inline xcb_connection_t *QVX11ApplicationConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace zinnor
