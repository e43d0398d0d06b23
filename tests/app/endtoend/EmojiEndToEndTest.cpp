// The emoji list of the built zinnor on the virtual display, as a user
// tries it: with the emoji hot key switched on, Shift+Super+Space lists the
// emoji of the system's data, typing filters them by name, and Return types
// the chosen emoji into the window that was in front.
#include "RunningZinnor.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"
#include "X11TestWindowManager.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class EmojiEndToEnd : public RunningZinnor
{
};

} // namespace

TEST_F(EmojiEndToEnd, TheEmojiHotKeyListsEmojiAndReturnTypesTheChosenOne)
{
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/usr/share/unicode/emoji/emoji-test.txt")))
        << "unicode-data is not installed";
    X11TestWindowManager windowManager;
    QString reason;
    ASSERT_TRUE(windowManager.start(&reason)) << qPrintable(reason);
    // The debug option logs each rule's indexing, which the test waits for.
    ASSERT_TRUE(writeSettings({{QStringLiteral("EmojiHotKeyEnabled"), true}, {QStringLiteral("DebugOptions"), 1}}));
    ASSERT_NO_FATAL_FAILURE(startAndWaitForRules({QByteArrayLiteral("Emoji")}));

    // A text field comes to the front, as the window the user types in.
    QProcess field;
    field.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    field.start(QVTest::pasteTargetProgram(), {});
    const auto stopField = qScopeGuard([&] {
        field.closeWriteChannel();
        if (!field.waitForFinished(3000))
            field.kill();
        field.waitForFinished();
    });
    QByteArray typed;
    ASSERT_TRUE(QVTest::waitUntil(
        [&] {
            typed += field.readAllStandardOutput();
            return typed.contains("ready");
        },
        kStepTimeoutMs))
        << "the text field did not get the focus";

    ASSERT_FALSE(bringUpTheWindow(QStringLiteral("shift+super+space")).isEmpty())
        << "the emoji hot key showed no window";
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("grin")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    EXPECT_TRUE(QVTest::waitUntil(
        [&] {
            typed += field.readAllStandardOutput();
            return typed.contains(QStringLiteral("text:\U0001F600").toUtf8());
        },
        kStepTimeoutMs))
        << "the field holds: " << typed.constData();
}

} // namespace zinnor
