// The main window: showing, hiding and focus, the desktop it asks, and how
// its keys reach the controller.
#include "QVKeyboardInputSourceManager.h"
#include "QVProcess.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVScreens.h"
#include "QVSingleLineTextField.h"
#include "QVSystemAlert.h"
#include "QVUserDefaults.h"
#include "QVZRBackgroundView.h"
#include "QVZRFrontApplication.h"
#include "QVZRInputAreaView.h"
#include "QVZRLargeType.h"
#include "QVZRPointerState.h"
#include "QVZRTextInputTextField.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"
#include "QVZRWindowManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <memory>
#include <xcb/xcb.h>

namespace {

const QString kAutohide = QStringLiteral("Autohide");
const QString kAutohideAnimation = QStringLiteral("_AutohideAnimation");
const QString kOrderOutDelay = QStringLiteral("_OrderOutDelay");
const QString kPreferredInputSource = QStringLiteral("PreferredKeyboardInputSource");

// Pixels of a slide's last steps.
constexpr double slideInIncrement = 7;
// Smaller than the step for sliding in, so the last stretch of sliding out takes more ticks.
constexpr double slideOutIncrement = 5;
constexpr int orderOutAfterMouseUpDelay = 100; // ms

QVUserDefaults &defaults()
{
    return QVUserDefaults::standardUserDefaults();
}

// An unset default counts as on, which is why the value is tested for validity before it is
// converted.
bool autohide()
{
    const QVariant value = defaults().objectForKey(kAutohide);
    return value.isValid() ? value.toBool() : true;
}

// The two low bits choose how the window comes and goes: 0 at once, 1 a slide, 2 a fade (also when
// unset), 3 a slide whose opacity follows the visible part. Higher bits are ignored, so 6 is a
// fade like 2.
qint64 autohideAnimation()
{
    const QVariant value = defaults().objectForKey(kAutohideAnimation);
    return value.isValid() ? value.toLongLong() : 2;
}

bool isFade(qint64 animation)
{
    return (animation & 3) == 2;
}

// Null without an application object or on a platform other than X11; callers must handle that
// case.
xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether the left button is held: the X server's pointer state, else what
// Qt saw of the application's own windows. Other buttons never count.
bool leftMouseButtonDown()
{
    if (const std::optional<bool> down = QVZRLeftMouseButtonIsDown())
        return *down;
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

// On X11 a compositing manager owns the selection _NET_WM_CM_S0 of screen 0, so an owner means
// that translucency works.
bool x11Compositing()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return true; // Wayland compositors, and the offscreen platform, draw translucency.
    const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S0");
    // The atom is looked up without creating it: when no client has ever named it, the reply holds
    // no atom and nothing can own the selection. xcb replies are allocated with malloc, hence free
    // as the deleter.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, true, uint16_t(name.size()), name.constData()),
                              nullptr),
        &free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// Built from the defaults at first use and shared by every window.
QVZRWindow::Environment &installedEnvironment()
{
    static QVZRWindow::Environment environment = QVZRWindow::defaultEnvironment();
    return environment;
}

} // namespace

// ----------------------------------------------------------------------
// The desktop.

QVZRWindow::Environment QVZRWindow::defaultEnvironment()
{
    Environment environment;
    environment.validFrame = [](const QScreen *screen) {
        return screen ? QVZRWindowGeometry::validFrame(QRectF(screen->geometry()), QRectF(screen->availableGeometry()))
                      : QRectF();
    };
    environment.visibleFrame
        = [](const QScreen *screen) { return screen ? QRectF(screen->availableGeometry()) : QRectF(); };
    // The screen under the pointer, or the primary screen when the pointer is on none.
    environment.mainScreen = [] {
        QScreen *screen = screenOfPointer();
        return screen ? screen : QGuiApplication::primaryScreen();
    };
    environment.mouseButtonDown = leftMouseButtonDown;
    // The X11 answer wins when there is one; otherwise the front process is compared with this
    // one, and an unknown process on either side counts as not being in front.
    environment.isFrontApplication = [] {
        if (const std::optional<bool> front = QVZRApplicationIsFrontOnX11())
            return *front;
        const QVProcessPtr front = QVProcess::frontProcess();
        const QVProcessPtr current = QVProcess::currentProcess();
        return front && current && front->isEqualToProcess(current.get());
    };
    environment.screenShowsFullscreenWindow = [](const QScreen *screen) { return isShowingFullscreenWindow(screen); };
    environment.isCompositing = x11Compositing;
    return environment;
}

// Starts from the defaults and not from what is installed: functions left empty go back to their
// defaults, even if an earlier call replaced them. An empty environment therefore restores
// everything.
void QVZRWindow::setEnvironment(const Environment &environment)
{
    Environment merged = defaultEnvironment();
    if (environment.validFrame)
        merged.validFrame = environment.validFrame;
    if (environment.visibleFrame)
        merged.visibleFrame = environment.visibleFrame;
    if (environment.mainScreen)
        merged.mainScreen = environment.mainScreen;
    if (environment.mouseButtonDown)
        merged.mouseButtonDown = environment.mouseButtonDown;
    if (environment.isFrontApplication)
        merged.isFrontApplication = environment.isFrontApplication;
    if (environment.screenShowsFullscreenWindow)
        merged.screenShowsFullscreenWindow = environment.screenShowsFullscreenWindow;
    if (environment.isCompositing)
        merged.isCompositing = environment.isCompositing;
    installedEnvironment() = merged;
}

const QVZRWindow::Environment &QVZRWindow::environment()
{
    return installedEnvironment();
}

// ----------------------------------------------------------------------
// Showing and hiding.

void QVZRWindow::makeKeyAndOrderFront()
{
    // The location is settled first because qvOrderFront() takes its target from the proposed
    // input area frame.
    updateLocationOnScreen();
    qvOrderFront();
    // Must be cleared before show(), since orderFront() may have left it set, and Qt reads it when
    // the window is shown.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    show();
    raise();
    activateWindow();
    // A focus already inside this window is kept; otherwise it goes to the text field when there
    // is one, else to the input area.
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != this)
        (textInputTextField() ? static_cast<QWidget *>(textInputTextField()) : m_inputAreaView)
            ->setFocus(Qt::ActiveWindowFocusReason);
    // Set after qvOrderFront(), which reads the old value to tell whether a slide has to start
    // from outside.
    m_visible = true;
}

// Shows the window without activating it, and so leaves the keyboard focus where it is.
void QVZRWindow::orderFront()
{
    qvOrderFront();
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    raise();
    m_visible = true;
}

// Places the window and starts its fade or slide; the callers do the actual showing. A pending
// delayed hide is dropped together with its delay, so it can't take away a window that was just
// asked for.
void QVZRWindow::qvOrderFront()
{
    cancelDelayedOrderOut();
    m_orderOutDelay = 0;
    const QRectF valid = validFrameForScreen(nullptr);
    const QRectF proposed = proposedInputAreaFrameOnScreen();
    const QRectF frame = frameRect();
    // The window's top meets the proposed input area's top.
    const double targetY = proposed.top();
    const qint64 animation = autohideAnimation();

    if (isFade(animation)) {
        setFrameOrigin(QPointF(frame.x(), targetY));
        setAlphaValue(1.0, true);
    } else if (!(animation & 1)) {
        setFrameOrigin(QPointF(frame.x(), targetY));
        setAlphaValue(1.0);
    } else {
        // A slide makes sense only at an edge of the valid area. With a valid area from 0 to 1080
        // and a window 200 high, a target of 880 is docked at the bottom and 0 at the top; a
        // target of 500 is neither, and the window appears there at once.
        const bool dockedBottom = targetY + frame.height() == valid.bottom();
        const bool dockedTop = targetY == valid.top();
        if (!dockedBottom && !dockedTop) {
            setFrameOrigin(QPointF(frame.x(), targetY));
            setAlphaValue(1.0);
        } else {
            // A hidden window starts one input area height beyond its target, on the side of the
            // nearer edge: for target 0 and height 40 it starts at -40 and comes down. A visible
            // window slides from where it is, which also turns back a slide out that is under way.
            if (!m_visible) {
                const QRectF screenFrame = validScreenFrameAtPoint(QPointF(proposed.x(), proposed.center().y()));
                const bool upper = proposed.center().y() < screenFrame.center().y();
                setFrameOrigin(QPointF(frame.x(), upper ? targetY - proposed.height() : targetY + proposed.height()));
            }
            // slideToY() turned the action menu's tracking area off for the time of the motion;
            // the completion turns it on again.
            slideToY(targetY, slideInIncrement, [this] {
                m_inputAreaView->disableActionMenuTrackingArea(false);
                m_inputAreaView->updateTrackingAreas();
            });
        }
    }
    m_inputAreaView->setActionMenuButtonVisible(false);
    m_inputAreaView->updateZinnorMenuButtonVisibility();
}

void QVZRWindow::orderOut()
{
    cancelDelayedOrderOut();
    if (m_orderOutDelay == 0)
        qvOrderOut();
    else
        m_orderOutTimer.start(int(m_orderOutDelay * 1000));
}

void QVZRWindow::cancelDelayedOrderOut()
{
    m_orderOutTimer.stop();
}

// The delay holds for one hide: qvOrderFront() and qvOrderOut() both set it back to 0. With
// autohide off there is nothing to delay.
void QVZRWindow::applyOrderOutDelay()
{
    m_orderOutDelay = autohide() ? defaults().doubleForKey(kOrderOutDelay) : 0;
}

// With autohide off the window stays up: the notification is still posted and the delay cleared,
// but nothing is hidden.
void QVZRWindow::qvOrderOut()
{
    QVNotificationCenter::defaultCenter().post(willOrderOutNotification(), this);
    if (autohide())
        orderOutWithAnimation(autohideAnimation());
    m_orderOutDelay = 0;
}

// Every branch ends in orderOutAndReset(), but a fade or slide gets there only ticks later. Until
// then the window is still shown and m_visible stays true.
void QVZRWindow::orderOutWithAnimation(qint64 animation)
{
    invalidateTextInputHandler();
    const QRectF frame = frameRect();
    const QRectF valid = validFrameForScreen(currentScreen());
    if (isFade(animation)) {
        // The rest happens in fadeDidReachZero(), once the opacity arrives at 0.
        setAlphaValue(0.0, true);
        return;
    }
    if (!(animation & 1) || !m_visible) {
        orderOutAndReset();
        return;
    }
    // Unlike on showing, a window that reaches past an edge counts as docked too.
    if (frame.bottom() >= valid.bottom() || frame.top() <= valid.top()) {
        const QRectF screenFrame = validScreenFrameAtPoint(QPointF(frame.x(), frame.center().y()));
        const bool upper = frame.center().y() < screenFrame.center().y();
        // The target lies just outside the valid area: for an area from 0 to 1080 and a window 200
        // high, -200 at the top or 1080 at the bottom. If the window can't be moved that far, the
        // animation ends the slide where it stands and still runs the completion, so the window
        // gets hidden.
        slideToY(upper ? valid.top() - frame.height() : valid.bottom(), slideOutIncrement,
                 [this] { orderOutAndReset(); });
        return;
    }
    orderOutAndReset();
}

// The common end of hiding. The notification comes last, so that its observers find the window
// hidden, m_visible false and the text input handler detached.
void QVZRWindow::orderOutAndReset()
{
    hide();
    m_visible = false;
    detachTextInputHandler();
    setShowsAutoActivationIndication(false);
    setShowsInstantSendIndication(false);
    QVNotificationCenter::defaultCenter().post(didOrderOutNotification(), this);
}

void QVZRWindow::slideToY(double y, double increment, std::function<void()> completion)
{
    m_inputAreaView->disableActionMenuTrackingArea(true);
    // Bit 1 of the setting makes the opacity follow the visible part: set for 3, clear for 1.
    m_animation.slideTo(y, increment, autohideAnimation() & 2, std::move(completion));
}

void QVZRWindow::performClose()
{
    QVZRWindowManager::windowManager().hideZinnorApplication();
}

void QVZRWindow::closeEvent(QCloseEvent *event)
{
    // Closing hides the application; the window lives as long as it does.
    event->ignore();
    performClose();
}

// QVZRWindowAnimation::Host

void QVZRWindow::applyAnimationOpacity(double opacity)
{
    setWindowOpacity(opacity);
}

double QVZRWindow::animationY() const
{
    return geometry().y();
}

double QVZRWindow::setAnimationY(double y)
{
    // The conversion cuts off fractions. The position is read back because the window may not have
    // gone where it was sent, and tickSlide() ends the slide when it did not move at all.
    move(geometry().x(), int(y));
    updateRoundedCorners();
    return geometry().y();
}

// Without a screen or a height there is nothing to measure, and 1.0 keeps the window opaque.
double QVZRWindow::visibleFractionOfWindow() const
{
    const QRectF frame = frameRect();
    QScreen *screen = currentScreen();
    if (!screen || frame.height() <= 0)
        return 1.0;
    // A window 200 high with 50 inside the visible area gives 0.25; one wholly outside gives an
    // empty intersection and so 0.
    const QRectF visible = environment().visibleFrame(screen).intersected(frame);
    return visible.height() / frame.height();
}

void QVZRWindow::fadeDidReachZero()
{
    orderOutAndReset();
}

// ----------------------------------------------------------------------
// Focus.

bool QVZRWindow::isKeyWindow() const
{
    return isActiveWindow();
}

// True for message boxes, the active modal widget and the window of the current system alert.
// Null, meaning no window of this application, is never an alert.
bool QVZRWindow::isAlertWindow(const QWidget *window) const
{
    if (!window)
        return false;
    if (qobject_cast<const QMessageBox *>(window) || window == QApplication::activeModalWidget())
        return true;
    const QVSystemAlert *alert = QVSystemAlert::currentApplicationModalAlert();
    return alert && alert->window() == window;
}

void QVZRWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    const bool active = isActiveWindow();
    // m_wasActive lets only real changes through, so gaining and losing the key status alternate
    // and the input source is saved and restored in pairs.
    if (active && !m_wasActive) {
        m_wasActive = true;
        becomeKeyWindow();
        m_delegate->windowDidBecomeKey();
    } else if (!active && m_wasActive) {
        m_wasActive = false;
        // Null when no window of this application is active, which resignKeyWindow() takes as the
        // focus having left it.
        QWidget *newKeyWindow = QApplication::activeWindow();
        resignKeyWindow(newKeyWindow);
        m_delegate->windowDidResignKey(newKeyWindow);
    }
}

void QVZRWindow::becomeKeyWindow()
{
    if (m_inputAreaView->dimmedNonKeyWindowIndication())
        update();
    selectPreferredKeyboardInputSource();
}

void QVZRWindow::resignKeyWindow(QWidget *newKeyWindow)
{
    restorePreviousKeyboardInputSource();
    // The preview panel, large type and alerts belong to the work in this window, so it stays up
    // behind them.
    const bool keepsWindow = newKeyWindow
        && (QVQuickLookPreviewPanel::isQuickLookWindow(newKeyWindow)
            || QVZRLargeType::sharedInstance().isLargeTypeWindow(newKeyWindow) || isAlertWindow(newKeyWindow));
    // While the left button is down the window is left alone, as the press may be the start of a
    // drag to it; mouseButtonReleased() takes up the hiding afterwards.
    if (!environment().mouseButtonDown()) {
        // With autohide off, hiding never gets as far as orderOutAndReset(), so the text input
        // handler is detached here.
        if (!autohide())
            detachTextInputHandler();
        if (!keepsWindow && !m_delegate->shouldPreserveKeyWindow())
            orderOut();
    }
    if (m_inputAreaView->dimmedNonKeyWindowIndication())
        update();
}

// The short delay leaves time for preventOrderOutAfterMouseButtonReleased() to call the hiding
// off. Nothing starts when the window is hidden or this application is in front.
void QVZRWindow::mouseButtonReleased()
{
    if (m_visible && !environment().isFrontApplication())
        m_orderOutAfterMouseUpTimer.start(orderOutAfterMouseUpDelay);
}

void QVZRWindow::preventOrderOutAfterMouseButtonReleased()
{
    m_orderOutAfterMouseUpTimer.stop();
}

void QVZRWindow::autohideDidChange()
{
    const bool on = autohide();
    m_inputAreaView->setShowsAutohideOffIndication(!on);
    // A hidden window stays hidden: the setting changes how it goes, not
    // whether it is up.
    if (!m_visible)
        return;
    // Turning autohide off, or having the key status, keeps the window up; orderFront() also
    // cancels a hide that was waiting. Otherwise the window lost the focus earlier and now goes.
    if (!on || isKeyWindow())
        orderFront();
    else
        orderOut();
}

void QVZRWindow::nonactivatingModeDidChange()
{
    const QVariant mode = defaults().objectForKey(QStringLiteral("NonactivatingMode"));
    const bool flag = mode.isValid() ? mode.toBool() : true;
    setProperty(QVNonActivatingPanelProperty, flag);
    // The native window exists only once the widget has been created on the platform; until then
    // the widget's property alone holds the mode.
    if (windowHandle())
        windowHandle()->setProperty(QVNonActivatingPanelProperty, flag);
}

// ----------------------------------------------------------------------
// Keyboard input sources.

void QVZRWindow::selectPreferredKeyboardInputSource()
{
    const QString identifier = defaults().stringForKey(kPreferredInputSource);
    if (identifier.isEmpty())
        return;
    QVKeyboardInputSourceManager &manager = QVKeyboardInputSourceManager::sharedInstance();
    const std::shared_ptr<QVKeyboardInputSource> preferred = manager.keyboardInputSourceWithIdentifier(identifier);
    const std::shared_ptr<QVKeyboardInputSource> current = manager.currentKeyboardInputSource();
    // With an unknown source, or the preferred one already selected, nothing is remembered, so
    // restorePreviousKeyboardInputSource() will change nothing either.
    if (!preferred || (current && *current == *preferred))
        return;
    // Remembered before the switch, because afterwards the manager would report the preferred
    // source as current.
    m_previousKeyboardInputSource = current;
    m_preferredKeyboardInputSource = preferred;
    manager.selectKeyboardInputSource(*preferred);
    m_keyboardInputSourceCheckTimer.start();
}

// Compares the current source with the one selected on activation. Forgetting the previous source
// is what keeps a later restore from undoing the user's choice.
void QVZRWindow::pollSelectedKeyboardInputSource()
{
    if (!m_preferredKeyboardInputSource) {
        m_keyboardInputSourceCheckTimer.stop();
        return;
    }
    const std::shared_ptr<QVKeyboardInputSource> current
        = QVKeyboardInputSourceManager::sharedInstance().currentKeyboardInputSource();
    if (!current || !(*current == *m_preferredKeyboardInputSource)) {
        // The user chose another source: leave it.
        m_previousKeyboardInputSource.reset();
        m_keyboardInputSourceCheckTimer.stop();
    }
}

void QVZRWindow::restorePreviousKeyboardInputSource()
{
    m_keyboardInputSourceCheckTimer.stop();
    // One last check catches a change made since the last timer tick, so it must come before the
    // test below. If A was replaced by the preferred B and the user then chose C, A is forgotten
    // here and C stays.
    pollSelectedKeyboardInputSource();
    QVKeyboardInputSourceManager &manager = QVKeyboardInputSourceManager::sharedInstance();
    const std::shared_ptr<QVKeyboardInputSource> current = manager.currentKeyboardInputSource();
    if (m_previousKeyboardInputSource && !(current && *current == *m_previousKeyboardInputSource))
        manager.selectKeyboardInputSource(*m_previousKeyboardInputSource);
    // Both are cleared so that the next activation starts afresh.
    m_previousKeyboardInputSource.reset();
    m_preferredKeyboardInputSource.reset();
}

// ----------------------------------------------------------------------
// Events.

bool QVZRWindow::ownsWidget(const QObject *object) const
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->window() == this;
}

bool QVZRWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease;
    if ((!key && !mouse) || !ownsWidget(watched))
        return QWidget::eventFilter(watched, event);
    // Each event once: where Qt delivers it first (the focus widget, else the
    // input area or the window), not again as it propagates to the parents.
    QWidget *focus = QApplication::focusWidget();
    // The window itself having the focus doesn't count as focus inside it; keys then go through
    // the fallback receivers.
    const bool focusHere = focus && focus->window() == this && focus != this;
    const bool first = focusHere ? watched == focus
                                 : watched == this || watched == m_inputAreaView
            || (textInputTextField() && watched == static_cast<QObject *>(textInputTextField()));
    if (key && !first)
        return QWidget::eventFilter(watched, event);
    // Moves the focus to the input area, so that the following keys arrive there directly.
    if (key && !focusHere)
        m_inputAreaView->setFocus(Qt::OtherFocusReason);
    // Told before the key is handled, since handleKeyEvent() leaves pure modifier keys alone on
    // the strength of this call. Mouse events come here too, so modifiers changed while another
    // window had the focus are noticed at a click.
    m_delegate->handleWindowFlagsChanged(QGuiApplication::keyboardModifiers());
    if (key && handleKeyEvent(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Offers a key to its takers in a fixed order: shortcuts, closing, the controller's plain keys,
// then Escape for the text field. True consumes the event; false lets it go on to the widget with
// the focus.
bool QVZRWindow::handleKeyEvent(QKeyEvent *event)
{
    // A modifier key alone changes the flags, which the controller has heard.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return false;
    default:
        break;
    }
    if (event->type() == QEvent::KeyRelease)
        return m_delegate->handleKeyUpEvent(*event);
    if (event->modifiers() & (Qt::MetaModifier | Qt::ControlModifier)) {
        QVZRItemListManager *manager = m_delegate->itemListManager();
        // While text is being typed and the list does not show its result, shortcuts skip
        // performKeyEquivalent() so that the field can have its own editing keys. They still go
        // through the close check and handleKeyDownEvent() below.
        const bool fieldOnly = isTextInputInProgress() && !(manager && manager->isShowingTextInputResult());
        if (!fieldOnly && m_delegate->performKeyEquivalent(*event))
            return true;
        // Tested after the controller, which can thus claim the close shortcut for itself.
        if (event->matches(QKeySequence::Close)) {
            performClose();
            return true;
        }
    }
    if (m_delegate->handleKeyDownEvent(*event))
        return true;
    // The field takes the keys the controller leaves to it, but Escape means
    // nothing to a line of text: it cancels, through the controller's Escape
    // steps (an input method composing text keeps it).
    QVSingleLineTextField *field = textInputTextField();
    if (event->key() == Qt::Key_Escape && field && field->hasFocus() && !field->hasMarkedText()) {
        m_delegate->cancelOperation(event->modifiers());
        return true;
    }
    return false;
}

bool QVZRWindow::event(QEvent *event)
{
    // Gives an activated window a focus widget when there is none, so that typing has a receiver;
    // an existing focus is left as it is.
    if (event->type() == QEvent::WindowActivate && !QApplication::focusWidget())
        m_inputAreaView->setFocus(Qt::ActiveWindowFocusReason);
    return QWidget::event(event);
}
