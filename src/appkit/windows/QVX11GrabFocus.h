// A keyboard grab is not a change of focus. When any client grabs the
// keyboard (the hot key's own passive grab on the root window, a desktop
// shortcut's, a window manager's switcher), X tells the focused window
// FocusOut with the mode Grab, though the focus stays where it was. Qt takes
// it for a focus loss and deactivates the application unless the FocusIn of
// the ungrab is read within a tenth of a second; on a busy machine it is
// not, and the application went inactive in the middle of the hot key:
// the main window it was bringing up went down again at once. With the
// filter installed that FocusOut is dropped; a focus that really moves
// during the grab still says so (mode WhileGrabbed), as does the ungrab.
//
// Installs once on Qt's own X connection; without X11 it does nothing.
// Main thread only, after the application object exists.
#pragma once

namespace zinnor {

void QVKeepFocusThroughKeyboardGrabs();

} // namespace zinnor
