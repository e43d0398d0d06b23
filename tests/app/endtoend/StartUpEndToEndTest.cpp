// The first start of the built zinnor as the README and the manual describe it, on the
// virtual display: a settings file written by hand with nothing but a hot
// key is taken as it is, and further starts (a second "zinnor", "zinnor
// --send-to FILE") hand off to the running one without touching its hot keys
// and without the symbols of another system's modifier keys.
#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"
#include "RunningZinnor.h"
#include "TestPaths.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// What the manual tells a user to put in the settings file for
// Control+Alt+Space: a dictionary with the hot key alone.
constexpr char kReadmeSettings[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<plist version=\"1.0\">\n"
                                   "<dict>\n"
                                   "  <key>ZinnorHotKey</key><string>Control-Option-49</string>\n"
                                   "</dict>\n"
                                   "</plist>\n";

// The symbols of another system's Control, Option, Shift and Command keys.
bool showsForeignModifierSymbols(const QByteArray &text)
{
    for (const char *symbol : {"\u2303", "\u2325", "\u21E7", "\u2318"}) {
        if (text.contains(symbol))
            return true;
    }
    return false;
}

class StartUpEndToEnd : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/readme.txt")), "Read me first.\n"));
        ASSERT_TRUE(QVTest::writeFile(settingsFile(), kReadmeSettings));
    }

    // A further start with the arguments: its exit code (-1 when it did not
    // end) and all it wrote.
    std::pair<int, QByteArray> runAgain(const QStringList &arguments) const
    {
        QProcess again;
        again.setProcessEnvironment(environment());
        again.setProcessChannelMode(QProcess::MergedChannels);
        again.setWorkingDirectory(home());
        again.start(QVTest::zinnorProgram(), arguments);
        if (!again.waitForFinished(kStartUpTimeoutMs) || again.exitStatus() != QProcess::NormalExit) {
            QVTest::stopProgram(again);
            return {-1, again.readAll()};
        }
        return {again.exitCode(), again.readAll()};
    }

    // All the running zinnor wrote, its output and its log.
    QByteArray everythingWritten()
    {
        readOutput();
        return m_output + m_errors;
    }
};

} // namespace

TEST_F(StartUpEndToEnd, TheReadmesSettingsFileIsKeptAndItsHotKeyShowsTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());

    EXPECT_FALSE(bringUpTheWindow(QStringLiteral("ctrl+alt+space")).isEmpty());

    // The file is where it was, with the user's key and the layout's version.
    const QVariantMap settings = QVPropertyList::readFile(settingsFile()).toMap();
    EXPECT_EQ(settings.value(QStringLiteral("ZinnorHotKey")), QVariant(QStringLiteral("Control-Option-49")));
    EXPECT_EQ(settings.value(QStringLiteral("UserDefaultsVersion")).toLongLong(), QVZRUserDefaults::currentVersion);
    EXPECT_FALSE(QFileInfo::exists(homeFile(QStringLiteral(".config/org.zinnor.Zinnor3.plist"))));
    const QByteArray written = everythingWritten();
    EXPECT_FALSE(showsForeignModifierSymbols(written)) << written.constData();
}

TEST_F(StartUpEndToEnd, StartsThatHandOffLeaveTheHotKeysToTheRunningOne)
{
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    const QString note = homeFile(QStringLiteral("Documents/readme.txt"));
    for (const QStringList &arguments : {QStringList(), QStringList{QStringLiteral("--send-to"), note}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const auto [exitCode, output] = runAgain(arguments);
        EXPECT_EQ(exitCode, 0) << output.constData();
        EXPECT_FALSE(output.toLower().contains("hotkey")) << output.constData();
        EXPECT_FALSE(output.toLower().contains("hot key")) << output.constData();
        EXPECT_FALSE(showsForeignModifierSymbols(output)) << output.constData();
    }
    // The running one shows what it was sent.
    EXPECT_TRUE(QVTest::waitUntil([&] { return !visibleWindows().isEmpty(); }, kStepTimeoutMs));
    const QByteArray written = everythingWritten();
    EXPECT_FALSE(showsForeignModifierSymbols(written)) << written.constData();
}

} // namespace zinnor
