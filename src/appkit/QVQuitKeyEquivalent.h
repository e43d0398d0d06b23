// The key equivalent of the Quit command: the application menu calls this
// when it is built and when the setting changes. The user default
// "AlternativeQuitKeyEquivalent" (YES) asks for Control-Alt with the key, so
// that the launcher is not quit by accident; otherwise Control alone, the
// desktops' Quit shortcut. The key itself is not changed.
#pragma once

class QAction;

namespace zinnor {

void QVZRUpdateQuitKeyEquivalent(QAction *menuItem);

} // namespace zinnor
