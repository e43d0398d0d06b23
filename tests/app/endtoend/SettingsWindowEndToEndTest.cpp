// The settings window and the about panel as a user reaches them in the
// running program: through the application menu of the main window
// (Control+Alt+Right) and through a second start with "--settings".
#include "RunningZinnor.h"
#include "X11TestDisplay.h"

#include "QVKeyCodes.h"
#include "QVPropertyList.h"
#include "QVX11Keyboard.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace zinnor {

namespace {

class SettingsWindowEndToEnd : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        ASSERT_TRUE(writeSettings());
        ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    }

    // The titles of zinnor's visible windows.
    QStringList visibleTitles() const
    {
        QStringList titles;
        for (const QString &window : visibleWindows())
            titles << X11TestDisplay::xdotool({QStringLiteral("getwindowname"), window});
        return titles;
    }
    bool windowShows(const QString &title) const
    {
        return QVTest::waitUntil([&] { return visibleTitles().contains(title); }, kStepTimeoutMs);
    }

    // A second start with the arguments; its exit code.
    int startAgain(const QStringList &arguments) const
    {
        QProcess second;
        second.setProcessEnvironment(environment());
        second.start(QVTest::zinnorProgram(), arguments);
        if (!second.waitForFinished(kStepTimeoutMs))
            return -1;
        return second.exitCode();
    }

    QVariantMap storedSettings() const { return QVPropertyList::readFile(settingsFile()).toMap(); }
};

} // namespace

TEST_F(SettingsWindowEndToEnd, TheApplicationMenuOpensTheSettingsAndTheAboutPanel)
{
    ASSERT_FALSE(bringUpTheWindow().isEmpty());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("ctrl+alt+Right")));
    // The second item, after About Zinnor and its separator.
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Down")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Down")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    EXPECT_TRUE(windowShows(QStringLiteral("General"))) << qPrintable(visibleTitles().join(u','));
    // Its close key closes it.
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("ctrl+w")));
    EXPECT_TRUE(
        QVTest::waitUntil([&] { return !visibleTitles().contains(QStringLiteral("General")); }, kStepTimeoutMs));

    ASSERT_FALSE(bringUpTheWindow().isEmpty());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("ctrl+alt+Right")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Down")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    EXPECT_TRUE(windowShows(QStringLiteral("About Zinnor"))) << qPrintable(visibleTitles().join(u','));
}

TEST_F(SettingsWindowEndToEnd, TheApplicationMenuOpensTheStatistics)
{
    ASSERT_FALSE(bringUpTheWindow().isEmpty());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("ctrl+alt+Right")));
    // About Zinnor, Settings…, Index…, then Statistics….
    for (int step = 0; step < 4; ++step)
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Down")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    EXPECT_TRUE(windowShows(QStringLiteral("Statistics"))) << qPrintable(visibleTitles().join(u','));
}

TEST_F(SettingsWindowEndToEnd, ASecondStartWithTheSettingsOptionShowsTheTab)
{
    EXPECT_EQ(startAgain({QStringLiteral("--settings=update")}), 0);
    EXPECT_TRUE(windowShows(QStringLiteral("Update"))) << qPrintable(visibleTitles().join(u','));
    EXPECT_EQ(storedSettings().value(QStringLiteral("LastSelectedSettingsTab")).toString(), QStringLiteral("update"));
    // A tab named by other characters is refused before anything is sent.
    EXPECT_EQ(startAgain({QStringLiteral("--settings=../x")}), 1);
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

TEST_F(SettingsWindowEndToEnd, ARecordedHotKeyIsGrabbedAtOnce)
{
    EXPECT_EQ(startAgain({QStringLiteral("--settings=shortcuts")}), 0);
    ASSERT_TRUE(windowShows(QStringLiteral("Shortcuts"))) << qPrintable(visibleTitles().join(u','));
    // While a hot-key field records, zinnor lets go of its hot keys: a
    // second connection to the display can then take Super+Space.
    const std::unique_ptr<QVX11Keyboard> probe = QVX11Keyboard::connectToDisplay(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(probe);
    const auto zinnorHoldsItsHotKey
        = [&] { return probe->isGrabbedByAnotherClient(QVKeyCode::Space, QVStoredModifier::command); };
    ASSERT_TRUE(zinnorHoldsItsHotKey()) << "zinnor has not taken Super+Space";
    // The window opens with nothing focused; the third Tab reaches the
    // activation key's field, past the tab bar and the field's box (the tab
    // bar is one stop: its titles show whole, so it has no scroll buttons).
    // The field has the keyboard once zinnor has let go of its hot keys;
    // only then does the new key go to it.
    for (int step = 0; step < 3; ++step)
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Tab")));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !zinnorHoldsItsHotKey(); }, kStepTimeoutMs))
        << "the third Tab did not reach the activation key's field";
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("ctrl+alt+j")));
    // Stored as Control+Alt and the J key.
    ASSERT_TRUE(QVTest::waitUntil(
        [&] { return storedSettings().value(QStringLiteral("ZinnorHotKey")).toString().endsWith(QStringLiteral("@38")); },
        kStepTimeoutMs))
        << qPrintable(storedSettings().value(QStringLiteral("ZinnorHotKey")).toString());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("ctrl+w")));
    ASSERT_TRUE(QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, kStepTimeoutMs))
        << qPrintable(visibleTitles().join(u','));
    // The new key brings up the window without a restart.
    EXPECT_FALSE(bringUpTheWindow(QStringLiteral("ctrl+alt+j")).isEmpty());
}

} // namespace zinnor
