/*
 * Screens events around Qt's delivery. Nested events, and those that are neither keys nor mouse
 * buttons, take a short path; the outermost input event goes through a fixed sequence: hold it if
 * the controller is waiting, report changed modifiers, settle key-up calls and repeats, ask the
 * controller, deliver, then announce. Handlers reached during delivery steer the later steps
 * through the flag members. Held keys return as posted events and run the sequence from the start.
 */
#include "QVZRApplicationEvents.h"

#include "QVEventExtensions.h"
#include "QVEventModifierFlags.h"
#include "QVKeyEvent.h"
#include "QVSystemAlert.h"
#include "QVZRApplicationWindowController.h"
#include "QVZRCalculatorSession.h"
#include "QVZRShellKeyEvent.h"
#include "QVZRWelcomeWindow.h"
#include "QVZRWindowManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace zinnor {

namespace {

std::function<quint64()> &modifierFlagsQuery()
{
    static std::function<quint64()> query;
    return query;
}

// An installed query comes first, then the modifiers the event itself carries, which match the
// moment it was made; the keyboard's present state serves only events that carry none.
quint64 currentFlags(const QEvent *event)
{
    if (modifierFlagsQuery())
        return modifierFlagsQuery()();
    if (event->isInputEvent())
        return keyEquivalentModifierFlags(static_cast<const QInputEvent &>(*event));
    return QVEventModifierFlagsFromQtModifiers(QGuiApplication::keyboardModifiers())
        & QVEventModifierFlag::shiftControlOptionCommand;
}

bool isInputEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// Narrower than isInputEvent(): releases, double clicks and the middle button pass through the
// steps but are not announced.
bool isUserInput(const QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        return true;
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const Qt::MouseButton button = static_cast<const QMouseEvent *>(event)->button();
    return button == Qt::LeftButton || button == Qt::RightButton;
}

// Keeps the nesting depth and the outermost event's type while it is delivered.
class Delivery
{
public:
    Delivery(int &depth, QEvent::Type &current, QEvent::Type type)
        : m_depth(depth)
        , m_current(current)
        , m_previous(current)
    {
        ++m_depth;
        if (m_depth == 1)
            m_current = type;
    }
    // The depth is tested before it drops, so only the outermost delivery restores the type. An
    // ordinary Show sent during a key press runs at depth 2 and leaves KeyPress in place.
    ~Delivery()
    {
        if (m_depth == 1)
            m_current = m_previous;
        --m_depth;
    }

private:
    int &m_depth;
    QEvent::Type &m_current;
    QEvent::Type m_previous;
};

} // namespace

QVZRApplicationEvents::QVZRApplicationEvents()
    : m_context(std::make_unique<QObject>())
{ }

QVZRApplicationEvents::~QVZRApplicationEvents() = default;

QVZRApplicationEvents &QVZRApplicationEvents::sharedInstance()
{
    static QVZRApplicationEvents events;
    return events;
}

QVZRUserInputAnnouncements &QVZRApplicationEvents::announcements()
{
    // Lives until the process ends, like every shared service.
    static auto *announcements = new QVZRUserInputAnnouncements;
    return *announcements;
}

void QVZRApplicationEvents::setModifierFlagsQuery(std::function<quint64()> query)
{
    modifierFlagsQuery() = std::move(query);
}

bool QVZRApplicationEvents::handleEvent(QObject *receiver, QEvent *event, const std::function<bool()> &deliver)
{
    if (!event)
        return deliver();
    if (event->type() == QEvent::Show && applicationShouldIgnoreUserAttentionRequestsForWindow(receiver)) {
        // An alert opening: it must not draw attention to the program.
        const bool previous = std::exchange(m_ignoreUserAttentionRequests, true);
        const bool result = deliver();
        // The old value returns rather than false, so an alert shown while another is opening does
        // not end the outer one's silence.
        m_ignoreUserAttentionRequests = previous;
        return result;
    }
    if (!isInputEvent(event) || m_depth > 0) {
        Delivery delivery(m_depth, m_currentEventType, event->type());
        return deliver();
    }
    // The first-run choices of the welcome window take their keys as they come.
    if (QVZRWelcomeWindow::sharedInstance().isShowingInitialConfiguration()) {
        Delivery delivery(m_depth, m_currentEventType, event->type());
        return deliver();
    }

    // Held keys must leave before any state below changes, because they pass through here again
    // when posted back.
    if (holdKeyWhileWaiting(receiver, event))
        return true;

    // Kept in a member so that a handler can withdraw the announcement while the event is being
    // delivered.
    m_postUserInputNotification = isUserInput(event);

    const quint64 flags = currentFlags(event);
    if (flags != m_lastKeyEquivalentModifierFlags) {
        if (QVZRApplicationWindowController::exists())
            QVZRApplicationWindowController::sharedInstance().handleApplicationKeyEquivalentModifierFlagsChanged(flags);
        m_lastKeyEquivalentModifierFlags = flags;
    }

    bool consumed = false;
    // The waiting call is taken out of its slot before it runs, so it runs once and may set a new
    // one for a later release.
    if (event->type() == QEvent::KeyRelease) {
        // The release that X sends between two repeats is no key-up.
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat() && m_keyUpInvocation)
            std::exchange(m_keyUpInvocation, nullptr)();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat()) {
            // A repeat shows that the key is being held, so the call waiting for its release is
            // dropped.
            m_keyUpInvocation = nullptr;
            if (m_suppressKeyRepeatEvents) {
                m_postUserInputNotification = false;
                return true;
            }
        } else {
            m_suppressKeyRepeatEvents = false;
        }
        if (QVZRApplicationWindowController::exists() && QVZRWindowManager::windowManager().zinnorWindowHasFocus())
            consumed = !QVZRApplicationWindowController::sharedInstance().shouldSendKeyDownEvent(
                QVZRKeyEventFromQKeyEvent(*key));
    }

    bool result = true;
    {
        // This scope ends before the announcement, so listeners run with the depth back at 0.
        Delivery delivery(m_depth, m_currentEventType, event->type());
        if (consumed)
            event->accept();
        else
            result = deliver();
    }
    if (std::exchange(m_postUserInputNotification, false))
        emit announcements().userInput(this);
    return result;
}

// The net must not fire before the slowest answer a handler still waits for.
static_assert(QVZRApplicationEvents::kLongestKeyWaitMs > QVZRCalculatorSession::timeLimit.count());

bool QVZRApplicationEvents::holdKeyWhileWaiting(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // Only the first key asks the controller; later presses and releases join the queue unasked,
    // so they cannot overtake it.
    if (m_heldKeys.empty()) {
        if (!QVZRApplicationWindowController::exists() || !QVZRWindowManager::windowManager().zinnorWindowHasFocus())
            return false;
        // The number ties the callback to this wait. If it becomes 1, the first resume that finds
        // keys sends them and moves it to 2; a later one, from the controller or the timer, still
        // carries 1 and does nothing.
        const quint64 hold = ++m_hold;
        const QPointer<QObject> context = m_context.get();
        const auto resume = [this, context, hold] {
            if (context)
                resumeHeldKeys(hold);
        };
        if (!QVZRApplicationWindowController::sharedInstance().keysMustWait(resume))
            return false;
        // An answer that never comes (its program stuck, the handler kept
        // elsewhere) must not keep the keyboard.
        QTimer::singleShot(kLongestKeyWaitMs, m_context.get(), resume);
    }
    // The event belongs to its sender and may be gone after this returns, so a clone is kept; the
    // receiver is tracked weakly because it may die during the wait.
    m_heldKeys.push_back(HeldKey{receiver, std::unique_ptr<QEvent>(event->clone())});
    event->accept();
    return true;
}

void QVZRApplicationEvents::resumeHeldKeys(quint64 hold)
{
    if (hold != m_hold || m_heldKeys.empty())
        return;
    ++m_hold;
    // Posted, they come back through the event loop as if typed now: a Return
    // among them may make the ones after it wait again.
    for (HeldKey &held : std::exchange(m_heldKeys, {})) {
        // postEvent() takes ownership of the released event. A key whose receiver has died is
        // destroyed with the queue.
        if (held.receiver)
            QCoreApplication::postEvent(held.receiver, held.event.release());
    }
}

// A pending skip is used up by the first request, which answers false; a null call still counts as
// activated.
bool QVZRApplicationEvents::activateIgnoringOtherApps(const std::function<void()> &activate)
{
    if (std::exchange(m_preventNextActivation, false))
        return false;
    if (activate)
        activate();
    return true;
}

bool QVZRApplicationEvents::currentEventIsKeyDown() const
{
    return m_currentEventType == QEvent::KeyPress || m_currentEventType == QEvent::ShortcutOverride;
}

bool QVZRApplicationEvents::applicationShouldIgnoreUserAttentionRequestsForWindow(const QObject *window)
{
    return qobject_cast<const QVSystemAlert *>(window) != nullptr;
}

} // namespace zinnor

#include "moc_QVZRApplicationEvents.cpp"
