/*
 * Drives a hot-key field in a real window on an X11 display and checks when it records, what it
 * stores and when it takes over the keyboard. Focus starts a recording; a key then ends it with a
 * new value, ends it with the old one, or is refused and leaves it running. Keys reach the field
 * in two ways: press() hands it an event directly, past every grab, while type() goes through the
 * display, where grabs decide who gets the key. The suspended grabs, the keyboard grabber and the
 * keyboard layout outlive a single recording, so the tests check or restore them before they end.
 */
#include "QVHotKey.h"
#include "QVHotKeyCenter.h"
#include "QVHotKeyResponder.h"
#include "QVHotKeyTextField.h"
#include "QVHotKeyTextFieldDelegate.h"
#include "QVKeyCodes.h"
#include "QVKeyboardInputSourceManager.h"
#include "QVKeyboardShortcut.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"

#include "../../appkit/alerts/AlertTestSupport.h"
#include "FakePrograms.h"
#include "HotKeyResponders.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

// Key codes in the numbering that stored values use after the @: Control-Option with KeyJ is
// stored as "6144@38". The display numbers its keys differently, so these pass through
// xKeycodeForKeyCode before they go into an event or a grab.
constexpr int KeypadEnter = 76;
constexpr int KeyJ = 38;
constexpr int KeyK = 40;

// Answers the field's questions from plain members, so a test can change an answer in the middle
// of a recording, and keeps what it was asked.
class RecordingDelegate : public QVHotKeyTextFieldDelegate
{
public:
    bool hotKeyTextFieldShouldOverrideRegisteredHotKeys(QVHotKeyTextField &) override { return overrides; }
    bool hotKeyTextFieldShouldRunConflictAlertForShortcut(QVHotKeyTextField &, const QVKeyboardShortcut &) override
    {
        // Counted before the answer is given, so a declined alert counts as a question too.
        ++conflictQuestions;
        return allowsConflictAlert;
    }
    bool hotKeyTextFieldIsValidHotKeyShortcut(QVHotKeyTextField &, const QVKeyboardShortcut &shortcut,
                                              bool *playAlertSound) override
    {
        // Noted before the verdict, so refused combinations are listed as well. An empty list
        // therefore shows that a key was dealt with before the delegate was asked.
        offered << shortcut;
        // Written only to silence; otherwise the value the caller put there stands.
        if (silences)
            *playAlertSound = false;
        // An unset answer leaves the decision to the shortcut's own rule. A set one wins in both
        // directions: true lets even a bare A through, false refuses Command-A.
        return accepts.value_or(shortcut.isValidHotKeyShortcut());
    }

    bool overrides = false;
    bool allowsConflictAlert = true;
    bool silences = false;
    // Three states: unset, accept everything, refuse everything.
    std::optional<bool> accepts;
    QList<QVKeyboardShortcut> offered;
    int conflictQuestions = 0;
};

using HotKeyTest::CountingResponder;

// A window with a line edit before and after the field; the field is the
// one hot-key field of the settings window.
class HotKeyTextFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        keyboard = QVX11Keyboard::shared();
        ASSERT_NE(keyboard, nullptr);
        // The layout makes the three widgets children of the window, which then deletes them. The
        // delegate is a later member than the window and so is destroyed first, while the field
        // still exists.
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(field);
        layout->addWidget(after);
        field->setDelegate(&delegate);
        field->setObjectValue(QStringLiteral("256@49"));
        window.show();
        window.activateWindow();
        // Activation comes back from the display some time after the request, and a widget has the
        // focus only while its window is active. Without the wait, the first focus change of a
        // test could come too early.
        ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::activeWindow() == &window; }));
        // The window opening gives the focus to the first line edit.
        before->setFocus(Qt::OtherFocusReason);
    }
    void TearDown() override
    {
        // Null when a test has moved the field into a window of its own, which deleted it on
        // leaving the test. Otherwise this ends a running recording while the delegate is still
        // there to be asked.
        if (field)
            field->clearFocus();
        // A static switch, shared by all tests of the process, so it is put back on whatever the
        // test did.
        QVHotKeyCenter::setHotKeysEnabled(true);
    }

    // A key press as the display delivers it: with the key's X key code.
    void press(int keyCode, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Carries the physical key as the scan code next to Qt's key and modifiers. sendEvent
        // delivers before it returns, so results can be checked at once, without the event loop.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, keyboard->xKeycodeForKeyCode(keyCode), 0, 0);
        QApplication::sendEvent(field, &event);
    }

    void beginRecording()
    {
        // The reason matters: the field ignores setFocus with Qt::OtherFocusReason, which is what
        // a bare setFocus() uses.
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->isRecording());
    }

    // Types on the display as a person would, then lets the application see it.
    void type(const QString &keys)
    {
        ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
        keyboard->synchronize();
        QVTest::spinEventLoop(50);
    }

    QVX11Keyboard *keyboard = nullptr;
    QWidget window;
    QLineEdit *before = new QLineEdit;
    // Guarded, because the field can be deleted together with another window before TearDown looks
    // at it.
    QPointer<QVHotKeyTextField> field = new QVHotKeyTextField;
    QLineEdit *after = new QLineEdit;
    RecordingDelegate delegate;
};

} // namespace

TEST_F(HotKeyTextFieldTest, TakesTheFocusOnlyFromTabOrAClick)
{
    const struct
    {
        Qt::FocusReason reason;
        bool takes;
    } cases[] = {
        {Qt::TabFocusReason, true},           {Qt::BacktabFocusReason, true}, {Qt::MouseFocusReason, true},
        {Qt::ActiveWindowFocusReason, false}, {Qt::OtherFocusReason, false},  {Qt::ShortcutFocusReason, false},
    };
    for (const auto &c : cases) {
        // Takes the focus away again before each case. Without it, the refused reasons, which come
        // last, would find the field still focused from the mouse case.
        before->setFocus(Qt::OtherFocusReason);
        field->setFocus(c.reason);
        EXPECT_EQ(field->hasFocus(), c.takes) << c.reason;
        EXPECT_EQ(field->isRecording(), c.takes) << c.reason;
    }
    before->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(field->isRecording());
}

TEST_F(HotKeyTextFieldTest, RecordingEndsWhenTheWindowStopsBeingActive)
{
    // Makes the recording hold the keyboard, so that there is something to give back when the
    // window loses its place.
    delegate.overrides = true;
    beginRecording();
    ASSERT_TRUE(QVTest::waitUntil([&] { return keyboard->grabsSuspended(); }));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::activeWindow() == &other; }));
    EXPECT_FALSE(field->isRecording());
    EXPECT_FALSE(keyboard->grabsSuspended());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);

    // Coming back, the window does not hand the focus back to the field.
    window.activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(field->isRecording());

    // Nor does the field stay in a window it leaves.
    beginRecording();
    ASSERT_TRUE(QVTest::waitUntil([&] { return keyboard->grabsSuspended(); }));
    // The local window now owns the field and deletes it at the end of the test; from then on the
    // pointer is null.
    field->setParent(&other);
    EXPECT_FALSE(field->isRecording());
    EXPECT_FALSE(keyboard->grabsSuspended());
}

TEST_F(HotKeyTextFieldTest, DoesNotTakeTheFocusWhenItsWindowOpens)
{
    // A window whose only focusable widget is the field.
    QWidget lone;
    auto *loneField = new QVHotKeyTextField(&lone);
    lone.show();
    lone.activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::activeWindow() == &lone; }));
    // Leaves time for a focus change that comes after the activation.
    QVTest::spinEventLoop(20);
    EXPECT_FALSE(loneField->hasFocus());
    EXPECT_FALSE(loneField->isRecording());
    // A remembered focus widget would get the focus back at the next activation, so there must be
    // none either.
    EXPECT_EQ(lone.focusWidget(), nullptr);
}

// These keys end recording without being offered to the delegate. Shift does not turn Escape into
// a combination, whereas Command-Escape is recorded, as the next test shows.
TEST_F(HotKeyTextFieldTest, EscapeReturnAndEnterKeepTheValue)
{
    QSignalSpy changes(field, &QVHotKeyTextField::objectValueChanged);
    const struct
    {
        int keyCode;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {QVKeyCode::Escape, Qt::Key_Escape, Qt::NoModifier},
        {QVKeyCode::Return, Qt::Key_Return, Qt::NoModifier},
        {KeypadEnter, Qt::Key_Enter, Qt::KeypadModifier},
        {QVKeyCode::Escape, Qt::Key_Escape, Qt::ShiftModifier},
    };
    for (const auto &c : cases) {
        beginRecording();
        press(c.keyCode, c.key, c.modifiers);
        EXPECT_FALSE(field->isRecording()) << c.key;
        EXPECT_FALSE(field->hasFocus()) << c.key;
        EXPECT_EQ(field->objectValue(), QStringLiteral("256@49")) << c.key;
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(delegate.offered.isEmpty());
}

// A value is the sum of the modifiers, an @ and the key code. Command is 256, Shift 512, Option
// 2048 and Control 4096, so Option-Shift-Space gives 2048 + 512 = 2560 and "2560@49". F5 needs no
// modifier and gives "0@96".
TEST_F(HotKeyTextFieldTest, RecordsCombinationsWithCommandOptionOrControl)
{
    QTemporaryDir folder;
    QVUserDefaults defaults(QStringLiteral("org.zinnor.hotkeyfield"), folder.path());
    defaults.setString(QStringLiteral("256@49"), QStringLiteral("ZinnorHotKey"));
    field->bindValue(defaults, QStringLiteral("ZinnorHotKey"));
    QSignalSpy changes(field, &QVHotKeyTextField::objectValueChanged);
    const struct
    {
        int keyCode;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString value;
    } cases[] = {
        {QVKeyCode::Escape, Qt::Key_Escape, Qt::MetaModifier, QStringLiteral("256@53")},
        {QVKeyCode::Return, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("4096@36")},
        {QVKeyCode::Tab, Qt::Key_Tab, Qt::MetaModifier, QStringLiteral("256@48")},
        {QVKeyCode::Space, Qt::Key_Space, Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("2560@49")},
        {QVKeyCode::F5, Qt::Key_F5, Qt::NoModifier, QStringLiteral("0@96")},
    };
    for (const auto &c : cases) {
        beginRecording();
        press(c.keyCode, c.key, c.modifiers);
        EXPECT_FALSE(field->isRecording()) << qPrintable(c.value);
        EXPECT_EQ(field->objectValue(), c.value);
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("ZinnorHotKey")), c.value);
        EXPECT_EQ(field->text(), QVKeyboardShortcut::shortcutWithStringRepresentation(c.value).displayName());
        ASSERT_TRUE(field->keyboardShortcut().has_value());
        EXPECT_EQ(field->keyboardShortcut()->stringRepresentation(), c.value);
    }
    // One announcement per case, as each value differs from the one before it, the first from
    // "256@49". The count is taken before the default is changed from outside.
    EXPECT_EQ(changes.count(), 5);
    // The bound field follows its default.
    defaults.setString(QStringLiteral("4096@0"), QStringLiteral("ZinnorHotKey"));
    EXPECT_EQ(field->objectValue(), QStringLiteral("4096@0"));
}

TEST_F(HotKeyTextFieldTest, TabAndShiftTabMoveTheFocus)
{
    beginRecording();
    press(QVKeyCode::Tab, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_FALSE(field->isRecording());

    beginRecording();
    // Qt reports Shift-Tab as Key_Backtab, though the physical key is still Tab.
    press(QVKeyCode::Tab, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_FALSE(field->isRecording());
    EXPECT_EQ(field->objectValue(), QStringLiteral("256@49"));
    EXPECT_TRUE(delegate.offered.isEmpty());

    // Tab from the line edit before it starts recording again.
    before->setFocus(Qt::OtherFocusReason);
    // Sent to the line edit, so the focus travels through the window's own tab order and arrives
    // with the Tab reason.
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(field->isRecording());
}

TEST_F(HotKeyTextFieldTest, RefusedCombinationsKeepRecording)
{
    // Letters alone are no hot key; modifier keys alone are no combination.
    beginRecording();
    press(QVKeyCode::A, Qt::Key_A);
    press(QVKeyCode::A, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(field->isRecording());
    // One entry for two presses: the lone Shift never reached the delegate. A has key code 0, so
    // the bare letter is the shortcut (A, 0).
    EXPECT_EQ(delegate.offered, (QList<QVKeyboardShortcut>{QVKeyboardShortcut(QVKeyCode::A, 0)}));

    // The delegate decides.
    delegate.accepts = false;
    delegate.silences = true;
    press(QVKeyCode::A, Qt::Key_A, Qt::MetaModifier);
    EXPECT_TRUE(field->isRecording());
    // Empty although SetUp stored "256@49": during a recording that has accepted nothing, this is
    // not the stored value in another form.
    EXPECT_FALSE(field->keyboardShortcut().has_value());
    delegate.accepts = true;
    press(QVKeyCode::A, Qt::Key_A);
    EXPECT_FALSE(field->isRecording());
    // No modifiers and key code 0. "0@0" is a real combination, the letter A alone, and must not
    // be taken for an empty value.
    EXPECT_EQ(field->objectValue(), QStringLiteral("0@0"));
}

TEST_F(HotKeyTextFieldTest, SuspendsTheGlobalHotKeysWhileRecordingWhenAsked)
{
    CountingResponder responder;
    QVHotKeyCenter &center = QVHotKeyCenter::defaultCenter();
    ASSERT_TRUE(center.registerHotKey(QVHotKey::hotKeyWithIdentifier(
        QStringLiteral("FieldTestHotKey"),
        QVKeyboardShortcut(KeyJ, QVStoredModifier::control | QVStoredModifier::option), &responder)));
    // Shows first that the hot key works. Otherwise the unchanged count during recording, further
    // down, would prove nothing.
    type(QStringLiteral("ctrl+alt+j"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return responder.events == 1; }));

    for (const bool overrides : {false, true}) {
        delegate.overrides = overrides;
        beginRecording();
        // The keyboard is taken over in a later turn of the event loop, not while the focus
        // arrives. In the round without overriding, the same wait gives a wrong takeover time to
        // show.
        QVTest::spinEventLoop(20);
        EXPECT_EQ(field->overridesRegisteredHotKeys(), overrides);
        EXPECT_EQ(keyboard->grabsSuspended(), overrides);
        EXPECT_EQ(QWidget::keyboardGrabber() == field, overrides);
        press(QVKeyCode::Escape, Qt::Key_Escape);
        EXPECT_FALSE(keyboard->grabsSuspended());
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    }

    // The application's own hot key is recorded instead of triggering, and
    // works again once recording ends.
    beginRecording();
    // The delegate still answers true from the last round of the loop. Typing before the takeover
    // would trigger the hot key instead of recording it.
    ASSERT_TRUE(QVTest::waitUntil([&] { return field->overridesRegisteredHotKeys(); }));
    type(QStringLiteral("ctrl+alt+j"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !field->isRecording(); }));
    // Control and Option: 4096 + 2048 = 6144, with 38 for J.
    EXPECT_EQ(field->objectValue(), QStringLiteral("6144@38"));
    EXPECT_EQ(responder.events, 1);
    type(QStringLiteral("ctrl+alt+j"));
    EXPECT_TRUE(QVTest::waitUntil([&] { return responder.events == 2; }));
    // The center is shared and the responder is local to this test, so the registration must not
    // outlive it.
    center.unregisterHotKeyWithIdentifier(QStringLiteral("FieldTestHotKey"));
}

TEST_F(HotKeyTextFieldTest, ARecordingEndedBeforeTheNextTurnSuspendsNothing)
{
    delegate.overrides = true;
    // No turn of the event loop runs between gaining and losing the focus, so the takeover that
    // was put off must find the recording over and do nothing.
    beginRecording();
    field->clearFocus();
    QVTest::spinEventLoop(20);
    EXPECT_FALSE(keyboard->grabsSuspended());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(HotKeyTextFieldTest, TakesTheDesktopsShortcutsAndWarnsAboutThem)
{
    // Another program holds Control-Option-K, as a desktop shortcut does.
    xcb_connection_t *desktop = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(desktop));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(desktop)).data->root;
    const xcb_keycode_t k = keyboard->xKeycodeForKeyCode(KeyK);
    const uint16_t mask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    // The checked request waits for the display's answer, so the grab is in force before the first
    // key is typed. A null result means that it was granted.
    ASSERT_EQ(xcb_request_check(
                  desktop, xcb_grab_key_checked(desktop, 1, root, mask, k, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
              nullptr);

    // A recorder under the settings program's name, found through PATH, notes the call in place of
    // the real program.
    QTemporaryDir bin;
    const QString settings = bin.filePath(QStringLiteral("gnome-control-center"));
    ASSERT_TRUE(FakePrograms::writeRecorder(settings));
    FakePrograms::PathGuard path(bin.path());
    FakePrograms::EnvironmentGuard session("XDG_CURRENT_DESKTOP", "GNOME");

    // Without overriding, the desktop keeps its key.
    beginRecording();
    type(QStringLiteral("ctrl+alt+k"));
    EXPECT_TRUE(field->isRecording());
    EXPECT_EQ(field->objectValue(), QStringLiteral("256@49"));
    field->clearFocus();

    // Overriding, the field takes the whole keyboard: the key is recorded,
    // and the conflict alert follows, modal for the window.
    delegate.overrides = true;
    beginRecording();
    // While one client holds the whole keyboard, the display does not set off another client's
    // grab of a single key. Typing earlier would still give the key to the desktop.
    ASSERT_TRUE(QVTest::waitUntil([&] { return QWidget::keyboardGrabber() == field; }));
    type(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !field->isRecording(); }));
    EXPECT_EQ(field->objectValue(), QStringLiteral("6144@40"));
    EXPECT_EQ(delegate.conflictQuestions, 1);
    ASSERT_TRUE(QVTest::waitUntil([] { return AlertTest::shownAlert() != nullptr; }));
    QVSystemAlert *alert = AlertTest::shownAlert();
    EXPECT_EQ(alert->window()->parentWidget(), &window);
    EXPECT_EQ(alert->messageText(), QStringLiteral("This shortcut is already in use"));
    ASSERT_EQ(alert->alertButtons().size(), 2);
    // The second button opens the keyboard settings, which the recorder then reports with the
    // argument "keyboard".
    alert->alertButtons().at(1)->click();
    const QList<FakePrograms::Run> runs = FakePrograms::waitForRuns(settings);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().arguments, QStringList{QStringLiteral("keyboard")});

    // A delegate that declines the alert still gets the combination.
    window.activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::activeWindow() == &window; }));
    delegate.allowsConflictAlert = false;
    beginRecording();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QWidget::keyboardGrabber() == field; }));
    // The first recording already left "6144@40". Without this reset, the check below would pass
    // even if nothing new were stored.
    field->setObjectValue(QStringLiteral("256@49"));
    type(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !field->isRecording(); }));
    EXPECT_EQ(field->objectValue(), QStringLiteral("6144@40"));
    // The alert comes after the recording has ended, so its absence means something only after a
    // few turns.
    QVTest::spinEventLoop(20);
    EXPECT_EQ(AlertTest::shownAlert(), nullptr);

    xcb_ungrab_key(desktop, k, root, mask);
    xcb_disconnect(desktop);
}

TEST_F(HotKeyTextFieldTest, DisplayNameFollowsTheKeyboardLayout)
{
    field->setObjectValue(QStringLiteral("256@16")); // Command and the key of Y on a US keyboard
    const QString american = field->text();
    int changes = 0;
    // Ends the connection when it goes out of scope. It is declared after the counter and so
    // destroyed before it, and the lambda never outlives what it refers to.
    QObject context;
    QObject::connect(&QVX11Keyboard::announcements(), &QVKeyboardAnnouncements::selectedInputSourceDidChange, &context,
                     [&changes] { ++changes; });
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("setxkbmap"), {QStringLiteral("de")}), 0);
    keyboard->synchronize();
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes > 0; }));
    EXPECT_NE(field->text(), american);
    // The stored key code stays 16; only the name changes, since the key that types Y on a US
    // layout types Z on a German one.
    EXPECT_TRUE(field->text().endsWith(QLatin1Char('Z'))) << field->text().toStdString();
    // The layout belongs to the whole display, so it is set back for the tests that follow, and
    // the wait below sees the change through.
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}), 0);
    keyboard->synchronize();
    EXPECT_TRUE(QVTest::waitUntil([&] { return field->text() == american; }));
}

TEST_F(HotKeyTextFieldTest, IsAtLeastAHundredWide)
{
    // F5 alone has a name short enough for the minimum width to apply.
    field->setObjectValue(QStringLiteral("0@96"));
    EXPECT_EQ(field->sizeHint().width(), 100);
    QFont large = field->font();
    // Large enough to push the text well past the minimum, which would otherwise hide the sum of
    // text width and 30 checked below.
    large.setPixelSize(80);
    field->setFont(large);
    // All four modifiers with Space, for a long name: 4096 + 2048 + 512 + 256 = 6912.
    field->setObjectValue(QStringLiteral("6912@49"));
    EXPECT_EQ(field->sizeHint().width(), field->fontMetrics().horizontalAdvance(field->text()) + 30);
    EXPECT_GT(field->sizeHint().width(), 100);
}

} // namespace zinnor
