// The X11 window manager as the running-application source sees it, through
// the EWMH root-window properties: which process owns the active window, the
// processes of the managed windows from front to back, and requests to
// activate or iconify a process's windows. Used only by
// QVRunningApplicationSource::systemSource(), which also asks it, window
// manager or not, which process owns the clipboard.
//
// Every query first checks that an EWMH window manager is running
// (_NET_SUPPORTING_WM_CHECK names a live window that names itself), so a
// window manager that has quit is not trusted for stale properties. The
// connection is thread-safe; activeWindowMayHaveChanged and
// managedWindowsMayHaveChanged are emitted on the object's thread once
// watchActiveWindow() has been called there.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <memory>
#include <sys/types.h>

struct xcb_connection_t;
class QSocketNotifier;

namespace zinnor {

class QVEWMHWindowManager : public QObject
{
    Q_OBJECT
public:
    // A connection to the display named by $DISPLAY, or null when there is no
    // X server to talk to.
    static std::unique_ptr<QVEWMHWindowManager> connectToDisplay();
    ~QVEWMHWindowManager() override;

    // Starts reading the window manager's events; call it on the thread the
    // object lives in, which must run an event loop.
    void watchActiveWindow();
    // Whether the events are read (watchActiveWindow() was called).
    bool isWatching() const { return m_notifier != nullptr; }

    bool isWindowManagerRunning();

    // 0 when no window is active, its owner is unknown, or no window manager runs.
    pid_t activeWindowProcess();
    // The owners of the managed windows that are not hidden, topmost first,
    // each once.
    QList<pid_t> processesFrontToBack();
    // The owners of all managed windows.
    QSet<pid_t> processesWithWindows();

    // The process of the client that owns the CLIPBOARD selection, as the X
    // server knows it (X-Resource extension): the server takes it from the
    // connection's socket, so a client can neither hide nor fake it, unlike
    // _NET_WM_PID, which toolkits do not even set on their selection windows.
    // Needs no window manager. 0 when nobody owns the clipboard, the owner is
    // not a local client or the server lacks the extension. The process may
    // have ended since it connected (a program that forks away after taking
    // the clipboard connected as its parent): callers look it up among the
    // running processes.
    pid_t clipboardOwnerProcess();

    // Sends _NET_ACTIVE_WINDOW for each of the process's windows from bottom to
    // top (source: a pager, that is the user), so all of them come forward and
    // the topmost ends up active. False when it has no managed window.
    bool activate(pid_t processIdentifier);
    // Asks for one of this application's own windows to become the active
    // window, as a response to the user's input at userTime (an X server
    // time; 0 for none): the window's _NET_WM_USER_TIME is set to it first,
    // so that focus-stealing prevention lets the request through. False
    // without the protocol.
    bool activateWindow(quint32 window, quint32 userTime);
    // Asks for the windows of the processes to be iconified (ICCCM
    // WM_CHANGE_STATE).
    void iconify(const QSet<pid_t> &processIdentifiers);
    // Asks the window manager to close each of the process's windows
    // (_NET_CLOSE_WINDOW, source: the user), as its close buttons would, so
    // the application may ask to save. False when it has no managed window.
    bool closeWindows(pid_t processIdentifier);
    // The processes of the desktop shell: the window manager's own
    // (_NET_WM_PID of its check window) and the owners of desktop and dock
    // windows. Empty without a window manager.
    QSet<pid_t> desktopShellProcesses();

signals:
    void activeWindowMayHaveChanged();
    // A managed window came or went (its owner with it), or a window manager
    // started or quit. Restacking alone does not count.
    void managedWindowsMayHaveChanged();

private:
    struct Atoms;
    struct Window
    {
        quint32 id;
        pid_t pid;
        bool hidden;
    };

    QVEWMHWindowManager(xcb_connection_t *connection, int screenNumber);
    // The managed windows from bottom to top with their owners.
    QList<Window> managedWindows(bool withHiddenState);
    void drainEvents(bool readSocket);
    // Whether the managed windows are others than when last asked, or a
    // window manager started or quit since; also follows the end of the
    // running window manager (its check window). Main thread.
    bool managedWindowsChanged();
    void scheduleDrain();
    void sendClientMessage(quint32 window, quint32 type, const quint32 (&data)[5]);

    xcb_connection_t *m_connection;
    quint32 m_root = 0;
    std::unique_ptr<Atoms> m_atoms;
    QSocketNotifier *m_notifier = nullptr;
    // The window manager's check window whose end is watched, and the
    // managed windows last seen, sorted (event reading, main thread).
    quint32 m_watchedCheckWindow = 0;
    bool m_windowManagerWasRunning = false;
    QList<quint32> m_lastManagedWindows;
};

} // namespace zinnor
