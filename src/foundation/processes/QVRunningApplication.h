// Running applications as this system reports them: one value per process,
// and the source that lists them, tells which one is in front and asks the
// window manager to activate or hide them. QVProcess wraps these values and
// is what the rest of the program uses; tests give QVProcess a source of
// their own.
//
// On Linux a running application is a process of the current user with a
// readable executable (listed from /proc). Its bundle is the first of:
//   - the desktop entry it was launched from (GIO_LAUNCHED_DESKTOP_FILE, when
//     GIO_LAUNCHED_DESKTOP_FILE_PID names the process itself),
//   - a directory bundle ("Contents/Info.plist") holding its executable,
//   - an install tree "<prefix>/bin/<exe>" with "<prefix>/share/<exe>/Info.plist"
//     naming that executable (this program's own layout),
//   - the desktop entry of the XDG application folders whose Exec program is
//     that executable.
// The bundle identifier is the desktop file ID ("org.example.App" for
// ".../applications/org.example.App.desktop") or the bundle's
// "CFBundleIdentifier"; the name is the entry's localized "Name", the bundle's
// name, else the executable's file name. This process always has the main
// bundle.
//
// Where an X11 window manager runs (EWMH), the front application is the owner
// (_NET_WM_PID) of _NET_ACTIVE_WINDOW, an application with a managed window is
// a regular one and the others are background-only; activating sends
// _NET_ACTIVE_WINDOW requests and hiding iconifies the windows. Without one the
// front application is unknown, activating and hiding do nothing, and an
// application counts as regular when it has a bundle. Terminating asks the
// window manager to close the application's windows (_NET_CLOSE_WINDOW), so
// it may ask to save; without a window manager or windows it sends SIGTERM.
// Killing sends SIGTERM, then SIGKILL 3 s later when the same process (pid
// and start time) still runs, through a process file descriptor, so that a
// process that took over a freed pid is never hit. The clipboard's owner is the X client that owns
// the CLIPBOARD selection, whose process the X server reports.
#pragma once

#include <QList>
#include <QSet>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <sys/types.h>

namespace zinnor {

class QVRunningApplication
{
public:
    struct Properties
    {
        pid_t processIdentifier = 0;
        // Clock ticks after boot at which the process started; tells a process
        // from a later one that got the same identifier.
        quint64 startTime = 0;
        QString executablePath;
        QString bundlePath; // null when it has none
        QString bundleIdentifier; // null when it has none
        QString localizedName;
    };

    explicit QVRunningApplication(Properties properties, bool backgroundOnly = true);

    pid_t processIdentifier() const { return m_properties.processIdentifier; }
    quint64 startTime() const { return m_properties.startTime; }
    const QString &executablePath() const { return m_properties.executablePath; }
    const QString &bundlePath() const { return m_properties.bundlePath; }
    const QString &bundleIdentifier() const { return m_properties.bundleIdentifier; }
    const QString &localizedName() const { return m_properties.localizedName; }

    // Whether the application is not a regular one (no windows of its own);
    // the source updates it whenever it lists the applications.
    bool isBackgroundOnly() const { return m_backgroundOnly.load(std::memory_order_relaxed); }
    void setBackgroundOnly(bool backgroundOnly) { m_backgroundOnly.store(backgroundOnly, std::memory_order_relaxed); }

    // The same process running the same program: a process that replaced
    // its program (a launcher script that runs the application in its place)
    // is another application.
    bool isEqual(const QVRunningApplication &other) const
    {
        return processIdentifier() == other.processIdentifier() && startTime() == other.startTime()
            && executablePath() == other.executablePath();
    }
    size_t hash() const;

private:
    Properties m_properties;
    std::atomic<bool> m_backgroundOnly;
};

// Lists the running applications and acts on them. Made and used on the main
// thread, except runningApplications() and runningApplication(), which any
// thread may call.
class QVRunningApplicationSource : public QObject
{
    Q_OBJECT
public:
    // The applications of the current user, in no particular order. Values of
    // processes already seen are the same objects as before.
    virtual QList<std::shared_ptr<QVRunningApplication>> runningApplications() = 0;
    // One process, or null when it is not running (or not the user's).
    virtual std::shared_ptr<QVRunningApplication> runningApplication(pid_t processIdentifier) = 0;

    // The process owning the frontmost application's active window; 0 when
    // no application is in front or the system cannot tell.
    virtual pid_t frontProcessIdentifier() = 0;
    // The process whose window lies nearest to the front below the front
    // application's windows; 0 when there is none.
    virtual pid_t nextToFrontProcessIdentifier() = 0;
    // The process that owns the clipboard (on X11 the owner of the CLIPBOARD
    // selection, with or without a window manager); 0 when the system cannot
    // tell. It may name a process that has ended.
    virtual pid_t clipboardOwnerProcessIdentifier() { return 0; }

    // Brings all the application's windows to the front, the topmost last, as
    // asked by the user. Returns whether the request could be made.
    virtual bool activate(pid_t processIdentifier) = 0;
    // Hides (iconifies) the windows of the applications.
    virtual void hide(const QList<pid_t> &processIdentifiers) = 0;
    // Asks the application to quit; ends it even if it will not.
    virtual void terminate(pid_t processIdentifier) = 0;
    virtual void forceTerminate(pid_t processIdentifier) = 0;
    // Whether hide() can do anything here (on X11: an EWMH window manager runs).
    virtual bool canHide() { return true; }
    // The processes of the desktop shell, which are not asked to quit or
    // hidden with the others.
    virtual QSet<pid_t> desktopShellProcessIdentifiers() { return {}; }

    // Whether regularApplicationsMayHaveChanged() tells every change of the
    // regular applications (those not background-only), so that whoever
    // follows them need not look again by itself: on X11 while an EWMH
    // window manager runs, whose managed windows make an application a
    // regular one. Main thread.
    virtual bool announcesRegularApplicationChanges() { return false; }

    // The source of this system: /proc and, when available, EWMH.
    static std::shared_ptr<QVRunningApplicationSource> systemSource();

signals:
    // The front application may have changed (emitted on the main thread).
    void frontApplicationMayHaveChanged();
    // The regular applications may have changed, or whether the source
    // announces their changes (emitted on the main thread).
    void regularApplicationsMayHaveChanged();
};

} // namespace zinnor
