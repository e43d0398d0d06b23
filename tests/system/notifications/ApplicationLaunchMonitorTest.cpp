/*
 * Runs the shared launch monitor against a list of running applications that the test edits, and
 * checks which launches it announces. The fixture connects to applicationDidLaunch before any
 * watching begins and collects what arrives, and the tests compare that with the processes they
 * added. A look happens either on the spot, through checkForLaunchedApplications, or on a pool
 * worker, through checkInBackground or the monitor's own timer. The monitor outlives each test, so
 * what a test begins to watch must be ended again before the next one.
 */
#include "QVApplicationLaunchMonitor.h"

#include "FakeRunningApplications.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class ApplicationLaunchMonitor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The observer is the context of the connection: when it dies with the fixture the
        // connection goes too, so the monitor can't call a lambda whose captured fixture is gone.
        QObject::connect(&monitor(), &QVApplicationLaunchMonitor::applicationDidLaunch, &observer,
                         [this](const QVObservedApplication &application) {
                             launched.append(application.bundleIdentifier);
                             applications.append(application);
                             if (QThread::currentThread() != QCoreApplication::instance()->thread())
                                 ++offMainThread;
                         });
    }
    void TearDown() override
    {
        // Watching is counted, so one endWatching may not be enough. The loop also clears what a
        // test left behind when an ASSERT returned early.
        while (monitor().isWatching())
            monitor().endWatching();
        // The timer's listings run on workers; what they found is told on
        // the main thread all the same.
        EXPECT_EQ(offMainThread, 0);
    }
    static QVApplicationLaunchMonitor &monitor() { return QVApplicationLaunchMonitor::sharedMonitor(); }

    FakeRunningApplications running;
    QObject observer;
    QStringList launched;
    QList<QVObservedApplication> applications;
    int offMainThread = 0;
};

} // namespace

TEST_F(ApplicationLaunchMonitor, PostsApplicationsThatStartWhileWatched)
{
    // Early runs before the watching begins, so it belongs to the starting set and is not
    // announced.
    running.add(300001, QStringLiteral("/apps/org.test.Early.desktop"), QStringLiteral("org.test.Early"));
    monitor().beginWatching();
    running.add(300002, QStringLiteral("/apps/org.test.Late.desktop"), QStringLiteral("org.test.Late"));
    running.add(300003, QString(), QString()); // a process without an application
    monitor().checkForLaunchedApplications();
    ASSERT_EQ(launched, QStringList{QStringLiteral("org.test.Late")});
    EXPECT_EQ(applications.first().path, QStringLiteral("/apps/org.test.Late.desktop"));
    EXPECT_EQ(applications.first().processIdentifier, qint64(300002));

    // Each launch once.
    monitor().checkForLaunchedApplications();
    EXPECT_EQ(launched.size(), 1);
    // A process that ended and started again is a new launch.
    running.remove(300002);
    // This look has to see a listing without 300002. The process comes back with the same pid,
    // path and identifier, so only its absence in between marks it as new.
    monitor().checkForLaunchedApplications();
    running.add(300002, QStringLiteral("/apps/org.test.Late.desktop"), QStringLiteral("org.test.Late"));
    monitor().checkForLaunchedApplications();
    EXPECT_EQ(launched.size(), 2);
}

TEST_F(ApplicationLaunchMonitor, LooksOnItsOwnOnlyWhileSomeoneWatches)
{
    monitor().beginWatching();
    monitor().beginWatching();
    // Two begins and one end leave one watcher, so the timer must still be running. No look is
    // asked for below: the launch has to come from the timer while waitUntil runs the event loop.
    monitor().endWatching();
    running.add(300004, QStringLiteral("/apps/org.test.Timed.desktop"), QStringLiteral("org.test.Timed"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched, QStringList{QStringLiteral("org.test.Timed")});

    monitor().endWatching();
    EXPECT_FALSE(monitor().isWatching());
    running.add(300005, QStringLiteral("/apps/org.test.Unseen.desktop"), QStringLiteral("org.test.Unseen"));
    monitor().checkForLaunchedApplications();
    EXPECT_EQ(launched.size(), 1);
    // Watching again starts from what runs then.
    monitor().beginWatching();
    // Unseen started while nobody watched and still runs, so it is now part of the starting set
    // and the count stays at 1.
    monitor().checkForLaunchedApplications();
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(ApplicationLaunchMonitor, LookingOnTheSpotPostsTheListingOfTheTimerFirstAndOnce)
{
    monitor().beginWatching();
    running.add(300006, QStringLiteral("/apps/org.test.Worker.desktop"), QStringLiteral("org.test.Worker"));
    monitor().checkInBackground();
    EXPECT_TRUE(monitor().isListing());
    // Another tick while it lists starts nothing more.
    monitor().checkInBackground();
    running.add(300007, QStringLiteral("/apps/org.test.Spot.desktop"), QStringLiteral("org.test.Spot"));
    monitor().checkForLaunchedApplications();
    EXPECT_FALSE(monitor().isListing());
    // The worker may have listed before or after the second start.
    ASSERT_EQ(launched.size(), 2);
    // Compared as sets because both may come from one listing, and the fake lists them in the
    // arbitrary order of a QHash.
    EXPECT_EQ(QSet<QString>(launched.begin(), launched.end()),
              (QSet<QString>{QStringLiteral("org.test.Worker"), QStringLiteral("org.test.Spot")}));
    // The worker's own word that it finished comes later and counts no more.
    QThreadPool::globalInstance()->waitForDone();
    // The worker's message needs the event loop to arrive; without this the count would be checked
    // before a second announcement could happen.
    QVTest::spinEventLoop();
    EXPECT_EQ(launched.size(), 2);
}

TEST_F(ApplicationLaunchMonitor, AListingThatEndsAfterTheWatchingIsDropped)
{
    monitor().beginWatching();
    running.add(300008, QStringLiteral("/apps/org.test.Dropped.desktop"), QStringLiteral("org.test.Dropped"));
    monitor().checkInBackground();
    monitor().endWatching();
    EXPECT_FALSE(monitor().isListing());
    // The worker must have finished and its message been handled before the check, or the list
    // could be empty merely because the result was still on its way.
    QThreadPool::globalInstance()->waitForDone();
    QVTest::spinEventLoop();
    EXPECT_TRUE(launched.isEmpty());
}

// A copy of the system's sleep program started as launched from a desktop
// entry: the timer's listings, made on a worker, find it.
TEST_F(ApplicationLaunchMonitor, SeesARealApplicationStart)
{
    // The fake is taken out before the watching begins, so the starting set already comes from the
    // real processes.
    QVProcess::setRunningApplicationSource(nullptr);
    monitor().beginWatching();
    QVTest::LaunchedApplication child(QStringLiteral("org.test.MonitoredSleeper"));
    ASSERT_TRUE(child.start());
    const QString entryPath = child.entryPath();
    const qint64 pid = child.processIdentifier();
    // Other applications may start on the machine meanwhile, so only launches with the child's
    // entry path count.
    auto mine = [&] {
        QList<QVObservedApplication> found;
        for (const QVObservedApplication &application : std::as_const(applications)) {
            if (application.path == entryPath)
                found.append(application);
        }
        return found;
    };
    EXPECT_TRUE(QVTest::waitUntil([&] { return !mine().isEmpty(); }));
    child.stop();
    ASSERT_EQ(mine().size(), 1);
    EXPECT_EQ(mine().first().bundleIdentifier, QStringLiteral("org.test.MonitoredSleeper"));
    EXPECT_EQ(mine().first().processIdentifier, pid);
}

} // namespace zinnor
