// The front application and window requests on a real X11 display: the test
// plays the window manager on the virtual display (it publishes the EWMH root
// properties and receives the requests a window manager would get).
#include "FakeWindowManager.h"
#include "QVEWMHWindowManager.h"
#include "QVProcess.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

// Each test gets its own fake window manager and its own connection to the display. The fake one
// starts unannounced, so a test that needs a running window manager calls announce() first.
class EWMHWindowManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the fake window manager is made: on a server shared with other tests, a
        // test of this fixture has to fail with the root window's properties still untouched.
        REQUIRE_X11_DISPLAY();
        windowManager = std::make_unique<FakeWindowManager>();
        connection = QVEWMHWindowManager::connectToDisplay();
        // A fatal failure in SetUp() keeps the test body from running, so the tests use the
        // connection without checking it for null.
        ASSERT_TRUE(connection);
    }

    // Members are destroyed in reverse order, so the connection closes before the fake window
    // manager goes.
    std::unique_ptr<FakeWindowManager> windowManager;
    std::unique_ptr<QVEWMHWindowManager> connection;
};

TEST_F(EWMHWindowManager, TrustsTheRootPropertiesOnlyWhileAWindowManagerRuns)
{
    // The active window is set before the announcement, so the answer 0 below comes from the
    // missing window manager and not from a missing active window.
    windowManager->activate(windowManager->addClient(111));
    EXPECT_FALSE(connection->isWindowManagerRunning());
    EXPECT_EQ(connection->activeWindowProcess(), 0);
    windowManager->announce();
    EXPECT_TRUE(connection->isWindowManagerRunning());
    EXPECT_EQ(connection->activeWindowProcess(), 111);
    // The client and its activation are not undone here. The process must turn from 111 back to 0
    // only because nobody vouches for them any more.
    windowManager->quit();
    EXPECT_FALSE(connection->isWindowManagerRunning());
    EXPECT_EQ(connection->activeWindowProcess(), 0);
}

TEST_F(EWMHWindowManager, ReadsOwnersFromFrontToBackWithoutHiddenWindows)
{
    // Clients are added from bottom to top. Read from the front, 333 is hidden and skipped, then
    // come 111, 222 and 111 again; a process counts once, at its frontmost window, which gives
    // 111, 222. The set of processes with windows still includes 333.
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
    // No client belongs to 999, so the call returns false and sends no request: the list below
    // holds two activations for 111 and one iconify request for 222.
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
    // The text is set through Qt's connection and the owner is asked for through another one. The
    // server may answer the question before it handles the change, hence the wait.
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
    // At least one, not exactly one: the signal only says that the active window may have changed,
    // and carries no process. The test asks for the process itself at the end.
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes >= 1; }));
    windowManager->activate(second);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes >= 2; }));
    EXPECT_EQ(connection->activeWindowProcess(), 222);
}

TEST_F(EWMHWindowManager, AnnouncesWindowsThatComeAndGoButNotTheirRestacking)
{
    int changes = 0;
    int activeChanges = 0;
    QObject::connect(connection.get(), &QVEWMHWindowManager::managedWindowsMayHaveChanged, [&] { ++changes; });
    QObject::connect(connection.get(), &QVEWMHWindowManager::activeWindowMayHaveChanged, [&] { ++activeChanges; });
    // Both signals are connected before this call, because the first announcement is made during
    // it: the count is checked right after, with no wait between.
    connection->watchActiveWindow();
    EXPECT_EQ(changes, 1) << "watching begins with an announcement";

    windowManager->announce();
    // Each step waits for its exact count before the next one begins, so an announcement too many
    // or too few shows at the step that caused it.
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes == 2; })) << "a window manager started";
    const xcb_window_t first = windowManager->addClient(111);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes == 3; }));
    windowManager->addClient(222);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes == 4; }));
    // The active window's change comes after the restacking, in order.
    windowManager->raise(first);
    windowManager->activate(first);
    ASSERT_TRUE(QVTest::waitUntil([&] { return activeChanges == 1; }));
    // The activation was sent after the raise and has been announced by now, so a count still at 4
    // means that the restacking was seen and ignored, not that it is yet to arrive.
    EXPECT_EQ(changes, 4) << "restacking changes no application";
    windowManager->removeClient(first);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes == 5; }));
    EXPECT_EQ(connection->processesWithWindows(), QSet<pid_t>{222});
    // Its check window goes, and no root property changes.
    windowManager->quit();
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes == 6; })) << "the window manager quit";
    EXPECT_FALSE(connection->isWindowManagerRunning());
}

// The running applications follow the window manager's client list, which
// says when one comes or goes: nobody has to look again on a timer.
TEST(EWMHRegularApplications, ClientListChangesAnnounceApplicationsComingAndGoing)
{
    REQUIRE_X11_DISPLAY();
    FakeWindowManager windowManager;
    const std::shared_ptr<QVRunningApplicationSource> source = QVProcess::runningApplicationSource();
    int changes = 0;
    // Declared after the counter and so destroyed before it, which ends the connection while the
    // counter still exists, even if the source outlives this test.
    QObject context;
    QObject::connect(source.get(), &QVRunningApplicationSource::regularApplicationsMayHaveChanged, &context,
                     [&] { ++changes; });
    const auto listed = [](qint64 pid) {
        const QList<QVProcessPtr> processes = QVProcess::userProcesses();
        return std::any_of(processes.cbegin(), processes.cend(),
                           [pid](const QVProcessPtr &process) { return process->pid() == pid; });
    };

    windowManager.announce();
    // The source must know of the window manager before the child is looked up; until then an
    // application with a bundle would be listed even without a window.
    ASSERT_TRUE(QVTest::waitUntil([&] { return source->announcesRegularApplicationChanges(); }));
    QVTest::LaunchedApplication child(QStringLiteral("org.example.WindowedSleeper"));
    ASSERT_TRUE(child.start());
    const pid_t pid = pid_t(child.processIdentifier());
    EXPECT_FALSE(listed(pid)) << "an application without a window is a background one";

    // Counted from here, since earlier steps may have made announcements of their own.
    int before = changes;
    const xcb_window_t window = windowManager.addClient(pid);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes > before; }));
    EXPECT_TRUE(listed(pid));
    EXPECT_EQ(QVProcess::processWithIdentifier(pid)->bundleIdentifier(), QStringLiteral("org.example.WindowedSleeper"));

    before = changes;
    windowManager.removeClient(window);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes > before; }));
    // The child is still running; losing its last window is enough to take it off the list.
    EXPECT_FALSE(listed(pid));

    // Without a window manager every application with a bundle is a regular
    // one, and nothing announces them.
    before = changes;
    windowManager.quit();
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes > before; }));
    EXPECT_FALSE(source->announcesRegularApplicationChanges());
    EXPECT_TRUE(listed(pid));
    child.stop();
}

// The whole road: the window manager's switch reaches the process table and
// its announcements.
TEST(EWMHFrontProcess, SwitchesOfTheActiveWindowPostFrontProcessChanges)
{
    REQUIRE_X11_DISPLAY();
    FakeWindowManager windowManager;
    windowManager.announce();
    // The new front process and the old one, as told.
    QList<std::pair<QVProcessPtr, QVProcessPtr>> changes;
    // The announcements object is not the test's own, so the connection is tied to this context,
    // which goes before the list that the lambda fills.
    QObject context;
    QObject::connect(&QVProcess::announcements(), &QVProcessAnnouncements::frontProcessDidChange, &context,
                     [&](const QVProcessPtr &newFront, const QVProcessPtr &oldFront) {
                         changes.append({newFront, oldFront});
                     });
    // The process table (and with it the watch) comes into being on first use.
    EXPECT_FALSE(QVProcess::frontProcess());

    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    // The process identifier used below is 0 until the process has started.
    ASSERT_TRUE(other.waitForStarted());
    const xcb_window_t mine = windowManager.addClient(getpid());
    const xcb_window_t theirs = windowManager.addClient(pid_t(other.processId()));

    windowManager.activate(mine);
    // Exactly one change: adding the two windows posted none, only the activation did.
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes.size() == 1; }));
    ASSERT_TRUE(changes[0].first);
    EXPECT_TRUE(changes[0].first->isCurrentProcess());
    EXPECT_FALSE(QVProcess::recentFrontProcess()) << "this application is never the recent front process";

    windowManager.activate(theirs);
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes.size() == 2; }));
    const QVProcessPtr front = changes[1].first;
    ASSERT_TRUE(front);
    EXPECT_EQ(front->pid(), pid_t(other.processId()));
    // The pair now holds the sleeping process as the new front and this program, in front since
    // the first switch, as the old one.
    ASSERT_TRUE(changes[1].second);
    EXPECT_TRUE(changes[1].second->isCurrentProcess());
    EXPECT_EQ(QVProcess::recentFrontProcess(), front);
    EXPECT_EQ(QVProcess::frontProcess(), front);
    EXPECT_FALSE(front->isBackgroundOnly()) << "an application with a window is a regular one";
    EXPECT_EQ(QVProcess::nextToFrontProcess(), QVProcess::currentProcess());

    other.kill();
    other.waitForFinished();
}

} // namespace

// Runs without a display, so it uses neither the fixture nor the display check.
TEST(WithoutX11, FrontApplicationIsUnknownAndWindowRequestsDoNothing)
{
    EXPECT_FALSE(QVEWMHWindowManager::connectToDisplay());
    EXPECT_FALSE(QVProcess::frontProcess());
    EXPECT_FALSE(QVProcess::nextToCurrentProcess());
    const QVProcessPtr current = QVProcess::currentProcess();
    ASSERT_TRUE(current);
    // With no window manager to ask, these requests only have to return and leave the process
    // running.
    current->activateAndHideOtherApplications(true);
    current->hide();
    EXPECT_TRUE(current->isRunning());
}

} // namespace zinnor
