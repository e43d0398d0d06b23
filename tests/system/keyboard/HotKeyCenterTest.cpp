/*
 * Drives the hot key centre with real key presses sent to an X display and checks what the
 * responders receive. A shortcut comes from a stored setting or from a hot key built directly; the
 * centre grabs its key, and a press then travels from the display through the event loop to the
 * responder. Centre and settings are shared by the process, so the fixture clears the settings
 * before each test and removes the registrations after it. Changes to settings are expected to
 * take effect at once, without a call to the centre. The last tests use hot key objects alone and
 * need no display.
 */
#include "HotKeyResponders.h"
#include "QVHotKey.h"
#include "QVHotKeyCenter.h"
#include "QVHotKeyResponder.h"
#include "QVKeyCodes.h"
#include "QVManagedHotKey.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <xcb/xcb.h>

namespace zinnor {

namespace {

// The number before the @ holds the modifier bits, the one after it the stored key code. These
// codes are not the display's own: K is 40 here but 45 in the raw X grab further down.
const QString kSuperSpace = QStringLiteral("256@49"); // Super+Space on X11
const QString kCtrlAltK = QStringLiteral("6144@40"); // Control+Alt+K

using HotKeyTest::RecordingResponder;

// Overrides nothing but the down call, so the release that follows a press has to end harmlessly
// in the base class.
class DownOnlyResponder : public QVHotKeyResponder
{
public:
    void hotKeyDown(QVHotKey &) override { ++downs; }
    int downs = 0;
};

// A window of the application that has the keyboard focus and counts the key
// presses it receives.
class FocusedWindow : public QWindow
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent *>(event)->key();
        // Passed on after recording, so the window still handles its events as usual.
        return QWindow::event(event);
    }
    QList<int> keys;
};

class HotKeyCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        keyboard = QVX11Keyboard::shared();
        ASSERT_NE(keyboard, nullptr);
        // Cleared before the test instead of after it, so values left by a test that stopped early
        // do no harm. Nothing is registered at this point that could react to the removal.
        for (const char *key : {"ZinnorHotKey", "ZinnorHotKeyEnabled", "SnippetsHotKey", "SnippetsHotKeyEnabled"})
            defaults.removeObjectForKey(key);
    }
    void TearDown() override
    {
        for (const QString &identifier : center.identifiers())
            center.unregisterHotKeyWithIdentifier(identifier);
        // The switch is static and outlives the test. Without this, a test that stops while hot
        // keys are suspended would silence those after it.
        QVHotKeyCenter::setHotKeysEnabled(true);
    }

    // Sends keys to the display as a person would type them, then handles
    // what the display made of them.
    void type(const QStringList &arguments)
    {
        // An ASSERT in a helper leaves only the helper. If xdotool fails, the failure is recorded
        // but the calling test goes on.
        ASSERT_EQ(X11TestDisplay::run("xdotool", arguments), 0);
        // The keys come from another process, so the keyboard has to catch up with the display
        // before the event loop runs. Otherwise the checks after type() could look too early.
        keyboard->synchronize();
        QVTest::spinEventLoop();
    }

    QVHotKeyCenter &center = QVHotKeyCenter::defaultCenter();
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    QVX11Keyboard *keyboard = nullptr;
    // As a member of the fixture it is still alive in TearDown(), where the hot keys pointing to
    // it are removed.
    RecordingResponder responder;
};

} // namespace

TEST_F(HotKeyCenterTest, OnePressGivesOneDownAndOneUp)
{
    defaults.setString(kSuperSpace, "ZinnorHotKey");
    EXPECT_TRUE(center.registerManagedHotKeyWithUserDefaultsKey("ZinnorHotKey", &responder));
    EXPECT_TRUE(center.isHotKeyGrabbed("ZinnorHotKey"));
    EXPECT_TRUE(center.isEventHandlerInstalled());

    type({"key", "super+space"});
    EXPECT_EQ(responder.events, QStringList({"down ZinnorHotKey", "up ZinnorHotKey"}));

    // Num Lock and Caps Lock do not keep the hot key from firing.
    type({"key", "Num_Lock", "Caps_Lock"});
    type({"key", "super+space"});
    // The same two keys again switch both locks back off. The state belongs to the display and
    // would otherwise carry over into later tests.
    type({"key", "Num_Lock", "Caps_Lock"});
    EXPECT_EQ(responder.count("down ZinnorHotKey"), 2);
    EXPECT_EQ(responder.count("up ZinnorHotKey"), 2);

    // Other modifiers make another combination.
    type({"key", "super+shift+space", "space"});
    // Still 2: neither the press with the extra Shift nor the bare Space matches.
    EXPECT_EQ(responder.count("down ZinnorHotKey"), 2);
}

TEST_F(HotKeyCenterTest, AHeldKeyRepeatsUntilReleased)
{
    defaults.setString(kSuperSpace, "ZinnorHotKey");
    ASSERT_TRUE(center.registerManagedHotKeyWithUserDefaultsKey("ZinnorHotKey", &responder));
    // Without detectable auto-repeat, X reports a held key as pairs of release and press, and
    // holding could not be told from pressing again and again.
    ASSERT_TRUE(keyboard->hasDetectableAutoRepeat());

    type({"keydown", "super+space"});
    ASSERT_TRUE(QVTest::waitUntil([&] { return responder.count("repeat ZinnorHotKey") >= 2; }));
    // The modifier may be let go first: the release still belongs to the hot key.
    type({"keyup", "super"});
    // A passive X grab turns active with the press and lasts until that key is released, whatever
    // the modifiers do meanwhile. That is why the release arrives although Super is already up.
    type({"keyup", "space"});
    EXPECT_EQ(responder.count("down ZinnorHotKey"), 1);
    EXPECT_EQ(responder.count("up ZinnorHotKey"), 1);
    EXPECT_EQ(responder.events.first(), QStringLiteral("down ZinnorHotKey"));
    EXPECT_EQ(responder.events.last(), QStringLiteral("up ZinnorHotKey"));
}

TEST_F(HotKeyCenterTest, ASecondIdentifierCannotTakeTheSameShortcut)
{
    defaults.setString(kSuperSpace, "ZinnorHotKey");
    // Another spelling of the same shortcut. The clash has to be found in the parsed key and
    // modifiers, not in the stored text.
    defaults.setString("Command-49", "SnippetsHotKey");
    ASSERT_TRUE(center.registerManagedHotKeyWithUserDefaultsKey("ZinnorHotKey", &responder));

    QVTest::LogCapture log;
    QVError error;
    EXPECT_FALSE(center.registerManagedHotKeyWithUserDefaultsKey("SnippetsHotKey", &responder, &error));
    EXPECT_EQ(log.count(QString::fromUtf8("Unable to register hotkey: Super+Space (this hotkey is already registered)")),
              1);
    EXPECT_EQ(error.domain(), QVHotKeyErrorDomain);
    EXPECT_EQ(error.code(), QVHotKeyErrorAlreadyRegistered);
    // The refused hot key stays in the table without a grab. That entry is what lets the changed
    // setting register it at the end of this test.
    EXPECT_EQ(center.identifiers().size(), 2);
    EXPECT_FALSE(center.isHotKeyGrabbed("SnippetsHotKey"));

    // Bits that no modifier key makes do not make another combination.
    EXPECT_FALSE(center.registerHotKey(
        QVHotKey::hotKeyWithIdentifier("Odd", QVKeyboardShortcut(QVKeyCode::Space, 256 | 1), &responder)));

    // The refused attempts must not have disturbed the first grab or added a second delivery.
    type({"key", "super+space"});
    EXPECT_EQ(responder.events, QStringList({"down ZinnorHotKey", "up ZinnorHotKey"}));

    // Once the first lets go, a change of the second's setting registers it.
    center.unregisterHotKeyWithIdentifier("ZinnorHotKey");
    // Stores the same shortcut in its other spelling. The text differs from the earlier value, and
    // the change makes the centre try again now that the combination is free.
    defaults.setString(kSuperSpace, "SnippetsHotKey");
    EXPECT_TRUE(center.isHotKeyGrabbed("SnippetsHotKey"));
}

TEST_F(HotKeyCenterTest, AShortcutThatAnotherApplicationGrabbedIsAlreadyRegistered)
{
    // A second connection counts as a different client to the server, which is all it takes to
    // play another application.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // Control+Alt+K: key code 45 on the display, Control and Mod1.
    xcb_generic_error_t *grabError
        = xcb_request_check(other,
                            xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, 45,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // The checked request waits for the server's verdict. Null means the grab is in place before
    // the centre is asked to compete with it.
    ASSERT_EQ(grabError, nullptr);

    const QVKeyboardShortcut shortcut = QVKeyboardShortcut::shortcutWithStringRepresentation(kCtrlAltK);
    EXPECT_TRUE(shortcut.isConflictingWithSystemShortcut());
    EXPECT_FALSE(QVKeyboardShortcut::shortcutWithStringRepresentation(kSuperSpace).isConflictingWithSystemShortcut());

    QVError error;
    EXPECT_FALSE(center.registerHotKey(QVHotKey::hotKeyWithIdentifier("Other", shortcut, &responder), &error));
    EXPECT_EQ(error.code(), QVHotKeyErrorAlreadyRegistered);
    EXPECT_FALSE(center.isHotKeyGrabbed("Other"));

    // The other application lets go (and the display has seen it before we ask).
    xcb_ungrab_key(other, 45, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_disconnect(other);
    EXPECT_TRUE(center.registerHotKey(QVHotKey::hotKeyWithIdentifier("Other", shortcut, &responder)));
    // Our own grab is no conflict with the system.
    EXPECT_FALSE(shortcut.isConflictingWithSystemShortcut());
    type({"key", "ctrl+alt+k"});
    EXPECT_EQ(responder.events, QStringList({"down Other", "up Other"}));
}

TEST_F(HotKeyCenterTest, TheEnabledSwitchReleasesTheKeyToTheFocusedWindow)
{
    FocusedWindow window;
    window.resize(100, 100);
    window.show();
    window.requestActivate();
    // Keys go to the window that has the focus. Typing earlier would prove nothing about who
    // received them.
    ASSERT_TRUE(QVTest::waitUntil([&] { return QGuiApplication::focusWindow() == &window; }));

    defaults.setString(kSuperSpace, "ZinnorHotKey");
    ASSERT_TRUE(center.registerManagedHotKeyWithUserDefaultsKey("ZinnorHotKey", &responder));
    type({"key", "super+space"});
    EXPECT_EQ(responder.count("down ZinnorHotKey"), 1);
    // While the grab holds, the key goes to the hot key alone and the focused window sees no
    // Space.
    EXPECT_FALSE(window.keys.contains(Qt::Key_Space));

    defaults.setBool(false, "ZinnorHotKeyEnabled");
    EXPECT_FALSE(center.isHotKeyGrabbed("ZinnorHotKey"));
    EXPECT_NE(center.hotKeyWithIdentifier("ZinnorHotKey"), nullptr); // the entry stays
    // This was the only active hot key, so the handler goes with it although the entry remains.
    EXPECT_FALSE(center.isEventHandlerInstalled());
    type({"key", "super+space"});
    // Waits, because the key now takes the normal way to the window, which may need more turns of
    // the event loop than type() gives it.
    EXPECT_TRUE(QVTest::waitUntil([&] { return window.keys.contains(Qt::Key_Space); }));
    EXPECT_EQ(responder.count("down ZinnorHotKey"), 1);

    defaults.setBool(true, "ZinnorHotKeyEnabled");
    EXPECT_TRUE(center.isHotKeyGrabbed("ZinnorHotKey"));
    type({"key", "super+space"});
    EXPECT_EQ(responder.count("down ZinnorHotKey"), 2);
}

TEST_F(HotKeyCenterTest, SuspendedHotKeysLetTheKeysThrough)
{
    FocusedWindow window;
    window.resize(100, 100);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QGuiApplication::focusWindow() == &window; }));
    defaults.setString(kSuperSpace, "ZinnorHotKey");
    ASSERT_TRUE(center.registerManagedHotKeyWithUserDefaultsKey("ZinnorHotKey", &responder));

    QVHotKeyCenter::setHotKeysEnabled(false);
    QVHotKeyCenter::setHotKeysEnabled(false); // not counted
    type({"key", "super+space"});
    EXPECT_TRUE(QVTest::waitUntil([&] { return window.keys.contains(Qt::Key_Space); }));
    EXPECT_TRUE(responder.events.isEmpty());

    // A single call undoes both calls above. If they were counted, the hot keys would still be off
    // here.
    QVHotKeyCenter::setHotKeysEnabled(true);
    type({"key", "super+space"});
    EXPECT_EQ(responder.events, QStringList({"down ZinnorHotKey", "up ZinnorHotKey"}));
}

TEST_F(HotKeyCenterTest, AMissingShortcutKeepsItsPlaceUntilOneIsStored)
{
    // Succeeds although nothing is stored. The entry has to exist for a later change of the
    // setting to find it.
    EXPECT_TRUE(center.registerManagedHotKeyWithUserDefaultsKey("ZinnorHotKey", &responder));
    ASSERT_NE(center.hotKeyWithIdentifier("ZinnorHotKey"), nullptr);
    EXPECT_TRUE(center.hotKeyWithIdentifier("ZinnorHotKey")->shortcut().isClearShortcut());
    EXPECT_FALSE(center.isHotKeyGrabbed("ZinnorHotKey"));
    EXPECT_FALSE(center.isEventHandlerInstalled());

    defaults.setString(QString(""), "ZinnorHotKey");
    EXPECT_FALSE(center.isHotKeyGrabbed("ZinnorHotKey"));

    defaults.setString(kCtrlAltK, "ZinnorHotKey");
    EXPECT_TRUE(center.isHotKeyGrabbed("ZinnorHotKey"));
    EXPECT_TRUE(center.isEventHandlerInstalled());
    type({"key", "ctrl+alt+k"});
    EXPECT_EQ(responder.events, QStringList({"down ZinnorHotKey", "up ZinnorHotKey"}));

    // A changed shortcut releases the old combination.
    defaults.setString(kSuperSpace, "ZinnorHotKey");
    type({"key", "ctrl+alt+k"});
    type({"key", "super+space"});
    // One down came from Control+Alt+K while it was set and one from Super+Space. The press of the
    // old combination in between added none, or this would be 3.
    EXPECT_EQ(responder.count("down ZinnorHotKey"), 2);
    EXPECT_FALSE(keyboard->isGrabbed(40, QVStoredModifier::control | QVStoredModifier::option));
}

TEST_F(HotKeyCenterTest, RegisteringTheSameIdentifierReplacesTheHotKey)
{
    const auto first = QVHotKey::hotKeyWithIdentifier(
        "Quick", QVKeyboardShortcut::shortcutWithStringRepresentation(kCtrlAltK), &responder);
    const auto second = QVHotKey::hotKeyWithIdentifier(
        "Quick", QVKeyboardShortcut::shortcutWithStringRepresentation(kSuperSpace), &responder);
    ASSERT_TRUE(center.registerHotKey(first));
    ASSERT_TRUE(center.registerHotKey(second));
    // Compares pointers: the table has to hold the new object itself, not the first one with a
    // changed shortcut.
    EXPECT_EQ(center.hotKeyWithIdentifier("Quick"), second);
    EXPECT_FALSE(keyboard->isGrabbed(40, QVStoredModifier::control | QVStoredModifier::option));
    type({"key", "ctrl+alt+k"});
    type({"key", "super+space"});
    EXPECT_EQ(responder.events, QStringList({"down Quick", "up Quick"}));
}

TEST_F(HotKeyCenterTest, RespondersGetOnlyWhatTheyHandleAndNothingOnceGone)
{
    DownOnlyResponder downOnly;
    ASSERT_TRUE(center.registerHotKey(QVHotKey::hotKeyWithIdentifier(
        "Down", QVKeyboardShortcut::shortcutWithStringRepresentation(kCtrlAltK), &downOnly)));
    auto gone = std::make_unique<RecordingResponder>();
    ASSERT_TRUE(center.registerHotKey(QVHotKey::hotKeyWithIdentifier(
        "Gone", QVKeyboardShortcut::shortcutWithStringRepresentation(kSuperSpace), gone.get())));
    // The responder dies while its hot key is still registered. The hot key doesn't own it and
    // must notice, since the key press below would otherwise reach a deleted object.
    gone.reset();

    type({"key", "ctrl+alt+k", "super+space"});
    EXPECT_EQ(downOnly.downs, 1);
    EXPECT_EQ(center.hotKeyWithIdentifier("Gone")->responder(), nullptr);
    EXPECT_TRUE(center.isHotKeyGrabbed("Gone")); // the grab stays until removed
}

TEST_F(HotKeyCenterTest, UnregistersEveryHotKeyOfAResponder)
{
    RecordingResponder other;
    defaults.setString(kSuperSpace, "ZinnorHotKey");
    defaults.setString(kCtrlAltK, "SnippetsHotKey");
    ASSERT_TRUE(center.registerManagedHotKeyWithUserDefaultsKey("ZinnorHotKey", &responder));
    ASSERT_TRUE(center.registerManagedHotKeyWithUserDefaultsKey("SnippetsHotKey", &other));
    // Kept weak so that the test itself doesn't hold the hot key alive and spoil the expiry check
    // below.
    std::weak_ptr<QVHotKey> managed = center.hotKeyWithIdentifier("SnippetsHotKey");

    center.unregisterHotKeyResponder(&responder);
    EXPECT_EQ(center.identifiers(), QStringList({"SnippetsHotKey"}));
    // The other responder's hot key is still active, so the handler has to stay until that one is
    // removed as well.
    EXPECT_TRUE(center.isEventHandlerInstalled());
    center.unregisterHotKeyResponder(&responder); // nothing left of it: no change
    EXPECT_EQ(center.identifiers(), QStringList({"SnippetsHotKey"}));

    center.unregisterHotKeyResponder(&other);
    EXPECT_TRUE(center.identifiers().isEmpty());
    EXPECT_FALSE(center.isEventHandlerInstalled());
    EXPECT_TRUE(managed.expired()); // the table held the only reference

    // Settings changes after that register nothing.
    defaults.setString(kSuperSpace, "SnippetsHotKey");
    EXPECT_TRUE(center.identifiers().isEmpty());
    type({"key", "super+space", "ctrl+alt+k"});
    EXPECT_TRUE(responder.events.isEmpty());
    EXPECT_TRUE(other.events.isEmpty());
}

TEST_F(HotKeyCenterTest, AnUnregisteredManagedHotKeyStaysUnregistered)
{
    // The test holds this hot key throughout, so it outlives its registration. Changes of its
    // setting before registering and after unregistering must therefore not bring it into the
    // table.
    const auto hotKey = QVHotKey::managedHotKeyWithIdentifier("ZinnorHotKey", "ZinnorHotKey", "ZinnorHotKeyEnabled",
                                                              &defaults, &responder);
    defaults.setString(kSuperSpace, "ZinnorHotKey");
    EXPECT_TRUE(center.identifiers().isEmpty());
    ASSERT_TRUE(center.registerHotKey(hotKey));
    center.unregisterHotKeyWithIdentifier("ZinnorHotKey");
    defaults.setString(kCtrlAltK, "ZinnorHotKey");
    EXPECT_TRUE(center.identifiers().isEmpty());
    EXPECT_FALSE(keyboard->isGrabbed(40, QVStoredModifier::control | QVStoredModifier::option));
}

TEST(HotKey, ManagedHotKeysReadTheirSettingsEachTime)
{
    // A settings object under its own name keeps these values apart from the shared ones the
    // fixture uses.
    QVUserDefaults defaults("org.zinnor.hotkeytest");
    RecordingResponder responder;
    const auto hotKey = QVHotKey::managedHotKeyWithIdentifier("Key", "Key", "KeyEnabled", &defaults, &responder);
    EXPECT_TRUE(hotKey->shortcut().isClearShortcut());
    EXPECT_TRUE(hotKey->enabled()); // no value under the switch
    defaults.setString("Control-Option-40", "Key");
    // 6144 is Control and Option together, the same bits as in "6144@40", so both spellings lead
    // to an equal shortcut.
    EXPECT_EQ(hotKey->shortcut(), QVKeyboardShortcut(40, 6144));
    defaults.setBool(false, "KeyEnabled");
    EXPECT_FALSE(hotKey->enabled());
    defaults.registerDefaults({{"OtherEnabled", false}});
    const auto withoutSwitch = QVHotKey::managedHotKeyWithIdentifier("Other", "Key", QString(), &defaults, &responder);
    // An empty switch name means there is no switch, and the hot key counts as enabled.
    EXPECT_TRUE(withoutSwitch->enabled());
    const auto registeredOff
        = QVHotKey::managedHotKeyWithIdentifier("Other", "Key", "OtherEnabled", &defaults, &responder);
    // The value was only registered as a default, never set, and still turns the hot key off.
    EXPECT_FALSE(registeredOff->enabled());
}

TEST(HotKey, SequenceIDsAreUniqueAndFindLivingHotKeysOnly)
{
    RecordingResponder responder;
    auto first = QVHotKey::hotKeyWithIdentifier("A", {}, &responder);
    auto second = QVHotKey::hotKeyWithIdentifier("A", {}, &responder);
    // The identifier "A" is the same for both, so only the sequence ID tells them apart.
    EXPECT_EQ(second->sequenceID(), first->sequenceID() + 1);
    EXPECT_EQ(QVHotKey::hotKeyForSequenceID(first->sequenceID()), first);
    const quint32 id = first->sequenceID();
    first.reset();
    // The lookup keeps no hot key alive: with the last reference gone, the ID finds nothing.
    EXPECT_EQ(QVHotKey::hotKeyForSequenceID(id), nullptr);
    EXPECT_TRUE(second->enabled());

    // Called directly, without centre or display, to show that each call reaches the responder
    // together with its hot key.
    second->hotKeyDown();
    second->hotKeyRepeat();
    second->hotKeyUp();
    EXPECT_EQ(responder.events, QStringList({"down A", "repeat A", "up A"}));
}

} // namespace zinnor
