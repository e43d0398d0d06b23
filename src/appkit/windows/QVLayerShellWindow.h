// A frameless top-level window placed on a Wayland desktop through the
// compositor's layer shell (zwlr_layer_shell_v1), where the compositor offers
// it (KWin, the wlroots-based ones): the window sits in the overlay layer
// above other windows, full-screen ones too, at the position the application
// gives it (QWidget::move and setGeometry in global coordinates, as on X11),
// and takes the keyboard when it is shown. An ordinary Wayland window cannot
// choose its place: the compositor puts it where its own placement says.
// The main window asks for this before it is first shown; elsewhere (GNOME's
// compositor, X11, the offscreen platform) nothing changes and the window
// stays an ordinary top-level.
//
// How: Qt gives a window with Qt::BypassWindowManagerHint no role of its own
// when QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT is set, so each time Qt makes
// the window's surface (on every show) it gets the layer-surface role here,
// before Qt draws into it; the layer surface goes when Qt destroys the
// surface (on every hide). Only public and platform-plugin interfaces of Qt
// are used. The variable stays set in this process (Qt reads it whenever it
// asks whether the window is exposed); it changes nothing for windows
// without that flag.
//
// The layer surface is anchored to the top-left corner of the output of the
// screen that holds the window when it is shown, its margins being the
// window's offset from that corner; moving the window while shown moves the
// layer surface within that output. The window's popups (menus, tooltips),
// which Qt cannot make popups of a layer surface, go into the same layer at
// the places Qt computes for them, leaving the keyboard to the window. Main
// thread only.
#pragma once

class QWidget;

namespace zinnor {

namespace QVLayerShellWindow {

// Called before the application object is made: Qt pins the positions of
// its Wayland top-level windows to their screen's corner, an ordinary
// Wayland window having no position it knows of, and would map the placed
// window's points to the screen (the pointer's global positions, which
// dragging the window follows, and its menus' places) as though it were
// there. Unpinned, a window keeps the position the application gave it;
// only where the compositor offers the layer shell (asked here over a
// connection of its own) are windows unpinned. What this sets for Qt is
// removed again when the first window asks for its
// place (Qt has read it by then), so that programs started later do not
// inherit it.
void prepareApplication();

// Whether this application runs on a Wayland compositor that offers the
// layer shell (asks the compositor on the first call).
bool isAvailable();

// Places the top-level window through the layer shell from its next show on;
// false, the window unchanged, when the layer shell is not available.
bool place(QWidget *window);

// Whether the window is placed through the layer shell.
bool isPlaced(const QWidget *window);

} // namespace QVLayerShellWindow

} // namespace zinnor
