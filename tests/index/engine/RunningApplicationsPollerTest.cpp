// The running-applications poller: what it tells when the listing, made on a
// worker, comes back; listings that overlap the next tick or a change the
// source announces, a synchronous poll while one runs, and a poller that
// goes while its listing runs; that it lists only when the source announces
// a change, where the source can, and polls only where it cannot. The last
// test watches a real child process come and go.
#include "QVProcess.h"
#include "QVRunningApplication.h"
#include "QVZRRunningApplicationsPoller.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace zinnor {

namespace {

// Applications the test decides, safe to list from a worker. A listing takes
// its copy of the applications when it starts and, while the test holds the
// gate, waits before it returns it: a listing that read /proc and is still
// busy with the rest.
class GatedSource : public QVRunningApplicationSource
{
public:
    QList<std::shared_ptr<QVRunningApplication>> runningApplications() override
    {
        std::unique_lock lock(m_mutex);
        const QList<std::shared_ptr<QVRunningApplication>> listed = m_applications.values();
        ++m_started;
        m_changed.wait(lock, [this] { return !m_held; });
        ++m_finished;
        return listed;
    }
    std::shared_ptr<QVRunningApplication> runningApplication(pid_t pid) override
    {
        std::lock_guard lock(m_mutex);
        return m_applications.value(pid);
    }
    pid_t frontProcessIdentifier() override { return 0; }
    pid_t nextToFrontProcessIdentifier() override { return 0; }
    bool activate(pid_t) override { return true; }
    void hide(const QList<pid_t> &) override { }
    void terminate(pid_t) override { }
    void forceTerminate(pid_t) override { }
    bool announcesRegularApplicationChanges() override { return announces; }

    // What a window manager's client list changing, starting or quitting
    // tells.
    void announceChange(bool announcing = true)
    {
        announces = announcing;
        emit regularApplicationsMayHaveChanged();
    }
    bool announces = false;

    // identifier "" for a process without an application. Each start is a
    // process of its own (its start time), also on a reused identifier.
    void run(pid_t pid, const QString &identifier)
    {
        std::lock_guard lock(m_mutex);
        ++m_starts;
        m_applications.insert(
            pid,
            std::make_shared<QVRunningApplication>(
                QVRunningApplication::Properties{
                    pid, m_starts, QStringLiteral("/usr/bin/app%1").arg(pid),
                    identifier.isEmpty() ? QString() : QStringLiteral("/apps/%1.desktop").arg(identifier),
                    identifier.isEmpty() ? QString() : identifier, identifier},
                false));
    }
    void quit(pid_t pid)
    {
        std::lock_guard lock(m_mutex);
        m_applications.remove(pid);
    }
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_changed.notify_all();
    }
    int started()
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }
    int finished()
    {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QHash<pid_t, std::shared_ptr<QVRunningApplication>> m_applications;
    bool m_held = false;
    int m_started = 0;
    int m_finished = 0;
    quint64 m_starts = 0;
};

class RunningApplicationsPoller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVProcess::setRunningApplicationSource(source);
        for (const bool launch : {true, false}) {
            QObject::connect(
                poller.get(),
                launch ? &QVZRRunningApplicationsPoller::applicationDidLaunch
                       : &QVZRRunningApplicationsPoller::applicationDidTerminate,
                &context, [this, launch](const QVObservedApplication &application) {
                    seen.append(QStringLiteral("%1 %2 %3 %4")
                                    .arg(launch ? u"launch" : u"quit", application.bundleIdentifier, application.path)
                                    .arg(application.processIdentifier));
                    if (QThread::currentThread() != QCoreApplication::instance()->thread())
                        ++offMainThread;
                });
        }
    }
    void TearDown() override
    {
        source->release();
        poller.reset();
        QVProcess::setRunningApplicationSource(nullptr);
        // The listings run on workers; what they found is told on the
        // main thread all the same.
        EXPECT_EQ(offMainThread, 0);
    }

    // Starts watching and waits until what runs then is noted.
    void beginWatching()
    {
        poller->beginWatching();
        ASSERT_TRUE(QVTest::waitUntil([&] { return !poller->isListing(); }));
    }
    // One listing on a worker, as a tick of the timer makes, and its result.
    void pollInBackground()
    {
        poller->pollInBackground();
        ASSERT_TRUE(QVTest::waitUntil([&] { return !poller->isListing(); }));
    }

    // A listing of A and B on a worker that waits, once A ran from the
    // start of the watching.
    void holdAListingOfAAndB()
    {
        source->run(10, QStringLiteral("org.example.A"));
        beginWatching();
        ASSERT_EQ(source->started(), 1);
        source->hold();
        source->run(11, QStringLiteral("org.example.B"));
        poller->pollInBackground();
        ASSERT_TRUE(QVTest::waitUntil([&] { return source->started() == 2; }));
    }

    std::shared_ptr<GatedSource> source = std::make_shared<GatedSource>();
    std::unique_ptr<QVZRRunningApplicationsPoller> poller = std::make_unique<QVZRRunningApplicationsPoller>();
    QObject context;
    QStringList seen;
    int offMainThread = 0;
};

TEST_F(RunningApplicationsPoller, PostsWhatStartedAndWhatEndedOnce)
{
    struct Case
    {
        const char *what;
        QList<std::pair<pid_t, QString>> before, after;
        QStringList posted;
    };
    const QList<Case> cases = {
        {"a launch", {}, {{11, "org.example.B"}}, {"launch org.example.B /apps/org.example.B.desktop 11"}},
        {"a quit", {{10, "org.example.A"}}, {}, {"quit org.example.A /apps/org.example.A.desktop 10"}},
        {"a process identifier taken by another application",
         {{10, "org.example.A"}},
         {{10, "org.example.B"}},
         {"quit org.example.A /apps/org.example.A.desktop 10", "launch org.example.B /apps/org.example.B.desktop 10"}},
        {"what ran already", {{10, "org.example.A"}}, {{10, "org.example.A"}}, {}},
        {"processes without an application", {{12, ""}}, {{13, ""}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        source = std::make_shared<GatedSource>();
        QVProcess::setRunningApplicationSource(source);
        for (const auto &[pid, identifier] : c.before)
            source->run(pid, identifier);
        beginWatching();
        for (const auto &[pid, identifier] : c.before)
            source->quit(pid);
        for (const auto &[pid, identifier] : c.after)
            source->run(pid, identifier);
        pollInBackground();
        EXPECT_EQ(seen, c.posted);
        // The next listing finds nothing new.
        pollInBackground();
        EXPECT_EQ(seen, c.posted);
        poller->endWatching();
        seen.clear();
    }
}

// The idle program reads /proc for nothing: with a source that announces
// its changes no timer runs, and each announcement costs one listing.
TEST_F(RunningApplicationsPoller, ListsOnlyWhenTheSourceAnnouncesAChange)
{
    source->announces = true;
    source->run(10, QStringLiteral("org.example.A"));
    beginWatching();
    EXPECT_FALSE(poller->isPollingPeriodically());
    source->run(11, QStringLiteral("org.example.B"));
    QVTest::spinEventLoop();
    EXPECT_EQ(source->started(), 1);
    EXPECT_TRUE(seen.isEmpty());

    source->announceChange();
    ASSERT_TRUE(QVTest::waitUntil([&] { return source->finished() == 2 && !poller->isListing(); }));
    EXPECT_EQ(seen, QStringList{"launch org.example.B /apps/org.example.B.desktop 11"});

    // A change announced while a listing runs, which may have read too
    // early, is listed again once that listing is back.
    source->hold();
    source->quit(10);
    source->announceChange();
    ASSERT_TRUE(QVTest::waitUntil([&] { return source->started() == 3; }));
    source->quit(11);
    source->announceChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(source->started(), 3);
    source->release();
    ASSERT_TRUE(QVTest::waitUntil([&] { return source->finished() == 4 && !poller->isListing(); }));
    EXPECT_EQ(seen,
              (QStringList{"launch org.example.B /apps/org.example.B.desktop 11",
                           "quit org.example.A /apps/org.example.A.desktop 10",
                           "quit org.example.B /apps/org.example.B.desktop 11"}));
    EXPECT_EQ(source->started(), 4);
}

// Where nothing announces the applications (no window manager runs), the
// poller polls, and it stops once the source announces again.
TEST_F(RunningApplicationsPoller, PollsOnlyWhileTheSourceAnnouncesNothing)
{
    beginWatching();
    EXPECT_TRUE(poller->isPollingPeriodically());
    source->announceChange(true);
    EXPECT_FALSE(poller->isPollingPeriodically());
    source->announceChange(false);
    EXPECT_TRUE(poller->isPollingPeriodically());
    poller->endWatching();
    EXPECT_FALSE(poller->isPollingPeriodically());
    // A source that announced before the watching began is followed from
    // the start.
    source->announces = true;
    beginWatching();
    EXPECT_FALSE(poller->isPollingPeriodically());
}

TEST_F(RunningApplicationsPoller, TicksWhileAListingRunsStartNoOther)
{
    holdAListingOfAAndB();
    source->quit(10);
    poller->pollInBackground();
    poller->pollInBackground();
    QCoreApplication::processEvents();
    EXPECT_EQ(source->started(), 2);
    EXPECT_TRUE(poller->isListing());
    EXPECT_TRUE(seen.isEmpty());

    source->release();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !poller->isListing(); }));
    EXPECT_EQ(seen, QStringList{"launch org.example.B /apps/org.example.B.desktop 11"});
    // The quit that the held listing missed comes with the next one.
    pollInBackground();
    EXPECT_EQ(seen,
              (QStringList{"launch org.example.B /apps/org.example.B.desktop 11",
                           "quit org.example.A /apps/org.example.A.desktop 10"}));
    EXPECT_EQ(source->started(), 3);
}

TEST_F(RunningApplicationsPoller, PollOnTheSpotPostsTheRunningListingFirst)
{
    holdAListingOfAAndB();
    source->quit(10);
    source->release();
    poller->poll();
    const QStringList expected{"launch org.example.B /apps/org.example.B.desktop 11",
                               "quit org.example.A /apps/org.example.A.desktop 10"};
    EXPECT_EQ(seen, expected);
    // The worker's own word that it finished comes later and counts no more.
    QVTest::spinEventLoop();
    EXPECT_FALSE(poller->isListing());
    EXPECT_EQ(seen, expected);
}

TEST_F(RunningApplicationsPoller, ListingOfAPollerThatStoppedOrWentIsDropped)
{
    holdAListingOfAAndB();
    // Stopped while it lists: its result is not compared with anything.
    poller->endWatching();
    EXPECT_FALSE(poller->isListing());
    source->release();
    ASSERT_TRUE(QVTest::waitUntil([&] { return source->finished() == 2; }));
    QVTest::spinEventLoop();
    EXPECT_TRUE(seen.isEmpty());

    // Gone while it lists: the worker ends on its own and nothing is posted.
    source->hold();
    poller->beginWatching();
    ASSERT_TRUE(QVTest::waitUntil([&] { return source->started() == 3; }));
    poller.reset();
    source->release();
    ASSERT_TRUE(QVTest::waitUntil([&] { return source->finished() == 3; }));
    QVTest::spinEventLoop();
    EXPECT_TRUE(seen.isEmpty());
}

// A copy of the system's sleep program started as launched from a desktop
// entry, whose identifier then names it.
TEST_F(RunningApplicationsPoller, TimerSeesARealApplicationStartAndQuit)
{
    QVProcess::setRunningApplicationSource(nullptr);
    poller->setFallbackPollIntervalForTesting(std::chrono::milliseconds(100));
    beginWatching();
    ASSERT_TRUE(poller->isPollingPeriodically());
    QVTest::LaunchedApplication child(QStringLiteral("org.example.PolledSleeper"));
    ASSERT_TRUE(child.start());
    const QString entryPath = child.entryPath();
    const QString pid = QString::number(child.processIdentifier());
    const QString launch = QStringLiteral("launch org.example.PolledSleeper %1 %2").arg(entryPath, pid);
    const QString quit = QStringLiteral("quit org.example.PolledSleeper %1 %2").arg(entryPath, pid);
    // Other tests' processes may come and go meanwhile.
    auto mine = [&] { return seen.filter(entryPath); };
    EXPECT_TRUE(QVTest::waitUntil([&] { return !mine().isEmpty(); })) << "no launch posted";
    child.stop();
    EXPECT_TRUE(QVTest::waitUntil([&] { return mine().size() >= 2; })) << "no quit posted";
    EXPECT_EQ(mine(), (QStringList{launch, quit}));
}

} // namespace

} // namespace zinnor
