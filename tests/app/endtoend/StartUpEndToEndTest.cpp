// The first start of the built zinnor as the README describes it, on the
// virtual display: a settings file written by hand with nothing but a hot
// key is taken as it is, and further starts (a second "zinnor", "zinnor
// --send-to FILE") hand off to the running one without touching its hot keys
// and without the symbols of another system's modifier keys.
#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Generous: a loaded machine may take seconds for what usually takes
// milliseconds; the waits end as soon as their condition holds.
constexpr int kStartUpTimeoutMs = 60000;
constexpr int kStepTimeoutMs = 60000;

// What the README tells a user to put in the settings file for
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

class StartUpEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("runtime")));
        ASSERT_TRUE(QFile::setPermissions(m_root.filePath(QStringLiteral("runtime")),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/readme.txt")), "Read me first.\n"));
        ASSERT_TRUE(QVTest::writeFile(settingsFile(), kReadmeSettings));
    }

    void TearDown() override
    {
        QVTest::stopProgram(m_process);
        if (HasFailure())
            std::fprintf(stderr, "--- zinnor's output\n%s\n", m_output.constData());
    }

    QString home() const { return m_root.filePath(QStringLiteral("home")); }
    QString homeFile(const QString &relative) const { return home() + u'/' + relative; }
    QString settingsFile() const { return homeFile(QStringLiteral(".config/org.zinnor.Zinnor.plist")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment
            = QVTest::programEnvironmentInHome(home(), m_root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        return environment;
    }

    // Starts the zinnor that runs on, and waits for the end of its start-up.
    void startAndWaitForStartUp()
    {
        m_process.setProcessEnvironment(environment());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setWorkingDirectory(home());
        m_process.start(QVTest::zinnorProgram(), {});
        ASSERT_TRUE(m_process.waitForStarted(10000)) << qPrintable(m_process.errorString());
        ASSERT_TRUE(waitForOutput("instance: ", kStartUpTimeoutMs)) << "zinnor did not finish its start-up";
    }

    bool waitForOutput(const QByteArray &text, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            m_output += m_process.readAll();
            if (m_output.contains(text))
                return true;
            if (timer.elapsed() > timeoutMs || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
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

    // The visible, named windows of the running zinnor.
    QStringList visibleWindows() const { return X11TestDisplay::visibleWindowsOf(m_process.processId()); }

    QTemporaryDir m_root;
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

TEST_F(StartUpEndToEnd, TheReadmesSettingsFileIsKeptAndItsHotKeyShowsTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());

    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+space")}),
              0);
    EXPECT_TRUE(QVTest::waitUntil(
        [&] {
            const QString focused = X11TestDisplay::xdotool({QStringLiteral("getwindowfocus")});
            return visibleWindows().contains(focused);
        },
        kStepTimeoutMs))
        << "Ctrl+Alt+Space did not bring up zinnor's window with the keyboard focus";

    // The file is where it was, with the user's key and the layout's version.
    const QVariantMap settings = QVPropertyList::readFile(settingsFile()).toMap();
    EXPECT_EQ(settings.value(QStringLiteral("ZinnorHotKey")), QVariant(QStringLiteral("Control-Option-49")));
    EXPECT_EQ(settings.value(QStringLiteral("UserDefaultsVersion")).toLongLong(), QVZRUserDefaults::currentVersion);
    EXPECT_FALSE(QFileInfo::exists(homeFile(QStringLiteral(".config/org.zinnor.Zinnor3.plist"))));
    EXPECT_FALSE(showsForeignModifierSymbols(m_output)) << m_output.constData();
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
    m_output += m_process.readAll();
    EXPECT_FALSE(showsForeignModifierSymbols(m_output)) << m_output.constData();
}
