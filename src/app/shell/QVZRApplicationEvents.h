// What the application object does with every event before Qt delivers it:
// the user-input announcement after clicks and key presses, the call waiting
// for the next key release, the suppression of key repeats, the main
// window's controller's question before a key press is dispatched, the
// modifier keys handed to the controller, the activation that is skipped
// once, and alerts that never ask for the user's attention.
//
// QVZRApplication runs each event through sharedInstance() from notify();
// the key handling and the controllers call the flag operations. Tests drive
// an instance of their own with made-up events. Main thread only.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRApplicationEvents;

// Tells of the user's input for every instance: the hot-key gestures follow
// the application object's, and tests run instances of their own.
class QVZRUserInputAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // After each left or right mouse press and each key press the events
    // delivered (or the controller took).
    void userInput(QVZRApplicationEvents *events);
};

class QVZRApplicationEvents
{
public:
    // Keys wait at most this long behind a Return that waits for its answer:
    // a net for an answer that never comes, so longer than any handler's own
    // limit (the calculator gives up after 2 s and then commits what it has;
    // keys let go at the same moment could act before that commit).
    static constexpr int kLongestKeyWaitMs = 5000;

    QVZRApplicationEvents();
    ~QVZRApplicationEvents();

    // The instance of the application object.
    static QVZRApplicationEvents &sharedInstance();
    // Where the user's input is told.
    static QVZRUserInputAnnouncements &announcements();

    // Runs the event: the steps before dispatch, then deliver() (the base's
    // delivery) unless the event was consumed; answers what delivery
    // answered, true for a consumed event. Events that arrive while another
    // input event is being delivered (Qt hands the same press to the window
    // and then to its widgets) are only delivered.
    bool handleEvent(QObject *receiver, QEvent *event, const std::function<bool()> &deliver);

    // Runs the call at the next key release (null: none), once.
    void setKeyUpInvocation(std::function<void()> invocation) { m_keyUpInvocation = std::move(invocation); }
    bool hasKeyUpInvocation() const { return bool(m_keyUpInvocation); }
    // Swallows the repeats of the key held now, until a key is pressed anew.
    void suppressSubsequentKeyRepeatEvents() { m_suppressKeyRepeatEvents = true; }
    // No user-input announcement for the event being delivered.
    void preventUserInputNotificationForCurrentEvent() { m_postUserInputNotification = false; }
    // The next activation request does nothing.
    void preventNextActivation() { m_preventNextActivation = true; }

    // An activation request: runs activate() unless the previous call asked
    // to skip this one. Whether it activated.
    bool activateIgnoringOtherApps(const std::function<void()> &activate);

    // While an alert opens, requests for the user's attention are ignored.
    bool ignoresUserAttentionRequests() const { return m_ignoreUserAttentionRequests; }
    // Whether the event being delivered (outermost) is a key press: a key
    // equivalent typed, not a menu item clicked.
    bool currentEventIsKeyDown() const;

    // Whether the window asks to be left alone by attention requests: alerts do.
    static bool applicationShouldIgnoreUserAttentionRequestsForWindow(const QObject *window);

    // The modifier keys of the key-equivalent flags now; the keyboard's
    // unless a test installs its own (null: back to the keyboard's).
    static void setModifierFlagsQuery(std::function<quint64()> query);

private:
    // Keeps a key press or release for later while the keys must wait, and
    // every one after it until they go on; whether it did.
    bool holdKeyWhileWaiting(QObject *receiver, QEvent *event);
    // Sends the kept keys again, in order, to where they were going.
    void resumeHeldKeys(quint64 hold);

    struct HeldKey
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::deque<HeldKey> m_heldKeys;
    quint64 m_hold = 0;
    // The context of the calls that resume the keys: they do nothing once
    // this object is gone.
    std::unique_ptr<QObject> m_context;
    std::function<void()> m_keyUpInvocation;
    quint64 m_lastKeyEquivalentModifierFlags = 0;
    bool m_postUserInputNotification = false;
    bool m_suppressKeyRepeatEvents = false;
    bool m_preventNextActivation = false;
    bool m_ignoreUserAttentionRequests = false;
    int m_depth = 0;
    QEvent::Type m_currentEventType = QEvent::None;
};

} // namespace zinnor
