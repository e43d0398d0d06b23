// Life without an X11 display (a Wayland session, or none at all): these tests
// run in a process of their own that has no display (see X11TestDisplay.h).
#include "HotKeyResponders.h"
#include "QVHotKey.h"
#include "QVHotKeyCenter.h"
#include "QVHotKeyResponder.h"
#include "QVKeyCodeTranslator.h"
#include "QVKeyCodes.h"
#include "QVKeyboardInputSourceManager.h"
#include "QVKeyboardShortcut.h"
#include "QVTypedKeyPeek.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

using HotKeyTest::CountingResponder;

} // namespace

// The center and the settings belong to the whole process, so the test begins by making sure there
// is no display and ends by removing what it entered for its local responder.
TEST(WithoutX11, RegisteringReportsThatHotKeysAreUnavailable)
{
    ASSERT_EQ(QVX11Keyboard::shared(), nullptr);
    QVHotKeyCenter &center = QVHotKeyCenter::defaultCenter();
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    CountingResponder responder;
    // This text is what the log line further down shows as Super+Space: Command appears as Super,
    // 49 as Space.
    defaults.setString("Command-49", "ZinnorHotKey");

    QVTest::LogCapture log;
    QVError error;
    EXPECT_FALSE(center.registerManagedHotKeyWithUserDefaultsKey("ZinnorHotKey", &responder, &error));
    EXPECT_EQ(error.domain(), QVHotKeyErrorDomain);
    EXPECT_EQ(error.code(), QVHotKeyErrorUnavailable);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("global hot keys are not available on this system"));
    EXPECT_EQ(log.count(QString::fromUtf8(
                  "Unable to register hotkey: Super+Space (global hot keys are not available on this system)")),
              1);

    // The table works as everywhere: the entry stays and follows its settings.
    EXPECT_EQ(center.identifiers(), QStringList({"ZinnorHotKey"}));
    EXPECT_FALSE(center.isHotKeyGrabbed("ZinnorHotKey"));
    // Changing the setting of an entry that could not be grabbed must not bring up the event
    // handler either.
    defaults.setBool(false, "ZinnorHotKeyEnabled");
    EXPECT_FALSE(center.isEventHandlerInstalled());
    // An empty shortcut has no key to grab, so it registers without an error even here, while the
    // one above failed.
    EXPECT_TRUE(center.registerHotKey(QVHotKey::hotKeyWithIdentifier("Empty", {}, &responder)));
    // Both entries, ZinnorHotKey and Empty, have this responder, so this one call must leave the
    // table empty.
    center.unregisterHotKeyResponder(&responder);
    EXPECT_TRUE(center.identifiers().isEmpty());
    QVHotKeyCenter::setHotKeysEnabled(false);
    QVHotKeyCenter::setHotKeysEnabled(true);
    EXPECT_EQ(responder.events, 0);
}

TEST(WithoutX11, KeyboardServicesAnswerEmpty)
{
    QVKeyCodeTranslator &translator = QVKeyCodeTranslator::currentTranslator();
    EXPECT_TRUE(translator.rawTranslationForKeyCode(QVKeyCode::A, {}).isNull());
    // With no layout to ask, the raw translation is null and the name falls back to a number in
    // brackets, 0 for the A key. The display name of commandA below is built on the same fallback.
    EXPECT_EQ(translator.translationForKeyCode(QVKeyCode::A), QStringLiteral("(#0)"));
    EXPECT_EQ(translator.keyCodeForCharacter("v", Qt::MetaModifier), -1);

    QVKeyboardInputSourceManager &manager = QVKeyboardInputSourceManager::sharedInstance();
    EXPECT_EQ(manager.currentKeyboardInputSource(), nullptr);
    EXPECT_TRUE(manager.ASCIICapableKeyboardInputSources().isEmpty());
    EXPECT_EQ(manager.keyboardInputSourceWithIdentifier("us"), nullptr);

    const QVKeyboardShortcut commandA(QVKeyCode::A, QVStoredModifier::command);
    EXPECT_FALSE(commandA.isConflictingWithSystemShortcut());
    EXPECT_EQ(commandA.displayName(), QStringLiteral("Super+(#0)"));
    // Space keeps its name without a layout, unlike A above.
    EXPECT_EQ(QVKeyboardShortcut(QVKeyCode::Space, QVStoredModifier::command).displayName(),
              QStringLiteral("Super+Space"));
}

TEST(WithoutX11, NoKeyIsEverSeenWaiting)
{
    // The search then runs to its end at every keystroke.
    EXPECT_EQ(QVTypedKeyPeek::shared(), nullptr);
}

} // namespace zinnor
