// The main hot key's gestures, the other hot keys and the modifier taps of the
// main window's controller, against a window manager and targets that record
// what they are asked.
#include "QVEventModifierFlags.h"
#include "QVHotKey.h"
#include "QVKeyCodes.h"
#include "QVKeyboardShortcut.h"
#include "QVModifierTaps.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationEvents.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRItem.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRMainWindowManager.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A list row whose name is assigned after creation, so that makeApplications can number its rows.
class GestureItem : public QVZRItem
{
public:
    QString name;
    QString displayName() const override { return name; }
};

// The identifiers differ by index as the names do: a count of 4 gives gesture:0 to gesture:3,
// named App 0 to App 3.
QVZRItemListManager::ItemList makeApplications(int count)
{
    QVZRItemListManager::ItemList items;
    for (int i = 0; i < count; ++i) {
        auto item = QVZRItem::create<GestureItem>(nullptr, QStringLiteral("gesture:%1").arg(i));
        item->name = QStringLiteral("App %1").arg(i);
        items.append(item);
    }
    return items;
}

// Shows and hides nothing: records the requests and keeps a key state.
class KeyStateWindowManager : public QVZRWindowManager
{
public:
    // Points at the fixture's log and is not owned. Showing and hiding both write through it
    // without a check, so it has to be set before the manager is installed.
    QStringList *calls = nullptr;
    // Stands for focus and visibility at once. A test may clear it directly to take the focus away
    // without a "hide" entering the log.
    bool key = false;
    void showZinnorWindow() override
    {
        calls->append(QStringLiteral("show"));
        key = true;
    }
    // Records the request first and then closes the list through the shared controller, so "hide"
    // comes before whatever the closing records. The controller is looked up on each call, because
    // the manager is installed before one exists.
    void hideZinnorWindow() override
    {
        calls->append(QStringLiteral("hide"));
        key = false;
        if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController())
            controller->closeItemListAndResetMode();
    }
    bool zinnorWindowHasFocus() const override { return key; }
    bool isZinnorWindowVisible() const override { return key; }
};

class HotKeyGestures : public ::testing::Test
{
protected:
    // The order matters: the window manager comes first, then install(), then the window, whose
    // delegate is expected to be the controller. If the cast fails, the assertion ends the setup
    // before the hot key takes the address of the gestures.
    void SetUp() override
    {
        m_manager = std::make_shared<KeyStateWindowManager>();
        m_manager->calls = &m_calls;
        QVZRWindowManager::setSharedInstance(m_manager);

        QVZRMainWindowController::Targets targets;
        // Logs its own entry before it fills the list, which is why "switcher" precedes the "show"
        // that the new content causes. Selecting index 1 lets the first switching press land on
        // App 1, and later presses count on from there.
        targets.browseRunningApps = [this](bool subsearch) {
            m_calls.append(subsearch ? QStringLiteral("switcher subsearch") : QStringLiteral("switcher"));
            list().setItemListContent(makeApplications(4), 1, QVZRMainItemListManager::RunningApplicationsMode, true);
        };
        targets.performInstantSend = [this] { m_calls.append(QStringLiteral("instant send")); };
        // Row and mode are read when the target runs, not when the key was pressed, so the entry
        // tells what the list held at the moment of opening. Rows count from one here: index 2 is
        // logged as row 3.
        targets.openSelectedItem = [this](Qt::KeyboardModifiers) {
            m_calls.append(QStringLiteral("open row %1 (mode %2)")
                               .arg(list().indexOfSelectedItem() + 1)
                               .arg(list().itemListMode()));
        };
        targets.performSubsearchWithinItems = [this] { m_calls.append(QStringLiteral("subsearch")); };
        targets.searchInSpotlight = [this] { m_calls.append(QStringLiteral("spotlight")); };
        targets.runCalculator = [this] { m_calls.append(QStringLiteral("calculator")); };
        targets.browseSnippets = [this] { m_calls.append(QStringLiteral("snippets")); };
        targets.browseEmoji = [this] { m_calls.append(QStringLiteral("emoji")); };
        QVZRMainWindowController::Environment environment;
        // Reads m_held anew on each call, so a test can let go of Super between a press and its
        // release.
        environment.heldModifiers = [this] { return m_held; };
        // Fixed at 0.3 seconds so that the waits in the instant send tests can be placed on either
        // side of it.
        environment.keyRepeatDelay = [] { return 0.3; };
        environment.screenLocked = [this] { return m_locked; };
        QVZRMainWindowController::install(targets, environment);
        m_window = std::make_unique<QVZRWindow>();
        m_controller = dynamic_cast<QVZRMainWindowController *>(m_window->delegate());
        ASSERT_TRUE(m_controller);
        ASSERT_EQ(QVZRMainWindowController::sharedController(), m_controller);
        // The stored command modifier corresponds to the Qt::MetaModifier that m_held starts with,
        // so by default the hot key's own modifier counts as held.
        m_hotKey = QVHotKey::hotKeyWithIdentifier(QStringLiteral("ZinnorHotKey"),
                                                  QVKeyboardShortcut(49, QVStoredModifier::command),
                                                  &m_controller->gestures());
    }

    void TearDown() override
    {
        // The hot key goes first, as it was given a pointer into the controller. The window
        // follows while the shared window manager is still installed, and the process-wide factory
        // and manager are cleared last so that the next test starts without them.
        m_hotKey.reset();
        m_window.reset();
        QVZRWindowDelegate::setFactory(nullptr);
        QVZRWindowManager::setSharedInstance(nullptr);
        // The standard defaults outlive a single test. A test that writes another key has to add
        // it here, or its value reaches the tests that run after it.
        for (const char *key : {"InstantSend", "InstantSendDelay", "ModifierTapActivation", "ModifierTapInstantSend",
                                "ModifierTapSnippets"})
            defaults().removeObjectForKey(QLatin1String(key));
    }

    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }
    QVZRMainItemListManager &list() const { return m_controller->mainItemListManager(); }

    // A press of the main hot key with its Super held, and its release with
    // the modifiers then held.
    void press() { m_controller->gestures().hotKeyDown(*m_hotKey); }
    void release() { m_controller->gestures().hotKeyUp(*m_hotKey); }

    // One log for the window manager and the targets, so that a comparison also checks the order
    // between showing, hiding and the actions.
    QStringList m_calls;
    Qt::KeyboardModifiers m_held = Qt::MetaModifier;
    bool m_locked = false;
    std::shared_ptr<KeyStateWindowManager> m_manager;
    std::unique_ptr<QVZRWindow> m_window;
    // Borrowed from the window's delegate, so it is usable only between SetUp and TearDown.
    QVZRMainWindowController *m_controller = nullptr;
    std::shared_ptr<QVHotKey> m_hotKey;
};

} // namespace

// Instant send fires while the key is still down, and the window appears only when the key comes
// up. The whole log is compared each time, so a second firing or an early "show" would fail the
// test.
TEST_F(HotKeyGestures, HeldHotKeyPerformsInstantSendOnce)
{
    defaults().setBool(true, QStringLiteral("InstantSend"));
    defaults().setDouble(-1, QStringLiteral("InstantSendDelay"));
    press();
    EXPECT_TRUE(m_calls.isEmpty());
    // 350 ms is past the 300 ms key repeat delay, so an empty log shows that the setting -1 stands
    // for a longer delay than the setting 0 does.
    QTest::qWait(350);
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_calls.isEmpty(); }, 2000));
    // Gives a repeated firing time to show itself before the log is compared.
    QTest::qWait(100);
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("instant send")});
    release();
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("instant send"), QStringLiteral("show")}));
}

// A release before the delay has passed cancels the pending instant send and shows the window
// instead.
TEST_F(HotKeyGestures, EarlyReleaseOnlyShowsTheWindow)
{
    defaults().setBool(true, QStringLiteral("InstantSend"));
    defaults().setDouble(-1, QStringLiteral("InstantSendDelay"));
    press();
    QTest::qWait(100);
    release();
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("show")});
    EXPECT_FALSE(m_controller->gestures().isInstantSendPending());
    // Waits until some 700 ms after the press. A timer that was left running would add "instant
    // send" to the log in that time.
    QTest::qWait(600);
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("show")});
}

// A delay of 0 does not mean at once: it takes the environment's key repeat delay. The action is
// pending right after the press, has not run at 150 ms, half of the 300 ms, and runs later with
// the key still down.
TEST_F(HotKeyGestures, InstantSendDelayZeroIsTheKeyRepeatDelay)
{
    defaults().setBool(true, QStringLiteral("InstantSend"));
    defaults().setDouble(0, QStringLiteral("InstantSendDelay"));
    press();
    EXPECT_TRUE(m_controller->gestures().isInstantSendPending());
    QTest::qWait(150);
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_calls.isEmpty(); }, 2000));
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("instant send")});
}

// With instant send off there is nothing to wait for, so the press itself shows the window.
TEST_F(HotKeyGestures, WithoutInstantSendThePressShowsAndTheReleaseDoesNothing)
{
    defaults().setBool(false, QStringLiteral("InstantSend"));
    press();
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("show")});
    // Makes the window look unfocused without a "hide" in the log. If the release also showed the
    // window, a second "show" would appear.
    m_manager->key = false;
    release();
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("show")});
}

// The first press shows the window, and a second one with Super still held starts the switcher.
// From then on presses and key repeats move the selection, and the release that finds Super up
// opens the selected row.
TEST_F(HotKeyGestures, RepeatedPressesWithSuperHeldSwitchApplications)
{
    defaults().setBool(false, QStringLiteral("InstantSend"));
    press();
    release();
    ASSERT_EQ(m_calls, QStringList{QStringLiteral("show")});
    press();
    // The switcher's list shows the window.
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("show"), QStringLiteral("switcher"), QStringLiteral("show")}));
    EXPECT_EQ(list().indexOfSelectedItem(), 1);
    EXPECT_TRUE(m_controller->gestures().isAutoActivationInProgress());
    release();
    press();
    // The release before this press found Super still held, so it ended nothing and the press
    // moved from index 1 to 2.
    EXPECT_EQ(list().indexOfSelectedItem(), 2);
    // A key repeat moves on as well, wrapping around at the end.
    m_controller->gestures().hotKeyRepeat(*m_hotKey);
    m_controller->gestures().hotKeyRepeat(*m_hotKey);
    // Two repeats go from index 2 to 3 and, as there are four rows, on to 0. The next two lead
    // through 1 back to 2.
    EXPECT_EQ(list().indexOfSelectedItem(), 0);
    m_controller->gestures().hotKeyRepeat(*m_hotKey);
    m_controller->gestures().hotKeyRepeat(*m_hotKey);
    EXPECT_EQ(list().indexOfSelectedItem(), 2);
    // Super released before Space: the grab kept it from the window, the
    // release of the hot key reads it from the keyboard.
    m_held = Qt::NoModifier;
    release();
    // The window is hidden before the item opens, and the selection has to survive that: index 2
    // is still selected and is logged as row 3.
    EXPECT_EQ(m_calls,
              (QStringList{QStringLiteral("show"), QStringLiteral("switcher"), QStringLiteral("show"),
                           QStringLiteral("hide"), QStringLiteral("open row 3 (mode 3)")}));
    EXPECT_FALSE(m_controller->gestures().isAutoActivationInProgress());
    // Without this reset the next press would count as a repeated one and start the switcher again
    // instead of showing the window.
    EXPECT_EQ(m_controller->gestures().zinnorHotKeyCount(), 0u);
    // The count starts again.
    press();
    EXPECT_EQ(m_controller->gestures().zinnorHotKeyCount(), 1u);
}

// Pressing Alt beside Super does not change anything yet. Letting go of Alt while Super stays down
// ends the switching and starts the subsearch.
TEST_F(HotKeyGestures, AnotherModifierDuringSwitchingStartsASubsearch)
{
    defaults().setBool(false, QStringLiteral("InstantSend"));
    press();
    // No release is needed in between: the second press with Super held is enough to start the
    // switcher.
    press();
    ASSERT_TRUE(m_controller->gestures().isAutoActivationInProgress());
    m_controller->handleWindowFlagsChanged(Qt::MetaModifier | Qt::AltModifier);
    EXPECT_TRUE(m_controller->gestures().isAutoActivationInProgress());
    m_controller->handleWindowFlagsChanged(Qt::MetaModifier);
    EXPECT_FALSE(m_controller->gestures().isAutoActivationInProgress());
    EXPECT_EQ(m_calls.last(), QStringLiteral("subsearch"));
    // Releasing Super now opens nothing.
    m_controller->handleWindowFlagsChanged(Qt::NoModifier);
    EXPECT_EQ(m_calls.last(), QStringLiteral("subsearch"));
}

TEST_F(HotKeyGestures, HotKeyWithoutModifiersClosesTheList)
{
    defaults().setBool(false, QStringLiteral("InstantSend"));
    // With no modifier in the hot key and none held, there is no release of a modifier that could
    // end a switching, so repeated presses must not begin one.
    m_held = Qt::NoModifier;
    m_hotKey = QVHotKey::hotKeyWithIdentifier(QStringLiteral("ZinnorHotKey"), QVKeyboardShortcut(111, 0),
                                              &m_controller->gestures());
    press();
    ASSERT_EQ(m_calls, QStringList{QStringLiteral("show")});
    list().setItemListContent(makeApplications(3), 0, QVZRMainItemListManager::RecentItemsMode, true);
    // Forgets the first "show" and whatever filling the list recorded, so that the log holds only
    // what the following presses do.
    m_calls.clear();
    // The first press closes the open list, the other two find it closed already. None of them may
    // show, hide or switch.
    for (int i = 0; i < 3; ++i) {
        press();
        EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::DefaultMode);
        EXPECT_FALSE(m_window->isItemListOpen());
    }
    // The presses close the list and leave the window as it is.
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_FALSE(m_controller->gestures().isAutoActivationInProgress());
}

TEST_F(HotKeyGestures, OtherHotKeysStartTheirLists)
{
    // Leaves out the first identifier. The expected log fixes both the number and the order of the
    // others, so a new or moved identifier changes this test.
    const QStringList identifiers = QVZRHotKeyGestures::hotKeyIdentifiers().mid(1);
    for (const QString &identifier : identifiers) {
        const auto hotKey = QVHotKey::hotKeyWithIdentifier(
            identifier, QVKeyboardShortcut(49, QVStoredModifier::command | QVStoredModifier::option),
            &m_controller->gestures());
        m_controller->gestures().hotKeyDown(*hotKey);
    }
    // An identifier that the gestures do not know adds nothing to the log, although it arrives
    // with the same target.
    const auto other = QVHotKey::hotKeyWithIdentifier(
        QStringLiteral("SomethingElse"), QVKeyboardShortcut(49, QVStoredModifier::command), &m_controller->gestures());
    m_controller->gestures().hotKeyDown(*other);
    EXPECT_EQ(m_calls,
              (QStringList{QStringLiteral("spotlight"), QStringLiteral("calculator"), QStringLiteral("snippets"),
                           QStringLiteral("emoji")}));
    // None of the keys was released, so the action still counts as in progress.
    EXPECT_TRUE(m_controller->gestures().isModifierKeyActionInProgress());
}

// In a setting the last digit picks the modifier and the rest is the number of taps. So 23 asks
// for two taps of Control and 36 for three of the function key, while 20 and 27 name no modifier
// and never match.
TEST_F(HotKeyGestures, ModifierTapsFollowTheirSettings)
{
    struct Case
    {
        qint64 setting;
        quint64 tapped;
        qint64 count;
        bool shows;
    };
    const Case cases[] = {
        {23, QVEventModifierFlag::control, 2, true},  {23, QVEventModifierFlag::control, 1, false},
        {23, QVEventModifierFlag::command, 2, false}, {20, QVEventModifierFlag::control, 2, false},
        {27, QVEventModifierFlag::control, 2, false}, {11, QVEventModifierFlag::command, 1, true},
        {36, QVEventModifierFlag::function, 3, true},
    };
    for (const Case &c : cases) {
        defaults().setInteger(c.setting, QStringLiteral("ModifierTapActivation"));
        // Each case starts with an empty log, but the manager keeps its key state. The later cases
        // that expect a "show" therefore get it with the window already showing.
        m_calls.clear();
        m_controller->gestures().modifierTap(c.tapped, c.count);
        EXPECT_EQ(m_calls.contains(QStringLiteral("show")), c.shows) << c.setting << " " << c.count;
    }
    // Instant send and snippets, in that order after activation.
    defaults().setInteger(0, QStringLiteral("ModifierTapActivation"));
    defaults().setInteger(12, QStringLiteral("ModifierTapInstantSend"));
    defaults().setInteger(22, QStringLiteral("ModifierTapSnippets"));
    m_calls.clear();
    m_controller->gestures().modifierTap(QVEventModifierFlag::option, 1);
    m_controller->gestures().modifierTap(QVEventModifierFlag::option, 2);
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("instant send"), QStringLiteral("snippets")}));
}

// The controller is made before anything taps or clicks: it hears the taps of
// the application's detector and the user's input of any application-events
// instance, each once.
TEST_F(HotKeyGestures, HearsTheDetectorsTapsAndTheUsersInput)
{
    defaults().setInteger(23, QStringLiteral("ModifierTapActivation"));
    // Goes through the signal instead of calling modifierTap directly, so the connection itself is
    // tested. An exact count of one also finds a controller that is connected twice.
    emit QVModifierTaps::sharedInstance().modifierTapped(QVEventModifierFlag::control, 2);
    EXPECT_EQ(m_calls.count(QStringLiteral("show")), 1) << qPrintable(m_calls.join(u", "));

    m_controller->gestures().setShowsInstantSendIndication(true);
    QVZRApplicationEvents events;
    QObject receiver;
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The function passed in delivers nothing and just returns true. The indication is therefore
    // cleared by the controller listening to this instance, not by the receiver.
    events.handleEvent(&receiver, &click, [] { return true; });
    EXPECT_FALSE(m_controller->gestures().showsInstantSendIndication());
}

// The same setting and the same two taps show the window in the cases above; the locked screen is
// all that differs.
TEST_F(HotKeyGestures, ModifierTapsAreIgnoredOnALockedScreen)
{
    defaults().setInteger(23, QStringLiteral("ModifierTapActivation"));
    m_locked = true;
    m_controller->gestures().modifierTap(QVEventModifierFlag::control, 2);
    EXPECT_TRUE(m_calls.isEmpty());
}

// Splits a setting into its two parts: 21 is two taps of modifier 1, Command, and 34 is three taps
// of modifier 4, Shift.
TEST(ModifierTapSettings, DigitChoosesTheModifierAndTheRestCounts)
{
    EXPECT_EQ(QVZRHotKeyGestures::modifierOfTapSetting(21), quint64(QVEventModifierFlag::command));
    EXPECT_EQ(QVZRHotKeyGestures::tapCountOfTapSetting(21), 2);
    EXPECT_EQ(QVZRHotKeyGestures::modifierOfTapSetting(34), quint64(QVEventModifierFlag::shift));
    EXPECT_EQ(QVZRHotKeyGestures::tapCountOfTapSetting(34), 3);
    // Last digits of 0, 7, 8 and 9 choose no modifier whatever the count before them, as 10 and 39
    // show.
    for (qint64 none : {0, 10, 17, 28, 39})
        EXPECT_EQ(QVZRHotKeyGestures::modifierOfTapSetting(none), 0u) << none;
}

// The three modifiers have to match exactly. Adding Shift ends the effect just as dropping Alt
// does, and going back to the three alone brings it back.
TEST_F(HotKeyGestures, ControlAltSuperShowSubtitles)
{
    m_controller->handleWindowFlagsChanged(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    EXPECT_TRUE(m_controller->gestures().enforcesShowSubtitles());
    m_controller->handleWindowFlagsChanged(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier
                                           | Qt::ShiftModifier);
    EXPECT_FALSE(m_controller->gestures().enforcesShowSubtitles());
    m_controller->handleWindowFlagsChanged(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    EXPECT_TRUE(m_controller->gestures().enforcesShowSubtitles());
    m_controller->handleWindowFlagsChanged(Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_FALSE(m_controller->gestures().enforcesShowSubtitles());
}

// Uses a real main window manager instead of the recording one, so it stands outside the fixture
// and sets up and clears the shared objects itself.
TEST(BusyWaitHotKey, LauncherHotKeyCancelsTheWaitAndShowsTheWindow)
{
    QVZRMainWindowController::install();
    QVZRMainWindowManager::Environment environment;
    // No modal window, an active application and an activation request that does nothing keep the
    // outcome independent of the desktop the test runs on.
    environment.modalWindow = [] { return nullptr; };
    environment.isApplicationActive = [] { return true; };
    environment.requestActivation = [](QWidget *, quint32) {};
    const auto manager = std::make_shared<QVZRMainWindowManager>(nullptr, environment);
    QVZRWindowManager::setSharedInstance(manager);
    auto *controller = dynamic_cast<QVZRMainWindowController *>(manager->zinnorWindowDelegate());
    ASSERT_TRUE(controller);
    const auto hotKey = QVHotKey::hotKeyWithIdentifier(
        QStringLiteral("ZinnorHotKey"), QVKeyboardShortcut(49, QVStoredModifier::command), &controller->gestures());
    // Has to be scheduled before the progress indicator is shown, because that call returns only
    // when the wait is over. The press arrives 20 ms into the wait, and the false result tells
    // that it was cancelled.
    QTimer::singleShot(20, [&] { controller->gestures().hotKeyDown(*hotKey); });
    EXPECT_FALSE(manager->showIndeterminateProgressIndicator());
    EXPECT_TRUE(manager->isZinnorWindowVisible());
    QVZRWindowManager::setSharedInstance(nullptr);
    QVZRWindowDelegate::setFactory(nullptr);
}

} // namespace zinnor
