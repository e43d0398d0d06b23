// The front application and window requests on a real X11 display: the test
// plays the window manager on the virtual display (it publishes the EWMH root
// properties and receives the requests a window manager would get).
#include "FakeWindowManager.h"
#include "QVEWMHWindowManager.h"
#include "QVNotificationCenter.h"
#include "QVProcess.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

class EWMHWindowManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        windowManager = std::make_unique<FakeWindowManager>();
        connection = QVEWMHWindowManager::connectToDisplay();
        ASSERT_TRUE(connection);
    }

    std::unique_ptr<FakeWindowManager> windowManager;
    std::unique_ptr<QVEWMHWindowManager> connection;
};

TEST_F(EWMHWindowManager, TrustsTheRootPropertiesOnlyWhileAWindowManagerRuns)
{
    windowManager->activate(windowManager->addClient(111));
    EXPECT_FALSE(connection->isWindowManagerRunning());
    EXPECT_EQ(connection->activeWindowProcess(), 0);
    windowManager->announce();
    EXPECT_TRUE(connection->isWindowManagerRunning());
    EXPECT_EQ(connection->activeWindowProcess(), 111);
    windowManager->quit();
    EXPECT_FALSE(connection->isWindowManagerRunning());
    EXPECT_EQ(connection->activeWindowProcess(), 0);
}

TEST_F(EWMHWindowManager, ReadsOwnersFromFrontToBackWithoutHiddenWindows)
{
    windowManager->announce();
    windowManager->addClient(111);
    windowManager->addClient(222);
    windowManager->addClient(111);
    windowManager->addClient(333, true);
    EXPECT_EQ(connection->processesFrontToBack(), (QList<pid_t>{111, 222}));
    EXPECT_EQ(connection->processesWithWindows(), (QSet<pid_t>{111, 222, 333}));
}

TEST_F(EWMHWindowManager, AsksToActivateEveryWindowOfAProcessAndToIconifyOthers)
{
    windowManager->announce();
    windowManager->addClient(111); // window 0
    windowManager->addClient(222); // window 1
    windowManager->addClient(111); // window 2
    EXPECT_TRUE(connection->activate(111));
    EXPECT_FALSE(connection->activate(999));
    connection->iconify({222});
    // Bottom to top, so the topmost window of the process ends up active;
    // the source is the user (2); iconic state is 3.
    EXPECT_EQ(windowManager->messages(3),
              (QStringList{QStringLiteral("_NET_ACTIVE_WINDOW 0 2"), QStringLiteral("_NET_ACTIVE_WINDOW 2 2"),
                           QStringLiteral("WM_CHANGE_STATE 1 3")}));
}

TEST_F(EWMHWindowManager, NamesTheProcessThatOwnsTheClipboardWithoutAWindowManager)
{
    // Whoever owns the clipboard, the window manager plays no part.
    EXPECT_FALSE(connection->isWindowManagerRunning());
    QGuiApplication::clipboard()->setText(QStringLiteral("owned by the test"));
    EXPECT_TRUE(QVTest::waitUntil([&] { return connection->clipboardOwnerProcess() == getpid(); }))
        << "owner: " << connection->clipboardOwnerProcess();
    EXPECT_EQ(QVProcess::clipboardOwnerProcess(), QVProcess::currentProcess());
    EXPECT_EQ(connection->activeWindowProcess(), 0);
}

TEST_F(EWMHWindowManager, AnnouncesChangesOfTheActiveWindow)
{
    windowManager->announce();
    const xcb_window_t first = windowManager->addClient(111);
    const xcb_window_t second = windowManager->addClient(222);
    int changes = 0;
    QObject::connect(connection.get(), &QVEWMHWindowManager::activeWindowMayHaveChanged, [&] { ++changes; });
    connection->watchActiveWindow();
    windowManager->activate(first);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes >= 1; }));
    windowManager->activate(second);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes >= 2; }));
    EXPECT_EQ(connection->activeWindowProcess(), 222);
}

// The whole road: the window manager's switch reaches the process table and
// its notification.
TEST(EWMHFrontProcess, SwitchesOfTheActiveWindowPostFrontProcessChanges)
{
    REQUIRE_X11_DISPLAY();
    FakeWindowManager windowManager;
    windowManager.announce();
    QList<QVariantMap> changes;
    const auto token = QVNotificationCenter::defaultCenter().addObserver(
        QVFrontProcessDidChangeNotification, nullptr,
        [&](const QVNotification &notification) { changes.append(notification.userInfo); });
    // The process table (and with it the watch) comes into being on first use.
    EXPECT_FALSE(QVProcess::frontProcess());

    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    const xcb_window_t mine = windowManager.addClient(getpid());
    const xcb_window_t theirs = windowManager.addClient(pid_t(other.processId()));

    windowManager.activate(mine);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes.size() == 1; }));
    EXPECT_TRUE(changes[0].value(QStringLiteral("newFrontProcess")).value<QVProcessPtr>()->isCurrentProcess());
    EXPECT_FALSE(QVProcess::recentFrontProcess()) << "this application is never the recent front process";

    windowManager.activate(theirs);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes.size() == 2; }));
    const QVProcessPtr front = changes[1].value(QStringLiteral("newFrontProcess")).value<QVProcessPtr>();
    EXPECT_EQ(front->pid(), pid_t(other.processId()));
    EXPECT_TRUE(changes[1].value(QStringLiteral("oldFrontProcess")).value<QVProcessPtr>()->isCurrentProcess());
    EXPECT_EQ(QVProcess::recentFrontProcess(), front);
    EXPECT_EQ(QVProcess::frontProcess(), front);
    EXPECT_FALSE(front->isBackgroundOnly()) << "an application with a window is a regular one";
    EXPECT_EQ(QVProcess::nextToFrontProcess(), QVProcess::currentProcess());

    QVNotificationCenter::defaultCenter().removeObserver(token);
    other.kill();
    other.waitForFinished();
}

} // namespace

TEST(WithoutX11, FrontApplicationIsUnknownAndWindowRequestsDoNothing)
{
    EXPECT_FALSE(QVEWMHWindowManager::connectToDisplay());
    EXPECT_FALSE(QVProcess::frontProcess());
    EXPECT_FALSE(QVProcess::nextToCurrentProcess());
    const QVProcessPtr current = QVProcess::currentProcess();
    ASSERT_TRUE(current);
    current->activateAndHideOtherApplications(true);
    current->hide();
    EXPECT_TRUE(current->isRunning());
}
