// Bringing another application to the front the way the desktop prefers:
// the launcher's main window and the file-browser services call it when the
// user switches to an application.
#pragma once

#include "QVProcess.h"

namespace zinnor {

// Activates the application with all its windows (through the window
// manager), without hiding the others.
void QVActivateFromFrontmostApplication(const QVProcessPtr &process);

} // namespace zinnor
