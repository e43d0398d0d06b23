/*
 * Decides when the main window is shown, hidden or given the keyboard, and runs a modal busy wait
 * on it. Shows come from callers or from Qt's application state changes, and pass through
 * short-lived flags that can hold back the show or the activation. The time of a hot key press is
 * used by a single show. Hiding the application remembers its ordinary windows, and the next show
 * that no modal window intercepts brings them back. The system is queried through replaceable
 * functions in Environment. The busy wait blocks its caller in a nested event loop until an end or
 * a cancel arrives.
 */
#include "QVZRMainWindowManager.h"

#include "QVEWMHWindowManager.h"
#include "QVProcess.h"
#include "QVUserDefaults.h"
#include "QVWindowEffects.h"
#include "QVX11Keyboard.h"
#include "QVZRAppLogging.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

// How long after an activation the window comes up, so that a window the
// activation brings forward by itself is seen first.
constexpr int activationShowDelayMs = 100;

// The end of a busy wait.
const QEvent::Type busyWaitEndEvent = QEvent::Type(QEvent::registerEventType());

// Neither code is 0, which is what a plain quit gives a loop, so such an ending is told apart from
// a finished wait.
constexpr int busyWaitEnded = 1;
constexpr int busyWaitCancelled = 2;

// Returned by reference so that installing and uninstalling can replace the pointer itself. It is
// empty until installWindowManager() fills it.
std::shared_ptr<QVZRMainWindowManager> &sharedManager()
{
    static std::shared_ptr<QVZRMainWindowManager> manager;
    return manager;
}

// The programs that ask for the user's password on this system's desktops.
bool isSecurityDialogProcess(const QVProcessPtr &process)
{
    if (!process)
        return false;
    const QString name = QFileInfo(process->bundlePath()).fileName().toLower();
    const QString identifier = process->bundleIdentifier().toLower();
    // Either name may match, by substring and in lower case: a program file called
    // "polkit-agent-1" is recognised through "polkit" even if its identifier says nothing.
    for (const QString &candidate : {name, identifier}) {
        if (candidate.contains(QLatin1String("polkit")) || candidate.contains(QLatin1String("gcr-prompter"))
            || candidate.contains(QLatin1String("ssh-askpass")))
            return true;
    }
    return false;
}

// The connection is tried once, on the first call, and the result is kept. It is null on platforms
// other than xcb, so callers have to check.
QVEWMHWindowManager *ewmh()
{
    static const std::unique_ptr<QVEWMHWindowManager> manager
        = QGuiApplication::platformName() == QLatin1String("xcb") ? QVEWMHWindowManager::connectToDisplay() : nullptr;
    return manager.get();
}

// The input that a busy wait lets through: the keys that cancel it.
bool isCancellationKey(const QKeyEvent &event)
{
    // The keypad flag is removed because the comparisons below are exact. Control+C cancels,
    // Control+Shift+C does not; Escape cancels with whatever modifiers are held.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Escape)
        return true;
    if (event.key() == Qt::Key_C && modifiers == Qt::ControlModifier)
        return true;
    return event.key() == Qt::Key_Period && (modifiers == Qt::ControlModifier || modifiers == Qt::MetaModifier);
}

// Lists what the busy wait swallows. Types not named here, such as painting and timers, still get
// through, so windows keep drawing during the wait.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace

QVZRMainWindowManager::Environment QVZRMainWindowManager::defaultEnvironment()
{
    Environment environment;
    environment.modalWindow = [] { return QApplication::activeModalWidget(); };
    environment.isApplicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    environment.recentFrontProcessIsSecurityDialog
        = [] { return isSecurityDialogProcess(QVProcess::recentFrontProcess()); };
    environment.currentProcessIsBackgroundOnly = [] {
        const QVProcessPtr current = QVProcess::currentProcess();
        // An unknown current process counts as background-only, which keeps
        // applicationWillResignActive() from hiding the whole application.
        return !current || current->isBackgroundOnly();
    };
    environment.frontProcessIsBackgroundOnly = [] {
        const QVProcessPtr front = QVProcess::frontProcess();
        // Here an unknown process counts as not background-only, the opposite of the check above,
        // so it does not stand in the way of hiding.
        return front && front->isBackgroundOnly();
    };
    environment.requestActivation = [](QWidget *window, quint32 userTime) {
        QVEWMHWindowManager *manager = ewmh();
        if (!manager || !window)
            return;
        // Qt maps the window and stamps it with the last time it saw itself
        // (older than the hot key, whose events come on another
        // connection): a round trip lets those requests land first, so that
        // the key's time is the one the window manager reads.
        if (const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            // Only the waiting matters: the reply arrives after the server has taken the earlier
            // requests on this connection. The reply's content is unused, but xcb allocates it and
            // the caller has to free it.
            if (xcb_connection_t *connection = x11->connection())
                free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        manager->activateWindow(quint32(window->winId()), userTime);
    };
    return environment;
}

QVZRMainWindowManager::QVZRMainWindowManager(QVZRWindow *window, Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    // Each function left empty is filled from the defaults, so a caller can replace one of them
    // and the rest of the class can call them without checking.
    const Environment defaults = defaultEnvironment();
    if (!m_environment.modalWindow)
        m_environment.modalWindow = defaults.modalWindow;
    if (!m_environment.isApplicationActive)
        m_environment.isApplicationActive = defaults.isApplicationActive;
    if (!m_environment.recentFrontProcessIsSecurityDialog)
        m_environment.recentFrontProcessIsSecurityDialog = defaults.recentFrontProcessIsSecurityDialog;
    if (!m_environment.currentProcessIsBackgroundOnly)
        m_environment.currentProcessIsBackgroundOnly = defaults.currentProcessIsBackgroundOnly;
    if (!m_environment.frontProcessIsBackgroundOnly)
        m_environment.frontProcessIsBackgroundOnly = defaults.frontProcessIsBackgroundOnly;
    if (!m_environment.requestActivation)
        m_environment.requestActivation = defaults.requestActivation;

    // A window is created and owned only if none is passed in; one passed in stays the caller's.
    if (!window) {
        m_ownedWindow = std::make_unique<QVZRWindow>();
        window = m_ownedWindow.get();
    }
    m_window = window;
    // With a bare QCoreApplication the cast yields null and nothing is connected, so activation
    // and screen changes go unnoticed. Application states other than active and inactive are
    // ignored.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationDidBecomeActive();
            else if (state == Qt::ApplicationInactive)
                applicationWillResignActive();
        });
        connect(application, &QGuiApplication::screenAdded, this, [this] { applicationDidChangeScreenParameters(); });
        connect(application, &QGuiApplication::screenRemoved, this, [this] { applicationDidChangeScreenParameters(); });
    }
}

QVZRMainWindowManager::~QVZRMainWindowManager()
{
    if (m_busyLoop)
        m_busyLoop->exit(busyWaitCancelled);
}

QVZRMainWindowManager &QVZRMainWindowManager::installWindowManager()
{
    std::shared_ptr<QVZRMainWindowManager> &manager = sharedManager();
    // Repeated calls return the manager already installed and do not create the initial selection
    // again.
    if (!manager) {
        manager = std::make_shared<QVZRMainWindowManager>();
        // Registered before the initial selection is made, so that code reached from there finds
        // this manager when it asks for the shared one.
        QVZRWindowManager::setSharedInstance(manager);
        if (QVZRWindowDelegate *delegate = manager->zinnorWindowDelegate())
            delegate->createInitialSelection();
    }
    return *manager;
}

void QVZRMainWindowManager::uninstallWindowManager()
{
    std::shared_ptr<QVZRMainWindowManager> &manager = sharedManager();
    if (!manager)
        return;
    // The shared instance is withdrawn before this reference is dropped, so nobody can look up a
    // manager that is being destroyed.
    QVZRWindowManager::setSharedInstance(nullptr);
    manager.reset();
}

QVZRMainWindowManager *QVZRMainWindowManager::existingWindowManager()
{
    return sharedManager().get();
}

QVZRApplicationHidingAnnouncements &QVZRMainWindowManager::announcements()
{
    // Lives until the process ends, like every shared service.
    static auto *announcements = new QVZRApplicationHidingAnnouncements;
    return *announcements;
}

QVZRWindow *QVZRMainWindowManager::zinnorWindow() const
{
    return m_window;
}

QVZRWindowDelegate *QVZRMainWindowManager::zinnorWindowDelegate() const
{
    return m_window ? m_window->delegate() : nullptr;
}

// ----------------------------------------------------------------------
// Showing and hiding.

void QVZRMainWindowManager::showZinnorWindow(bool log)
{
    if (!m_window)
        return;
    // The time is taken and reset before anything can return, so a key press counts for one show
    // at most and an old time cannot reach a later one. Zero means that no key is behind this
    // show.
    const quint32 userTime = std::exchange(m_userTime, 0);
    // An open modal window is brought forward instead. Hidden windows and the activation flags are
    // left as they are for a later show.
    if (QWidget *modal = m_environment.modalWindow()) {
        modal->raise();
        modal->activateWindow();
        if (log)
            qCInfo(lcApp) << "showZinnorWindow: a modal window is open, it is raised instead";
        return;
    }
    // The flag does not postpone the rest of this method. It makes applicationDidBecomeActive()
    // call showAndActivate() once more and then clears itself.
    if (!QVZRWindow::isNonactivatingPanel() && !m_environment.isApplicationActive()) {
        // The activation that a window of this application would wait for
        // comes only with a mapped window here: the window is made key and
        // front now, and the activation that follows finds it so.
        m_showWhenAppBecomesActive = true;
        if (log)
            qCInfo(lcApp) << "showZinnorWindow: activation deferred";
    }
    showWindowsHiddenWithApplication();
    // A show in answer to the hot key (it comes with the key's time) takes
    // the keyboard whatever was asked before: the user wants to type into
    // the window. Only a show nobody asked for stays out of the way.
    if (!m_preventMakeKey || userTime) {
        // The prevention lasts for one show, whichever branch is taken. With the flag set and time
        // 0 the window comes up without the keyboard; with the flag set and time 5000 it is
        // activated.
        m_preventMakeKey = false;
        showAndActivate();
        // In answer to a key: the key's time lets the window take the focus
        // past the desktop's focus-stealing prevention.
        if (userTime)
            m_environment.requestActivation(m_window, userTime);
    } else {
        m_window->updateLocationOnScreen();
        m_window->showWithoutActivating();
        m_preventMakeKey = false;
    }
}

void QVZRMainWindowManager::showAndActivate()
{
    m_window->showAndActivate();
}

void QVZRMainWindowManager::hideZinnorWindow()
{
    if (!m_window)
        return;
    // The list is closed and the mode reset before the window goes, so the next show starts from
    // the plain state.
    if (QVZRWindowDelegate *delegate = zinnorWindowDelegate())
        delegate->closeItemListAndResetMode();
    m_window->hideWindow();
}

void QVZRMainWindowManager::hideZinnorWindowForDraggingSession()
{
    // A zero timer puts the hiding off until control is back in the event loop, so the window does
    // not vanish from under the code that is calling.
    QTimer::singleShot(0, this, [this] { hideZinnorWindow(); });
}

void QVZRMainWindowManager::hideZinnorApplication()
{
    // Announced first, so directly connected listeners still find the windows on screen.
    emit announcements().applicationWillHide();
    hideZinnorWindow();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The main window was dealt with above and is never put on the list of windows to restore.
        // Widgets already invisible are skipped too, so hiding twice does not list one twice.
        if (widget != m_window && widget->isVisible()) {
            widget->hide();
            // Menus, tool tips and other passing windows stay gone.
            const Qt::WindowType type = widget->windowType();
            // A dialog, for example, is hidden and remembered, while an open menu is only hidden.
            if (type == Qt::Window || type == Qt::Dialog)
                m_hiddenWithApplication.append(widget);
        }
    }
}

void QVZRMainWindowManager::showWindowsHiddenWithApplication()
{
    // The list is emptied before any window is shown, so whatever a show sets off can add to a
    // fresh list without disturbing this loop.
    const QList<QPointer<QWidget>> hidden = std::exchange(m_hiddenWithApplication, {});
    for (const QPointer<QWidget> &widget : hidden) {
        // The QPointer is null if the widget was deleted while hidden; one that was shown again by
        // other means needs nothing.
        if (!widget || widget->isVisible())
            continue;
        // Behind the main window, which takes the keyboard after them.
        const bool withoutActivating = widget->testAttribute(Qt::WA_ShowWithoutActivating);
        // Set for this one show() only; the widget's own value is put back right after.
        widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
        widget->show();
        widget->setAttribute(Qt::WA_ShowWithoutActivating, withoutActivating);
    }
}

void QVZRMainWindowManager::showZinnorWindowWithoutActivating()
{
    // Bypasses the modal check, the prevention flags and the restoring of hidden windows in
    // showZinnorWindow().
    if (m_window)
        m_window->showWithoutActivating();
}

bool QVZRMainWindowManager::isZinnorWindowVisible() const
{
    return m_window && m_window->isVisibleWindow();
}

bool QVZRMainWindowManager::zinnorWindowHasFocus() const
{
    return m_window && m_window->hasWindowFocus();
}

bool QVZRMainWindowManager::zinnorWindowExpectsAbbreviationInput() const
{
    // Focus implies that the window exists, which is what allows the unguarded access after it. An
    // attached text input handler means that typing is not meant for an abbreviation.
    return zinnorWindowHasFocus() && !m_window->textInputHandler();
}

void QVZRMainWindowManager::preventShowingZinnorWindowWhenAppBecomesActive()
{
    m_preventShowing = true;
    // Numbers each request so that an older timer cannot cut a newer one short. After two quick
    // calls the first timer holds 1 and finds 2, so it leaves the flag; the second finds its own
    // number and clears it.
    const quint64 generation = ++m_preventShowingGeneration;
    QTimer::singleShot(preventionInterval, this, [this, generation] {
        if (generation == m_preventShowingGeneration)
            m_preventShowing = false;
    });
}

void QVZRMainWindowManager::preventMakeKeyWhenZinnorWindowIsShown()
{
    m_preventMakeKey = true;
    // Same scheme with a counter of its own, so the two preventions run out independently.
    const quint64 generation = ++m_preventMakeKeyGeneration;
    QTimer::singleShot(preventionInterval, this, [this, generation] {
        if (generation == m_preventMakeKeyGeneration)
            m_preventMakeKey = false;
    });
}

// ----------------------------------------------------------------------
// Activation.

void QVZRMainWindowManager::applicationDidBecomeActive()
{
    if (!m_window)
        return;
    // A show already asked for is completed at once. Otherwise the window comes up after a delay,
    // and only if no window is visible and no password dialog was in front just before.
    if (m_showWhenAppBecomesActive) {
        showAndActivate();
    } else if (!m_window->isVisibleWindow() && !isAnyOtherWindowVisible()
               && !m_environment.recentFrontProcessIsSecurityDialog()) {
        // The prevention flag is read when the timer fires, so a prevention requested during the
        // delay still counts.
        QTimer::singleShot(activationShowDelayMs, this, [this] { showZinnorWindowDueToActivation(); });
    }
    m_showWhenAppBecomesActive = false;
}

void QVZRMainWindowManager::showZinnorWindowDueToActivation()
{
    if (!m_preventShowing)
        showZinnorWindow();
    // Used up by this activation whether or not it held back the show.
    m_preventShowing = false;
}

void QVZRMainWindowManager::applicationWillResignActive()
{
    // Reached with no other window visible, so what hiding the application adds is the
    // announcement and the removal of tool tips and pop-ups.
    if (!m_environment.currentProcessIsBackgroundOnly() && !isAnyOtherWindowVisible()
        && !m_environment.frontProcessIsBackgroundOnly())
        hideZinnorApplication();
    // Runs in either case: with another window open, the main window alone is hidden and the other
    // one stays.
    hideZinnorWindow();
}

void QVZRMainWindowManager::applicationDidChangeScreenParameters()
{
    if (m_window)
        m_window->updateLocationOnScreen();
}

bool QVZRMainWindowManager::isAnyOtherWindowVisible() const
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Qt's isVisible() is also true for minimised and covered windows, so these count as
        // visible here.
        if (widget == m_window || !widget->isVisible())
            continue;
        // Tool tips and pop-ups belong to a window already counted, or to none.
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::ToolTip || type == Qt::Popup || type == Qt::Desktop)
            continue;
        if (m_window && m_window->isAncestorOf(widget))
            continue;
        return true;
    }
    return false;
}

// ----------------------------------------------------------------------
// The busy wait.

bool QVZRMainWindowManager::showIndeterminateProgressIndicator()
{
    // An end can arrive before its wait. It then raises the count to 1, and this call takes it
    // back to 0 and returns true without starting a loop.
    if (m_pendingEnds > 0) {
        --m_pendingEnds;
        return true;
    }
    if (m_busyLoop) {
        qCWarning(lcApp) << "Zinnor user interface is busy waiting already: the inner wait is cancelled";
        return false;
    }
    if (m_window)
        m_window->setShowingIndeterminateProgress(true);
    // The loop lives on this stack frame, so m_busyLoop is valid only until exec() has returned
    // and the pointer is cleared.
    QEventLoop loop;
    m_busyLoop = &loop;
    // A filter on the application object sees the events of all its windows, which blocks input to
    // each of them and not just to the main one.
    QCoreApplication::instance()->installEventFilter(this);
    // Anything else that ends the loop (a request to quit exits every loop)
    // cancels the wait.
    const int result = loop.exec();
    QCoreApplication::instance()->removeEventFilter(this);
    m_busyLoop = nullptr;
    if (m_window)
        m_window->setShowingIndeterminateProgress(false);
    if (result != busyWaitEnded)
        qCInfo(lcApp) << "Cancelling busy wait";
    // True means that the work reported its end; a cancel or a quit gives false.
    return result == busyWaitEnded;
}

void QVZRMainWindowManager::endShowingIndeterminateProgressIndicator()
{
    // Counted before posting, since event() acts only on a positive count. The queue takes
    // ownership of the event.
    ++m_pendingEnds;
    QCoreApplication::postEvent(this, new QEvent(busyWaitEndEvent), Qt::HighEventPriority);
}

void QVZRMainWindowManager::cancelIndeterminateProgressIndicator()
{
    // Without a running wait this does nothing, and unlike an end it is not kept for the next one.
    if (m_busyLoop)
        m_busyLoop->exit(busyWaitCancelled);
}

bool QVZRMainWindowManager::event(QEvent *event)
{
    if (event->type() == busyWaitEndEvent) {
        // An end that found no wait stays pending for the next one.
        if (m_busyLoop && m_pendingEnds > 0) {
            // One end finishes one wait. If the next wait has already taken this end from the
            // count, the late event finds 0 and does not stop a loop by mistake.
            --m_pendingEnds;
            m_busyLoop->exit(busyWaitEnded);
        }
        return true;
    }
    return QObject::event(event);
}

bool QVZRMainWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    // Without a wait, or for events that are not input, the normal delivery goes on.
    if (!m_busyLoop || !isUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && isCancellationKey(*static_cast<QKeyEvent *>(event)))
        m_busyLoop->exit(busyWaitCancelled);
    // The cancelling key itself is swallowed as well, so it does not also act on the window with
    // the focus.
    return true;
}

void QVZRMainWindowManager::setZinnorWindowWidth(double width)
{
    if (m_window)
        m_window->resizeTo(width);
}

void QVZRMainWindowManager::setZinnorWindowBackgroundBlurRadius(double radius)
{
    // The fraction is cut off, not rounded: 7.9 becomes 7.
    if (m_window)
        setPrivateWindowBackgroundBlurRadius(m_window, int(radius));
}

} // namespace zinnor

#include "moc_QVZRMainWindowManager.cpp"
