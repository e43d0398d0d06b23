// Starting the application afresh: after an update has replaced it (the
// updater) or when a setting needs a new start (the settings window).
//
// A small waiter (a fixed /bin/sh script, the data passed in its
// environment, never in its text) checks once a second whether this process
// still runs, and once it has ended starts the application's executable with
// the arguments "-QVApplicationDidRelaunch" "YES" (an argument-domain user
// default of the new instance). The application then quits in the ordinary
// way.
#pragma once

#include <QString>
#include <sys/types.h>

namespace zinnor {

// Starts the waiter for the executable at the path and quits the
// application; the application quits also when the waiter cannot start.
void QVTerminateAndLaunchApplication(const QString &executablePath);
// The same with this application's own executable.
void QVRelaunch();

// Starts the waiter that launches the executable once the process has
// ended; whether it started. QVTerminateAndLaunchApplication passes this
// process.
bool QVStartRelaunchWaiter(const QString &executablePath, pid_t parentProcess);

} // namespace zinnor
