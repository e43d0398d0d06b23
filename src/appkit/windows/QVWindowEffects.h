// Window effects that the desktop's compositor may offer: a blurred
// background behind a translucent window, and the window's drop shadow. The
// main window applies its theme's "windowShadowStyle" and the background
// blur that themes and command URLs ask for.
//
// Blur goes through the compositor's blur-behind region property
// (_KDE_NET_WM_BLUR_BEHIND_REGION) when the window manager lists it in the
// root window's _NET_SUPPORTED (asked on every call: the window manager may
// change); else "extended background blur API not available" is logged, once
// per process. The shadow is the window manager's own: style 0 asks for none
// (Qt::NoDropShadowWindowHint), any other style for the desktop's usual
// shadow; its size and density cannot be chosen here, which
// "extended shadow API not available" tells once per process.
// Main thread only.
#pragma once

class QWidget;

namespace zinnor {

// Blurs what lies behind the whole window for a radius above 0 (the desktop
// chooses the strength); 0 or less removes the blur. False when the desktop
// offers no blur (or the program does not run on X11).
bool setPrivateWindowBackgroundBlurRadius(QWidget *window, int radius);
// Whether the window manager offers the blur now.
bool backgroundBlurIsAvailable();

// No shadow for 0, the desktop's shadow for any other style. A visible
// window is shown again after the change.
void setPrivateWindowShadowStyle(QWidget *window, long long style);

} // namespace zinnor
