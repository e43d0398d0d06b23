// The owner of the main input window (QVZRWindow): it makes the window at
// start-up, shows and hides it on request, follows the application's
// activation (showing the window when the user switches to Zinnor with
// nothing else of it visible, hiding it when Zinnor loses the focus), and
// runs the busy wait that a foreground action run holds the interface in.
// The start-up installs it as the shared QVZRWindowManager, through which
// every other part of the application reaches the window.
//
// Showing on X11: an application without a mapped window cannot be
// activated first and shown later, so a show that would wait for the
// activation makes the window key and front at once. A show in answer to a
// hot key carries the key's X time as the window's user time and asks the
// window manager for _NET_ACTIVE_WINDOW, so that focus-stealing prevention
// lets it through.
//
// The busy wait runs a nested event loop: timers, sockets and posted events
// run, while an application-wide filter swallows the user's input except the
// cancelling keys (Escape with any modifiers, Control-C, Super-".",
// Control-"."). The end is an event posted at high priority; an end that
// arrives while no wait runs ends the next wait at once. A wait is also
// ended (as cancelled) by the launcher hot key, which then shows the window,
// and by a request to quit. Main thread only.
#pragma once

#include "QVZRWindowManager.h"

#include <QObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QEventLoop;
class QWidget;

namespace zinnor {

class QVZRWindow;
class QVZRWindowDelegate;

// Tells that the application is about to hide, whichever manager hides it:
// the window's controller is made while its manager is, before that manager
// is installed.
class QVZRApplicationHidingAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // Before the windows of the application hide.
    void applicationWillHide();
};

class QVZRMainWindowManager : public QObject, public QVZRWindowManager
{
    Q_OBJECT
public:
    // What the manager asks of the desktop; tests replace it.
    struct Environment
    {
        // A modal dialog of the application is up (it is brought forward).
        std::function<QWidget *()> modalWindow;
        // Zinnor is the active application.
        std::function<bool()> isApplicationActive;
        // The process that was in front before the last switch to Zinnor is
        // a system authentication dialog (polkit's agent, gcr-prompter,
        // ssh-askpass).
        std::function<bool()> recentFrontProcessIsSecurityDialog;
        // Zinnor runs without a desktop presence of its own.
        std::function<bool()> currentProcessIsBackgroundOnly;
        // The process now in front runs without one.
        std::function<bool()> frontProcessIsBackgroundOnly;
        // Asks the window manager to make the window active in answer to user
        // input at the X time.
        std::function<void(QWidget *window, quint32 userTime)> requestActivation;
    };
    static Environment defaultEnvironment();

    // The manager with its window (made here when null).
    explicit QVZRMainWindowManager(QVZRWindow *window = nullptr, Environment environment = defaultEnvironment(),
                                   QObject *parent = nullptr);
    ~QVZRMainWindowManager() override;

    // Makes the shared manager with its window, installs it as the shared
    // QVZRWindowManager and asks the window's controller to make the initial
    // selection. A second call answers the same manager.
    static QVZRMainWindowManager &installWindowManager();
    // The installed manager, or null; never makes one.
    static QVZRMainWindowManager *existingWindowManager();
    // Takes the manager and its window down while the application still
    // exists: widgets must not outlive it into the exit handlers.
    static void uninstallWindowManager();
    // Where the hiding of the application is told.
    static QVZRApplicationHidingAnnouncements &announcements();

    QVZRWindow *zinnorWindow() const;
    QVZRWindowDelegate *zinnorWindowDelegate() const;

    // Shows the window; with log, refused or deferred requests are logged.
    void showZinnorWindow() override { showZinnorWindow(false); }
    void showZinnorWindow(bool log);
    // The X time of the key that asks for the coming show (0: none).
    void setUserTimeForNextShow(quint32 userTime) override { m_userTime = userTime; }
    void hideZinnorWindow() override;
    void hideZinnorWindowForDraggingSession() override;
    // Hides every window of the application.
    void hideZinnorApplication() override;
    // Shows the window without the focus.
    void showZinnorWindowWithoutActivating();
    void raiseZinnorWindow() override { showZinnorWindowWithoutActivating(); }
    bool isZinnorWindowVisible() const override;
    bool zinnorWindowHasFocus() const override;
    bool zinnorWindowExpectsAbbreviationInput() const override;

    void preventShowingZinnorWindowWhenAppBecomesActive() override;
    bool isPreventingShowingZinnorWindowWhenAppBecomesActive() const override { return m_preventShowing; }
    void preventMakeKeyWhenZinnorWindowIsShown() override;
    bool isPreventingMakeKeyWhenZinnorWindowIsShown() const { return m_preventMakeKey; }

    // The application's activation, as the desktop reports it (tests call
    // them directly).
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidChangeScreenParameters();

    // Whether a window of the application other than the main window is
    // visible.
    bool isAnyOtherWindowVisible() const;

    bool showIndeterminateProgressIndicator() override;
    void endShowingIndeterminateProgressIndicator() override;
    bool isShowingIndeterminateProgressIndicator() const override { return m_busyLoop != nullptr; }
    // Ends a running wait as cancelled (nothing when none runs).
    void cancelIndeterminateProgressIndicator() override;

    // The width that the "set-frame" command URL asks for.
    void setZinnorWindowWidth(double width);
    void setZinnorWindowBackgroundBlurRadius(double radius) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showZinnorWindowDueToActivation();
    void showAndActivate();
    void showWindowsHiddenWithApplication();

    QPointer<QVZRWindow> m_window;
    std::unique_ptr<QVZRWindow> m_ownedWindow;
    Environment m_environment;
    bool m_preventShowing = false;
    quint64 m_preventShowingGeneration = 0;
    bool m_preventMakeKey = false;
    quint64 m_preventMakeKeyGeneration = 0;
    bool m_showWhenAppBecomesActive = false;
    // The other windows that hiding the application hid (the tour, the
    // settings): the next show of the main window brings them back behind
    // it, so that dismissing the launcher never loses a window the user had
    // open.
    QList<QPointer<QWidget>> m_hiddenWithApplication;
    quint32 m_userTime = 0;
    QEventLoop *m_busyLoop = nullptr;
    int m_pendingEnds = 0;
};

} // namespace zinnor
