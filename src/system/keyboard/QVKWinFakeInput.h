// Key presses typed into other applications through KWin's fake-input
// protocol (org_kde_kwin_fake_input): the paste and copy keys of the
// inter-application services on a Plasma Wayland desktop, without the
// question that the desktop portal's remote desktop asks.
//
// KWin offers the protocol only to programs that its desktop entry allows:
// the entry whose Exec names the program's absolute path lists
// "org_kde_kwin_fake_input" under X-KDE-Wayland-Interfaces (Zinnor's own
// entry does, as installed). Other compositors, and KWin to a program that
// is not allowed, do not list it; the inter-application services then use
// the portal.
//
// The keys go to the window with the keyboard focus, as the compositor's own
// keyboard's would. Keys are virtual key codes (QVKeyCodes.h), typed as the
// physical keys of the default keyboard map (QVPortalKeys.h); modifiers are
// pressed before the key and released after it, in the order Control,
// Shift, Option, Command.
//
// A connection of its own to the compositor (WAYLAND_DISPLAY), made on first
// use and kept. Main thread only.
#pragma once

#include <Qt>

struct wl_display;
struct org_kde_kwin_fake_input;

namespace zinnor {

class QVKWinFakeInput
{
public:
    static QVKWinFakeInput &shared();

    // Whether the compositor takes keys this way (connects on the first call).
    bool isAvailable();
    // Types the key with the modifiers held; false when this way is not
    // available or the key has no physical key.
    bool postKeyPress(int keyCode, Qt::KeyboardModifiers modifiers);

    QVKWinFakeInput(const QVKWinFakeInput &) = delete;
    QVKWinFakeInput &operator=(const QVKWinFakeInput &) = delete;

private:
    QVKWinFakeInput() = default;
    void connect();
    void disconnect();

    bool m_tried = false;
    wl_display *m_display = nullptr;
    org_kde_kwin_fake_input *m_input = nullptr;
};

} // namespace zinnor
