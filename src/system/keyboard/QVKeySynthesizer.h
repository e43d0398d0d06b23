// Synthesized key presses sent to the application that has the keyboard
// focus: the paste and copy keys that the inter-application services type
// into other applications, and the system beep. On X11 they go through the
// XTEST extension of the display that the application's windows are on, and
// reach whichever window has the input focus: X has no way to address a key
// press to one process. Keys are virtual key codes (QVKeyCodes.h) turned
// into X key codes by the current keyboard map; modifiers are pressed before
// the key and released after it.
//
// There is none without an X11 display with XTEST (a Wayland session, no
// display): shared() answers null, and the inter-application services type
// through the desktop portal instead where it lets them
// (QVPortalRemoteDesktop), or do without.
// Main thread only.
#pragma once

#include <Qt>
#include <functional>

struct xcb_connection_t;

class QVKeySynthesizer
{
public:
    // The synthesizer of the application's display, or null (see above).
    static QVKeySynthesizer *shared();

    // Presses and releases the key with the modifiers held (Meta is the
    // Super key, as everywhere in Zinnor). False when the keyboard has no
    // such key or the display went away.
    bool postKeyPress(int keyCode, Qt::KeyboardModifiers modifiers);

    // Rings the display's bell.
    void bell();

private:
    explicit QVKeySynthesizer(xcb_connection_t *connection);
    xcb_connection_t *m_connection;
};

// Whether synthesized key presses can reach other applications: an X11
// display with XTEST. Asks nothing of the user.
bool QVIsAccessibilityTrusted();

// The beep of a refused or impossible command (no mail client, an empty
// search). Tests replace what it does; by default it rings the display's bell.
void QVBeep();
std::function<void()> QVSetBeepHandler(std::function<void()> handler);
