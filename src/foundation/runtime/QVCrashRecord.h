// Whether the last run of the program ended in a crash of its own. The
// indexing centre's launch check asks it, so that a run that was killed from
// outside (kill -9, a logout, the out-of-memory killer) or lost its power is
// never taken for a scan that brought the program down.
//
// A crash of its own is a fault signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT) that the kernel raised for a fault of the process, or that the
// process sent itself (abort(), a failed assertion, raise()). The handlers
// write the record file ".lastRunCrashed" in the cache folder (the signal's
// number) and then let the signal end the process as it would have without
// them: a handler installed before (a sanitizer's) still runs, and the
// default action still dumps core. The same signals sent by another process
// are not recorded. The handlers do only what a signal handler may (open,
// write, close, sigaction, raise); a stack overflow is recorded on the main
// thread, which gets an alternate signal stack.
//
// main() installs them once, early; any thread may ask afterwards.
#pragma once

#include <QString>

namespace zinnor {

namespace QVCrashRecord {

// The record file of the program: ".lastRunCrashed" in the cache folder.
QString defaultPath();

// Takes what the previous run left at the path (see previousRunCrashSignal)
// and installs the handlers that write the record there for the rest of the
// process. Once, before threads start.
void install(const QString &path = defaultPath());

// The signal that ended the previous run by a crash of its own; 0 when it
// ended otherwise. Taken from the record file the first time it is needed
// (at install, or the first question without one); the file is removed then.
int previousRunCrashSignal();
inline bool previousRunCrashed()
{
    return previousRunCrashSignal() != 0;
}

// Forgets what was taken, so the next question reads the file at the path
// again. For tests.
void relaunchForTesting(const QString &path = defaultPath());

} // namespace QVCrashRecord

} // namespace zinnor
