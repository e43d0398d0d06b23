// What the running Zinnor does when the user starts it again: a second start
// of zinnor hands over to the running instance and exits, and the running
// one shows its main window, as it does when the desktop reopens the
// application. On a desktop that lets no application take a global hot key,
// a desktop keyboard shortcut that runs zinnor works this way in place of
// the hot key (QVHotKeyCenter tells the user so).
//
// The application shell's single-instance hand-off calls
// QVZRApplicationReopen::applicationShouldHandleReopen(hasVisibleWindows) in
// the running instance when a second start arrives; the main window's
// controller installs the handler that shows its window. Until then nothing
// is shown, and the call answers false. Main thread only.
#pragma once

#include <functional>
#include <utility>

namespace zinnor {

class QVZRApplicationReopen
{
public:
    // Gets whether Zinnor has a visible window; answers whether it handled
    // the reopen.
    using Handler = std::function<bool(bool hasVisibleWindows)>;

    // Installs the handler (null: back to none); returns the previous one.
    static Handler setHandler(Handler handler) { return std::exchange(installed(), std::move(handler)); }

    static bool applicationShouldHandleReopen(bool hasVisibleWindows)
    {
        const Handler &handler = installed();
        return handler ? handler(hasVisibleWindows) : false;
    }

private:
    static Handler &installed()
    {
        static Handler handler;
        return handler;
    }
};

} // namespace zinnor
