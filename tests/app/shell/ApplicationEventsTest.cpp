// The application object's handling of every event: what reaches the
// window, what is swallowed, the user-input announcement, key-up calls,
// activation and the Quit question.
#include "QVUserDefaults.h"
#include "QVZRApplication.h"
#include "QVZRApplicationEvents.h"
#include "QVZRWelcomeWindow.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Sends events through an instance of its own, with a window that counts as key, and collects the
// announcements made meanwhile. The tests compare what was delivered with what was announced,
// since either can happen without the other.
class ApplicationEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The receiver is the context object, so the connection ends with the fixture and no later
        // announcement writes to a list that is gone.
        QObject::connect(&QVZRApplicationEvents::announcements(), &QVZRUserInputAnnouncements::userInput, &receiver,
                         [this](QVZRApplicationEvents *poster) { posters.append(poster); });
        // The controller is asked about keys while its window is key; tests about other windows
        // turn this off.
        fakes.manager->keyWindow = true;
    }
    void TearDown() override
    {
        // Each announcement names the instance whose event it was.
        EXPECT_EQ(posters, QList<QVZRApplicationEvents *>(posters.size(), &events));
    }

    // Runs a key press or release through the events; whether it was delivered.
    bool key(QEvent::Type type, int qtKey, const QString &text, bool autoRepeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(type, qtKey, modifiers, text, autoRepeat);
        bool delivered = false;
        // The callback stands for the normal delivery. If it does not run, the event was
        // swallowed, and that is what this helper reports, not the return value of handleEvent.
        events.handleEvent(&receiver, &event, [&] {
            delivered = true;
            return true;
        });
        return delivered;
    }

    InstalledWindowFakes fakes;
    QVZRApplicationEvents events;
    QObject receiver;
    // The user-input announcements, by the instance that made each.
    QList<QVZRApplicationEvents *> posters;
};

} // namespace

TEST_F(ApplicationEvents, KeyHandledByTheControllerIsNotDeliveredButStillNotifies)
{
    // False from the controller means that it has dealt with the key, true that the key goes on to
    // the window. So "a" is held back and "b" is delivered, and both are announced.
    fakes.controller->keyDown = [](const QVKeyEvent &event) { return event.characterCode() != u'a'; };
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a")));
    EXPECT_EQ(posters.size(), 1);
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_B, QStringLiteral("b")));
    EXPECT_EQ(posters.size(), 2);
}

TEST_F(ApplicationEvents, ControllerIsNotAskedWhileTheWindowIsNotKey)
{
    fakes.manager->keyWindow = false;
    // This controller would take every key, so a delivered key proves that it was not asked.
    fakes.controller->keyDown = [](const QVKeyEvent &) { return false; };
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a")));
}

TEST_F(ApplicationEvents, SuppressedRepeatsAreSwallowedUntilTheKeyIsPressedAgain)
{
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a")));
    // Called while the key is still down: the repeats that follow are dropped, but the release
    // goes through.
    events.suppressSubsequentKeyRepeatEvents();
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"), true));
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"), true));
    EXPECT_EQ(posters.size(), 1) << "a swallowed repeat announces nothing";
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a")));
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a")));
    // After the release and a new press, repeats of the same key are delivered again.
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"), true));
}

TEST_F(ApplicationEvents, KeyUpInvocationRunsOnceAtARealRelease)
{
    int calls = 0;
    events.setKeyUpInvocation([&] { ++calls; });
    // X sends a release before each repeat: that is no key-up.
    key(QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"), true);
    EXPECT_EQ(calls, 0);
    key(QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"));
    // The first real release used the call up, so this one finds nothing left to run.
    key(QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(calls, 1);
}

TEST_F(ApplicationEvents, RepeatClearsTheKeyUpInvocation)
{
    int calls = 0;
    events.setKeyUpInvocation([&] { ++calls; });
    // A repeat means that the key is being held, and the waiting call is dropped; the release
    // after it runs nothing.
    key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"), true);
    key(QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(calls, 0);
}

TEST_F(ApplicationEvents, NotificationCanBePreventedDuringDelivery)
{
    QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    events.handleEvent(&receiver, &event, [&] {
        // Runs inside the delivery, as a widget's own handler would. It can still stop the
        // announcement, because that is made after the delivery returns.
        events.preventUserInputNotificationForCurrentEvent();
        return true;
    });
    EXPECT_EQ(posters.size(), 0);
}

TEST_F(ApplicationEvents, ClicksNotifyAndNestedDeliveriesAreOnlyDelivered)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    int nested = 0;
    events.handleEvent(&receiver, &press, [&] {
        // Qt hands the same press on to the widget under the mouse.
        QMouseEvent inner(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        // Handled while the outer call is still running. The inner press has to reach its target,
        // so nested becomes 1, but the two together are one click and give one announcement.
        events.handleEvent(&receiver, &inner, [&] {
            ++nested;
            return true;
        });
        return true;
    });
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(posters.size(), 1);
    QMouseEvent middle(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::MiddleButton, Qt::MiddleButton,
                       Qt::NoModifier);
    // A press of the middle button is not announced, so the count stays at 1.
    events.handleEvent(&receiver, &middle, [] { return true; });
    EXPECT_EQ(posters.size(), 1);
}

TEST_F(ApplicationEvents, ChangedModifiersAreHandedToTheController)
{
    key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"), false, Qt::ShiftModifier);
    key(QEvent::KeyPress, Qt::Key_B, QStringLiteral("b"), false, Qt::ShiftModifier);
    key(QEvent::KeyPress, Qt::Key_C, QStringLiteral("c"), false, Qt::NoModifier);
    // Shift with A is a change, Shift with B is none, and C without modifiers is a change back to
    // 0. Three presses therefore give two reports.
    EXPECT_EQ(fakes.controller->flagChanges, (QList<quint64>{QVEventModifierFlag::shift, 0}));
}

TEST_F(ApplicationEvents, InitialConfigurationOfTheWelcomeGetsItsKeysUntouched)
{
    // Claims to be showing the initial configuration for as long as it is installed.
    class Welcoming : public QVZRWelcomeWindow
    {
    public:
        bool isShowingInitialConfiguration() const override { return true; }
    };
    QVZRWelcomeWindow::setSharedInstance(std::make_shared<Welcoming>());
    // Would swallow the key if it were asked. The key is delivered all the same, and nothing is
    // announced for it.
    fakes.controller->keyDown = [](const QVKeyEvent &) { return false; };
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a")));
    QVZRWelcomeWindow::setSharedInstance(nullptr);
    EXPECT_EQ(posters.size(), 0);
}

TEST_F(ApplicationEvents, PreventedActivationSkipsOnlyTheNextRequest)
{
    int activations = 0;
    events.preventNextActivation();
    // The request is refused and its callback does not run. That uses up the prevention, so the
    // next request goes through and the count ends at 1.
    EXPECT_FALSE(events.activateIgnoringOtherApps([&] { ++activations; }));
    EXPECT_TRUE(events.activateIgnoringOtherApps([&] { ++activations; }));
    EXPECT_EQ(activations, 1);
}

TEST(ApplicationQuit, TypedQuitKeyAsksUnlessTheAlternativeKeyIsOnAndMenuClicksNeverAsk)
{
    InstalledWindowFakes fakes;
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // confirmQuit is static and is given no event, so the test uses the shared instance and asks
    // from inside a delivery, where the event being handled tells a typed key from a click.
    QVZRApplicationEvents &events = QVZRApplicationEvents::sharedInstance();
    QObject receiver;
    // One row: the setting, the kind of event, the button that would be answered, and whether a
    // question and a quit are expected.
    struct Case
    {
        bool alternative;
        QEvent::Type type;
        int button;
        bool asks;
        bool quits;
    };
    // Button 0 confirms and button 1 declines. The last two rows answer 1 and still quit, which is
    // possible only because no question is asked.
    for (const Case &c :
         {Case{false, QEvent::KeyPress, 0, true, true}, Case{false, QEvent::KeyPress, 1, true, false},
          Case{true, QEvent::KeyPress, 1, false, true}, Case{false, QEvent::MouseButtonRelease, 1, false, true}}) {
        defaults.setBool(c.alternative, QStringLiteral("AlternativeQuitKeyEquivalent"));
        // Made anew for each row, so its list holds the questions of that row alone.
        AnsweringAlerts alerts(c.button);
        bool quits = false;
        std::unique_ptr<QEvent> event;
        if (c.type == QEvent::KeyPress)
            event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"));
        else
            event = std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1),
                                                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        events.handleEvent(&receiver, event.get(), [&] {
            quits = QVZRApplication::confirmQuit();
            return true;
        });
        EXPECT_EQ(!alerts.asked.isEmpty(), c.asks) << c.alternative << " " << c.type;
        EXPECT_EQ(quits, c.quits) << c.alternative << " " << c.type;
    }
    defaults.removeObjectForKey(QStringLiteral("AlternativeQuitKeyEquivalent"));
}

TEST(ApplicationOptionKey, WaitEndsAtReleaseAtItsLimitOrAtOnceWithoutAKeyboard)
{
    int sleeps = 0;
    QVZRApplication::OptionKeyWait wait;
    // Counts the steps instead of sleeping, so the five-second limit is tested without waiting for
    // it.
    wait.sleep = [&](std::chrono::milliseconds) { ++sleeps; };

    // The optional has three answers: true for held, false for released, and empty when there is
    // no keyboard to ask.
    wait.isOptionKeyDown = [] { return std::optional<bool>(true); };
    EXPECT_FALSE(QVZRApplication::waitUntilOptionKeyUp(wait));
    EXPECT_EQ(sleeps, 50) << "0.1 s steps for at most 5 s";

    sleeps = 0;
    int polls = 0;
    // Polls 1 to 3 find the key down and each is followed by a sleep; at poll 4 the comparison 4 <
    // 4 is false and the wait ends. That makes three sleeps.
    wait.isOptionKeyDown = [&] { return std::optional<bool>(++polls < 4); };
    EXPECT_TRUE(QVZRApplication::waitUntilOptionKeyUp(wait));
    EXPECT_EQ(sleeps, 3);

    sleeps = 0;
    // No answer ends the wait at once. The result is false, as it is at the limit: the key was not
    // seen to go up.
    wait.isOptionKeyDown = [] { return std::optional<bool>(); };
    EXPECT_FALSE(QVZRApplication::waitUntilOptionKeyUp(wait));
    EXPECT_EQ(sleeps, 0);
}

namespace {

// Records the keys that reach it, as "press C", "release C".
class KeyRecorder : public QObject
{
public:
    QStringList keys;
    bool event(QEvent *event) override
    {
        // Other events keep their usual handling, so the list holds nothing but keys.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::event(event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key and modifiers are joined into one sequence to get its text, so Control with C reads
        // "Ctrl+C".
        keys.append((event->type() == QEvent::KeyPress ? QStringLiteral("press ") : QStringLiteral("release "))
                    + QKeySequence(key->key() | key->modifiers()).toString());
        return true;
    }
};

} // namespace

// Return pressed while its answer is still being worked out, then Control-C at
// once: the copy must act after the Return, on its answer.
TEST_F(ApplicationEvents, KeysAfterAWaitingReturnWaitAndGoOnInTheirOrder)
{
    KeyRecorder window;
    bool waiting = true;
    int asked = 0;
    // True makes the keys wait. The count shows how often the events ask the controller.
    fakes.controller->keysWait = [&] {
        ++asked;
        return waiting;
    };
    // The event lives only until this call returns. A key that is recorded later must therefore
    // come from what the events kept of it.
    const auto send = [&](QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, qtKey, modifiers);
        return events.handleEvent(&window, &event, [&] { return window.event(&event); });
    };
    // The answer is true although the window has not seen the key yet: a waiting key counts as
    // handled.
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier));
    send(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
    send(QEvent::KeyPress, Qt::Key_X);
    EXPECT_TRUE(window.keys.isEmpty()) << qPrintable(window.keys.join(u", "));
    EXPECT_EQ(asked, 1) << "once keys wait, the ones after them wait too";
    EXPECT_EQ(posters.size(), 0);

    waiting = false;
    // The function that lets the keys go was handed to the controller when they began to wait.
    ASSERT_TRUE(fakes.controller->resumeKeys);
    fakes.controller->resumeKeys();
    // The keys come back as posted events, so they reach the window here and not during the resume
    // call.
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.keys, (QStringList{u"press Ctrl+C"_qs, u"release Ctrl+C"_qs, u"press X"_qs}));

    // A later call of the same resume lets no later waiting keys go.
    const std::function<void()> earlier = fakes.controller->resumeKeys;
    waiting = true;
    window.keys.clear();
    // This key begins a new wait, which has a resume function of its own. The copy taken above
    // belongs to the first wait and must leave this key where it is.
    send(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    earlier();
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_TRUE(window.keys.isEmpty()) << qPrintable(window.keys.join(u", "));
    // The controller now holds the function of the second wait, and this one lets the key go.
    fakes.controller->resumeKeys();
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.keys, QStringList{u"press Ctrl+V"_qs});
}

TEST_F(ApplicationEvents, KeysWaitingForAnAnswerThatNeverComesGoOnAfterTheLongestWait)
{
    KeyRecorder window;
    // Keeps answering that keys must wait, and the test never calls the resume function, so only
    // the time limit can let the key go.
    fakes.controller->keysWait = [] { return true; };
    QKeyEvent event(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    events.handleEvent(&window, &event, [&] { return window.event(&event); });
    EXPECT_TRUE(window.keys.isEmpty());
    // Five times the limit leaves room for a slow machine; the wait ends as soon as the key
    // arrives.
    EXPECT_TRUE(QVTest::waitUntil([&] { return !window.keys.isEmpty(); }, 5 * QVZRApplicationEvents::kLongestKeyWaitMs));
    EXPECT_EQ(window.keys, QStringList{u"press Ctrl+C"_qs});
}

TEST_F(ApplicationEvents, KeysOfOtherWindowsNeverWait)
{
    KeyRecorder window;
    fakes.manager->keyWindow = false;
    // The controller would make the key wait, but its window is not key. The press is recorded
    // within handleEvent, before any posted events are sent.
    fakes.controller->keysWait = [] { return true; };
    QKeyEvent event(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    events.handleEvent(&window, &event, [&] { return window.event(&event); });
    EXPECT_EQ(window.keys, QStringList{u"press Ctrl+C"_qs});
}

} // namespace zinnor
