// The start-up's timeline: each step of the start order with its time since
// main() began, one line per step in the debug log ("zinnor.app: start-up:
// hot keys registered at 84.2 ms"), so that a slow start shows which step it
// waits for. The steps are noted from main() on; the lines are written once
// the debug options are read and only when they are on: the steps before
// that are written then, with their own times.
//
// main() begins the clock; the start-up, the main window and the controller
// note their steps. Main thread only.
#pragma once

#include <QString>

namespace zinnor {

class QVZRStartUpTimeline
{
public:
    // Starts the clock: the time of main().
    static void begin();
    // Milliseconds since begin() (since the first step when it was not called).
    static double elapsedMilliseconds();
    // Notes the step now (written at once when the lines are on).
    static void mark(const QString &step);
    // Notes the step the first time it is named, later calls do nothing.
    static void markOnce(const QString &step);
    // Switches the lines on or off; switching them on writes the steps noted
    // so far.
    static void setLogging(bool on);
    static bool isLogging();
};

} // namespace zinnor
