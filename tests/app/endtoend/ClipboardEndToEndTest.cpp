// The clipboard history of the built zinnor on the virtual display, as a new
// user tries it: text copied in another program (xclip, as run in a
// terminal) is listed when Alt+Super+\ shows the history, choosing an entry
// puts it back on the clipboard, and the history comes back after a restart,
// in which a second start of zinnor still hands over to the running one.
#include "RunningZinnor.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

class ClipboardEndToEnd : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        // The history logs what it records, which is how the test knows a
        // copy has arrived.
        ASSERT_TRUE(writeSettings({{QStringLiteral("DebugLogClipboardHistory"), true}}));
    }

    void TearDown() override
    {
        // An xclip still serving the clipboard ends when it loses it.
        if (X11TestDisplay::isAvailable())
            copyWithXclip(QStringLiteral(""));
        RunningZinnor::TearDown();
    }

    // Alt+Super+\ shows the history in zinnor's window, the newest entry
    // selected; Down and Return choose the one before it, which goes back on
    // the clipboard. Whether the clipboard then holds the expected text.
    void chooseTheSecondNewestEntry(const QString &expected)
    {
        ASSERT_FALSE(bringUpTheWindow(QStringLiteral("alt+super+backslash")).isEmpty());
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Down Return")));
        EXPECT_TRUE(QVTest::waitUntil([&] { return clipboardText() == expected; }, kStepTimeoutMs))
            << "the clipboard holds \"" << qPrintable(clipboardText()) << "\"";
    }
};

} // namespace

TEST_F(ClipboardEndToEnd, CopiesOfAnotherProgramAreListedAndKeptAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    ASSERT_TRUE(copyWithXclip(QStringLiteral("zeta clip")));
    ASSERT_TRUE(waitForText("Clipboard History: Adding data from", true, kStepTimeoutMs))
        << "the copy made with xclip was not recorded";
    ASSERT_TRUE(copyWithXclip(QStringLiteral("other clip")));
    ASSERT_TRUE(waitForText("Clipboard History: Adding data from", true, kStepTimeoutMs, 2));
    ASSERT_NO_FATAL_FAILURE(chooseTheSecondNewestEntry(QStringLiteral("zeta clip")));

    // Quitting keeps the history; the next start reads it back.
    QVTest::stopProgram(m_process);
    ASSERT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(QVTest::zinnorProgram(), {});
    ASSERT_TRUE(second.waitForFinished(kStartUpTimeoutMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << "a second start did not hand over to the running zinnor";
    EXPECT_FALSE(second.readAllStandardError().contains("Unable to register hotkey"))
        << "a start that hands over registered hot keys";
    // The restarted zinnor indexes first; keys typed meanwhile would reach
    // a list still being filled.
    ASSERT_TRUE(waitForText("First indexing done", true, kStartUpTimeoutMs));
    // "zeta clip" was chosen last, so it is the newest entry now.
    ASSERT_NO_FATAL_FAILURE(chooseTheSecondNewestEntry(QStringLiteral("other clip")));
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

} // namespace zinnor
