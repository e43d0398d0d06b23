// Starting the launcher as the program does: the migration of earlier
// preference files, the application object (which prepares the support
// folder and the settings before anything else), then the start-up of
// QVZRAppDelegate one pass of the event loop later, and the event loop until
// the user quits. A second start hands its files and URLs to the running one
// and exits with its answer.
//
// The program's main() is this function alone; a test that needs the whole
// launcher in its own process calls it too, and is told when start-up has
// finished.
#pragma once

#include <functional>

namespace zinnor {

// Runs the launcher until it quits; its exit status. started runs once the
// start-up has finished (with the window manager, the index and the hot keys
// in place), on the main thread.
int QVZRStartApplication(int argc, char **argv, const std::function<void()> &started = {});

} // namespace zinnor
