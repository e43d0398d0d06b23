// The built zinnor on the virtual display, in a home folder of its own: the
// launcher hot key Super+Space brings up its window with the keyboard focus;
// with Super+Space taken by another client it says so and runs on.
#include "QVDateHelpers.h"
#include "QVKeyCodes.h"
#include "QVPropertyList.h"
#include "QVX11Keyboard.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"

#include "PastTheWelcome.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class Launcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("run")));
        // Windows come and go without animation. Settings without their
        // generation would be set aside at start as an older program's.
        ASSERT_TRUE(QVPropertyList::writeFile(m_home.filePath(QStringLiteral(".config/org.zinnor.Zinnor.plist")),
                                              QVariantMap{{QStringLiteral("UserDefaultsVersion"),
                                                           QVZRUserDefaults::currentVersion},
                                                          {QStringLiteral("_AutohideAnimation"), 0}},
                                              QVPropertyList::Format::XML));
    }
    void TearDown() override
    {
        QVTest::stopProgram(m_process);
    }

    void start()
    {
        const QString home = m_home.path();
        QProcessEnvironment environment = QVTest::programEnvironmentInHome(home, home + QStringLiteral("/run"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QVTest::startPastTheWelcome(environment);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_home.path());
        m_process.start(QVTest::zinnorProgram(), {});
        ASSERT_TRUE(m_process.waitForStarted(10000));
    }

    // Reads standard output until the start-up says where its instance
    // listens; whether it did.
    bool waitForStartUp()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            m_output += m_process.readAllStandardOutput();
            m_errors += m_process.readAllStandardError();
            if (m_output.contains("instance: "))
                return true;
        }
        return false;
    }

    // The output of an xdotool query.
    // The visible windows of zinnor. Only named ones: a search by process
    // also answers the root window, which has no name.
    QStringList visibleWindows() const { return X11TestDisplay::visibleWindowsOf(m_process.processId()); }

    // Starts zinnor and lets another window take the focus, which sends
    // zinnor's window away whether it was shown at start (long after login)
    // or not.
    void startBehind(QWidget &other)
    {
        start();
        ASSERT_TRUE(waitForStartUp()) << m_output.toStdString() << m_errors.toStdString();
        // Started long after login, zinnor shows its window at start; it is
        // sent away once it is there.
        if (QVDate::timeIntervalSinceLogin() > 60) {
            ASSERT_TRUE(QVTest::waitUntil([&] { return !visibleWindows().isEmpty(); }, 60000));
        }
        other.resize(200, 100);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        // On a bare virtual display without a window manager the focus does
        // not always move, so this is tried, not required: the checks after
        // it then only see the window shown with the focus.
        QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, 10000);
    }

    // Starts zinnor a second time, which hands off to the running one and
    // ends; its exit code (-1 when it did not end).
    int startAgain()
    {
        QProcess second;
        second.setProcessEnvironment(m_process.processEnvironment());
        second.setWorkingDirectory(m_home.path());
        second.start(QVTest::zinnorProgram(), {});
        if (!second.waitForFinished(60000) || second.exitStatus() != QProcess::NormalExit)
            return -1;
        m_errors += second.readAllStandardError();
        return second.exitCode();
    }

    // Waits until a window of zinnor is shown holding the X input focus.
    void waitForFocusedWindow()
    {
        QStringList windows;
        ASSERT_TRUE(QVTest::waitUntil([&] { return !(windows = visibleWindows()).isEmpty(); }, 60000));
        ASSERT_TRUE(QVTest::waitUntil([&] { return windows.contains(X11TestDisplay::xdotool({QStringLiteral("getwindowfocus")})); }, 60000));
    }

    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace

TEST_F(Launcher, SuperSpaceBringsUpTheFocusedWindow)
{
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startBehind(other));

    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+space")}),
              0);
    ASSERT_NO_FATAL_FAILURE(waitForFocusedWindow());
    EXPECT_EQ(m_process.state(), QProcess::Running);
    m_errors += m_process.readAllStandardError();
    EXPECT_FALSE(m_errors.contains("ZinnorHotKey")) << m_errors.toStdString();
}

TEST_F(Launcher, TakenHotKeyIsReportedAndZinnorRunsOn)
{
    const std::unique_ptr<QVX11Keyboard> other = QVX11Keyboard::connectToDisplay(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(other);
    ASSERT_EQ(other->grabKey(49, QVStoredModifier::command), QVX11Keyboard::GrabResult::grabbed);
    start();
    ASSERT_TRUE(waitForStartUp()) << m_output.toStdString() << m_errors.toStdString();
    ASSERT_TRUE(QVTest::waitUntil([&] { return (m_errors += m_process.readAllStandardError()).contains("ZinnorHotKey"); }, 60000));
    const QList<QByteArray> lines = m_errors.split('\n');
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [](const QByteArray &text) { return text.contains("the hot key ZinnorHotKey"); });
    ASSERT_NE(line, lines.end()) << m_errors.toStdString();
    // A later start that the running one answers shows it has gone on.
    EXPECT_EQ(startAgain(), 0) << m_errors.toStdString();
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

TEST_F(Launcher, ASecondStartShowsTheRunningOnesWindowAndEndsAtOnce)
{
    // Where the desktop lets no application take a global hot key, a desktop
    // shortcut that runs zinnor brings the window up this way.
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startBehind(other));

    EXPECT_EQ(startAgain(), 0) << m_errors.toStdString();

    ASSERT_NO_FATAL_FAILURE(waitForFocusedWindow());
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

} // namespace zinnor
