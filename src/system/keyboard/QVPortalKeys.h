// Keys in the forms the desktop portal speaks: a shortcut as a trigger in the
// portal's shortcut syntax (modifiers and the key's symbol name joined by
// "+": "LOGO+space", "CTRL+ALT+F1"), and a physical key as the Linux input
// key code that the remote-desktop portal types. The portal-backed global
// shortcuts and key synthesis call them; they use xkbcommon's default
// keyboard map (the evdev rules with the user's XKB_DEFAULT_* layout), as the
// desktop's own keyboard is not ours to read on Wayland.
//
// Whether this is a Wayland session lives here too: the hot-key centre and
// the inter-application services ask it to choose between X11 and the portal.
#pragma once

#include <QString>

struct xkb_keymap;

namespace zinnor {

class QVKeyboardShortcut;

// xkbcommon's default keyboard map, made once and kept; null when it cannot be
// made. Also the map of a session without an X11 keyboard.
xkb_keymap *QVDefaultKeymap();

// The trigger for a valid shortcut, or a null string when its key has no
// symbol in the default keyboard map. Modifiers come in the order CTRL, ALT,
// SHIFT, LOGO (Command is LOGO, the Super key).
QString QVPortalTriggerForShortcut(const QVKeyboardShortcut &shortcut);

// The Linux input key code (linux/input-event-codes.h) of the physical key
// with the virtual key code, or -1.
int QVEvdevKeyCodeForKeyCode(int keyCode);

// True in a Wayland session: Qt runs on its Wayland platform, or the session
// says it is one (XDG_SESSION_TYPE "wayland", or WAYLAND_DISPLAY set), also
// when Qt itself talks to an X11 server of that session, whose key grabs only
// see keys meant for X11 windows. False otherwise, also without any session.
bool QVIsWaylandSession();

} // namespace zinnor
