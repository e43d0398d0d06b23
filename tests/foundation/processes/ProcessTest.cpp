/*
 * Drives the static functions of QVProcess and its front-switch announcements with a scripted
 * source in place of the real system. The fixture installs a FakeSource holding five applications
 * and records each announcement it receives. Tests change the fake's front application or its
 * table, usually signal that, and then look at the recorded changes, the looked-up objects or the
 * requests that came back to the fake. The installed source is static state of QVProcess, so the
 * fixture sets it before each test and takes it out afterwards.
 */
#include "QVProcess.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace zinnor {

namespace {

// A source of running applications that the test controls: the applications,
// the front one, and what was asked of it.
class FakeSource : public QVRunningApplicationSource
{
public:
    // Stores the application under its pid, so adding a second one with the same pid replaces the
    // first. Together with another startTime that imitates the system reusing an identifier.
    std::shared_ptr<QVRunningApplication> add(pid_t pid, const QString &bundlePath, const QString &identifier,
                                              const QString &name, bool backgroundOnly = false, quint64 startTime = 1)
    {
        auto application = std::make_shared<QVRunningApplication>(
            QVRunningApplication::Properties {pid, startTime, QStringLiteral("/usr/bin/") + name, bundlePath,
                                              identifier, name},
            backgroundOnly);
        applications.insert(pid, application);
        return application;
    }

    // The front pid must be set before the signal goes out, because listeners ask the source for
    // it while handling the signal.
    void switchFront(pid_t pid)
    {
        front = pid;
        emit frontApplicationMayHaveChanged();
    }

    QList<std::shared_ptr<QVRunningApplication>> runningApplications() override
    {
        // Counts full listings, which lets a test tell a table refresh from a cheaper look-up.
        ++listings;
        return applications.values();
    }
    // QHash::value() returns a null pointer for an unknown pid, which is how the fake says that a
    // process is gone.
    std::shared_ptr<QVRunningApplication> runningApplication(pid_t pid) override { return applications.value(pid); }
    pid_t frontProcessIdentifier() override { return front; }
    pid_t nextToFrontProcessIdentifier() override { return nextToFront; }
    bool activate(pid_t pid) override
    {
        requests.append(QStringLiteral("activate %1").arg(pid));
        return true;
    }
    void hide(const QList<pid_t> &pids) override
    {
        // The pids may come in any order, so they are sorted to make the recorded requests
        // comparable with a fixed list.
        QList<pid_t> sorted = pids;
        std::sort(sorted.begin(), sorted.end());
        for (pid_t pid : sorted)
            requests.append(QStringLiteral("hide %1").arg(pid));
    }
    // Recorded as text, like the other requests, so that one list shows both what was asked and in
    // which order.
    void terminate(pid_t pid) override { requests.append(QStringLiteral("terminate %1").arg(pid)); }
    void forceTerminate(pid_t pid) override { requests.append(QStringLiteral("kill %1").arg(pid)); }

    QHash<pid_t, std::shared_ptr<QVRunningApplication>> applications;
    // Zero stands for no application, here and in nextToFront.
    pid_t front = 0;
    pid_t nextToFront = 0;
    int listings = 0;
    QStringList requests;
};

// The real identifier of the test process, so that what QVProcess takes for the current process is
// also an entry of the fake.
const pid_t Self = getpid();
constexpr pid_t AppA = 100001;
constexpr pid_t AppB = 100002;
constexpr pid_t Agent = 100003;
constexpr pid_t Tool = 100004;

// GoogleTest builds a new fixture for each test, so the source, the recorded changes and the
// listing count do not carry over.
class Process : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = std::make_shared<FakeSource>();
        // The five entries differ in what the filters look at: this application, two regular ones
        // (a bundle directory and a desktop entry), a background one with a bundle, and a
        // background one without.
        source->add(Self, QStringLiteral("/opt/zinnor/share/zinnor"), QStringLiteral("org.zinnor.Zinnor"),
                    QStringLiteral("Zinnor"));
        source->add(AppA, QStringLiteral("/opt/Alpha.app"), QStringLiteral("org.example.Alpha"),
                    QStringLiteral("Alpha"));
        source->add(AppB, QStringLiteral("/usr/share/applications/org.example.Beta.desktop"),
                    QStringLiteral("org.example.Beta"), QStringLiteral("Beta"));
        source->add(Agent, QStringLiteral("/opt/Agent.app"), QStringLiteral("org.example.Agent"),
                    QStringLiteral("Agent"), true);
        source->add(Tool, QString(), QString(), QStringLiteral("tool"), true);
        QVProcess::setRunningApplicationSource(source);
        // With context as the receiver the connection ends when the fixture is destroyed, so a
        // later announcement cannot reach a lambda whose fixture is gone.
        QObject::connect(&QVProcess::announcements(), &QVProcessAnnouncements::frontProcessDidChange, &context,
                         [this](const QVProcessPtr &newFront, const QVProcessPtr &oldFront) {
                             changes.append({newFront, oldFront, QThread::currentThread()});
                         });
    }

    // The setting outlives the fixture, so without this the next user of QVProcess would still be
    // talking to the fake.
    void TearDown() override { QVProcess::setRunningApplicationSource(nullptr); }

    // Maps a null process to 0, so a missing process shows up as a failed comparison instead of a
    // crash.
    static pid_t pidOf(const QVProcessPtr &process) { return process ? process->pid() : 0; }

    // One switch as the announcements told it, and the thread it was told on.
    struct Change
    {
        QVProcessPtr newFront;
        QVProcessPtr oldFront;
        QThread *thread;
    };

    std::shared_ptr<FakeSource> source;
    QObject context;
    QList<Change> changes;
};

TEST_F(Process, SameApplicationInFrontIsTheSameObject)
{
    source->front = AppA;
    const QVProcessPtr first = QVProcess::frontProcess();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pid(), AppA);
    // Pointers are compared here, not values: callers may rely on getting the identical object
    // back.
    EXPECT_EQ(QVProcess::frontProcess(), first);
    // A refresh takes the object over, so it also survives the table's renewal.
    QVProcess::allProcesses();
    EXPECT_EQ(QVProcess::frontProcess(), first);
    EXPECT_EQ(QVProcess::processWithBundleIdentifier(QStringLiteral("org.example.Alpha")), first);
}

TEST_F(Process, NoFrontApplicationGivesNull)
{
    source->front = 0;
    EXPECT_FALSE(QVProcess::frontProcess());
    // Unlike zero, this is a front pid, but the source returns no application for it.
    source->front = 424242; // a process the source does not know
    EXPECT_FALSE(QVProcess::frontProcess());
}

TEST_F(Process, ProcessWithPathDropsOneTrailingSlash)
{
    // One trailing slash is dropped before the comparison. "/opt/Alpha.app//" becomes
    // "/opt/Alpha.app/", which still differs from the stored path, and "/opt/Alpha" shows that a
    // prefix is not a match.
    const struct
    {
        const char *path;
        pid_t expected;
    } cases[] = {
        {"/opt/Alpha.app", AppA},
        {"/opt/Alpha.app/", AppA},
        {"/opt/Alpha.app//", 0},
        {"/opt/Alpha", 0},
        {"/usr/share/applications/org.example.Beta.desktop", AppB},
    };
    for (const auto &c : cases) {
        const QVProcessPtr process = QVProcess::processWithPath(QString::fromUtf8(c.path));
        EXPECT_EQ(process ? process->pid() : 0, c.expected) << c.path;
    }
}

TEST_F(Process, FrontSwitchesAreToldAndKeepTheRecentOtherApplication)
{
    source->switchFront(AppA);
    ASSERT_EQ(changes.size(), 1);
    // The first switch has no previous front process.
    EXPECT_EQ(pidOf(changes[0].newFront), AppA);
    EXPECT_FALSE(changes[0].oldFront);
    EXPECT_EQ(QVProcess::recentFrontProcess()->pid(), AppA);

    source->switchFront(Self);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(pidOf(changes[1].newFront), Self);
    EXPECT_EQ(pidOf(changes[1].oldFront), AppA);
    // This application never becomes the recent front process.
    EXPECT_EQ(QVProcess::recentFrontProcess()->pid(), AppA);

    source->switchFront(AppB);
    ASSERT_EQ(changes.size(), 3);
    // The previous front process does name this application, although the recent front process
    // skips it.
    EXPECT_EQ(pidOf(changes[2].oldFront), Self);
    EXPECT_EQ(QVProcess::recentFrontProcess()->pid(), AppB);
    // Told before the source's signal returns: the table's objects.
    EXPECT_EQ(changes[2].newFront, QVProcess::frontProcess());
}

TEST_F(Process, SwitchEventWithoutChangeTellsNothing)
{
    source->switchFront(AppA);
    source->switchFront(AppA);
    // The second signal finds the same application in front as the one last told, so it adds
    // nothing.
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(Process, NoApplicationInFrontIsToldWithoutProcessesAndForgetsTheRecentOne)
{
    source->switchFront(AppA);
    source->switchFront(0);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_FALSE(changes[1].newFront);
    // The process that was left is not named here, even though AppA had been in front; the
    // announcement carries two nulls.
    EXPECT_FALSE(changes[1].oldFront);
    EXPECT_FALSE(QVProcess::recentFrontProcess());
}

// Between two windows the desktop may have none active for a moment: the
// next front process still names the one that was left.
TEST_F(Process, AMomentWithoutAFrontApplicationKeepsTheOneThatWasLeft)
{
    source->switchFront(AppA);
    source->switchFront(0);
    source->switchFront(AppB);
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(pidOf(changes[2].newFront), AppB);
    // The gap was told as a change of its own, yet AppA was still remembered as the one that was
    // left.
    EXPECT_EQ(pidOf(changes[2].oldFront), AppA);

    // Coming back to the same one after the gap: nothing was left.
    source->switchFront(0);
    source->switchFront(AppB);
    // The five are Alpha, none, Beta, none, Beta. The gaps count, and so does the return to Beta.
    ASSERT_EQ(changes.size(), 5);
    EXPECT_EQ(pidOf(changes[4].newFront), AppB);
    EXPECT_FALSE(changes[4].oldFront);
}

// The observers follow the class: a source installed after them is heard,
// once a switch, and the one it replaced no longer is.
TEST_F(Process, ObserversHearASourceInstalledAfterThem)
{
    auto replacement = std::make_shared<FakeSource>();
    replacement->add(AppB, QStringLiteral("/usr/share/applications/org.example.Beta.desktop"),
                     QStringLiteral("org.example.Beta"), QStringLiteral("Beta"));
    // The fixture connected its observer to the announcements object in SetUp(), not to a source,
    // so it needs no new connection here.
    QVProcess::setRunningApplicationSource(replacement);
    replacement->switchFront(AppB);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(pidOf(changes[0].newFront), AppB);
    EXPECT_FALSE(changes[0].oldFront);

    source->switchFront(AppA);
    // Runs the event loop so that a queued announcement would arrive too before the count is
    // checked.
    QVTest::spinEventLoop(20);
    EXPECT_EQ(changes.size(), 1) << "the replaced source's switch was told";
}

// A source may signal a switch on another thread (a poll on a worker): the
// switch is told once, on the main thread, when its event loop runs.
TEST_F(Process, ASwitchSignalledOnAnotherThreadIsToldOnTheMainThreadOnce)
{
    // Set before the thread starts, so the worker only emits and the field is not written while
    // another thread may read it.
    source->front = AppA;
    std::thread worker([this] { emit source->frontApplicationMayHaveChanged(); });
    worker.join();
    // The worker has been joined but the main event loop has not run yet, so a change recorded by
    // now could not have gone through the queue.
    EXPECT_TRUE(changes.isEmpty()) << "told on the worker, not queued to the main thread";
    ASSERT_TRUE(QVTest::waitUntil([&] { return !changes.isEmpty(); }));
    // A second delivery of the same switch would come after the first, so the loop runs a little
    // longer before counting.
    QVTest::spinEventLoop(20);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(pidOf(changes[0].newFront), AppA);
    EXPECT_EQ(changes[0].thread, QCoreApplication::instance()->thread());
}

TEST_F(Process, ActivationTimestampIsSetWhenSeenInFront)
{
    const QVProcessPtr alpha = QVProcess::processWithBundleIdentifier(QStringLiteral("org.example.Alpha"));
    const QVProcessPtr beta = QVProcess::processWithBundleIdentifier(QStringLiteral("org.example.Beta"));
    EXPECT_LT(alpha->activationTimestamp(), -6e10); // the distant past
    source->switchFront(AppA);
    // The object fetched before the switch is the one that gets the new time; the caller need not
    // look it up again.
    EXPECT_GT(alpha->activationTimestamp(), 7e8); // after 2023
    EXPECT_GT(alpha->activationTimestamp(), beta->activationTimestamp());
}

TEST_F(Process, QuitApplicationIsNoLongerRunningButStillAnswers)
{
    const QVProcessPtr alpha = QVProcess::processWithBundleIdentifier(QStringLiteral("org.example.Alpha"));
    ASSERT_TRUE(alpha);
    EXPECT_TRUE(alpha->isRunning());
    source->applications.remove(AppA);
    // isRunning() follows the source's present state, while the name below comes from what the
    // object already holds.
    EXPECT_FALSE(alpha->isRunning());
    EXPECT_EQ(alpha->bundleName(), QStringLiteral("Alpha"));
    EXPECT_FALSE(QVProcess::processWithBundleIdentifier(QStringLiteral("org.example.Alpha")));
}

TEST_F(Process, ReusedProcessIdentifierIsAnotherProcess)
{
    const QVProcessPtr alpha = QVProcess::processWithBundleIdentifier(QStringLiteral("org.example.Alpha"));
    // Same pid, but start time 2 instead of 1: the pair of both identifies a process, so the old
    // object stops running although its pid is in use.
    source->add(AppA, QStringLiteral("/opt/Gamma.app"), QStringLiteral("org.example.Gamma"), QStringLiteral("Gamma"),
                false, 2);
    EXPECT_FALSE(alpha->isRunning());
    const QVProcessPtr gamma = QVProcess::processWithBundleIdentifier(QStringLiteral("org.example.Gamma"));
    ASSERT_TRUE(gamma);
    EXPECT_NE(gamma, alpha);
    EXPECT_FALSE(gamma->isEqualToProcess(alpha.get()));
    source->front = AppA;
    // The front look-up goes by pid, and must not hand out the earlier object that was known under
    // it.
    EXPECT_EQ(QVProcess::frontProcess(), gamma);
}

TEST_F(Process, UserProcessesAreRegularApplicationsWithBundlesOtherThanThisOne)
{
    QList<pid_t> pids;
    for (const QVProcessPtr &process : QVProcess::userProcesses())
        pids.append(process->pid());
    // The fake lists the values of a hash, whose order is not fixed.
    std::sort(pids.begin(), pids.end());
    EXPECT_EQ(pids, (QList<pid_t> {AppA, AppB}));
    EXPECT_EQ(QVProcess::allProcesses().size(), 5);
    // Four paths for five processes: Tool has no bundle path and adds no entry. Agent is listed,
    // although userProcesses() leaves it out as a background application.
    EXPECT_EQ(QVProcess::allProcessPaths(),
              (QSet<QString> {QStringLiteral("/opt/zinnor/share/zinnor"), QStringLiteral("/opt/Alpha.app"),
                              QStringLiteral("/usr/share/applications/org.example.Beta.desktop"),
                              QStringLiteral("/opt/Agent.app")}));
}

TEST_F(Process, LookUpsRefreshTheTableButFrontLookUpsDoNot)
{
    // Counted from here, since setting up the fixture may already have caused listings.
    const int before = source->listings;
    QVProcess::frontProcess();
    QVProcess::currentProcess();
    EXPECT_EQ(source->listings, before);
    QVProcess::processWithPath(QStringLiteral("/opt/Alpha.app"));
    QVProcess::processWithBundleIdentifier(QStringLiteral("x"));
    // Each of the two look-ups lists once, including the one for "x", which matches nothing.
    EXPECT_EQ(source->listings, before + 2);
}

// A list made while another thread replaces the source (a poll on a worker
// when a test installs its own) belongs to no table: here the source is
// replaced from inside its own listing.
TEST_F(Process, AListOfAReplacedSourceIsNotStored)
{
    struct ReplacedWhileListing : FakeSource
    {
        QList<std::shared_ptr<QVRunningApplication>> runningApplications() override
        {
            // The exchange happens before the list is returned, so QVProcess receives applications
            // of a source that is no longer installed.
            QVProcess::setRunningApplicationSource(next);
            return FakeSource::runningApplications();
        }
        std::shared_ptr<FakeSource> next;
    };
    auto replaced = std::make_shared<ReplacedWhileListing>();
    replaced->add(AppA, QStringLiteral("/opt/Stale.app"), QStringLiteral("org.example.Stale"), QStringLiteral("Stale"));
    // The fixture's own source takes over, so the later look-ups can expect its Alpha.
    replaced->next = source;
    QVProcess::setRunningApplicationSource(replaced);
    for (const QVProcessPtr &process : QVProcess::allProcesses())
        EXPECT_NE(process->bundleIdentifier(), QStringLiteral("org.example.Stale"));
    EXPECT_EQ(QVProcess::processWithPath(QStringLiteral("/opt/Alpha.app"))->pid(), AppA);
    // Had the outdated list been stored, this path would still be found.
    EXPECT_FALSE(QVProcess::processWithPath(QStringLiteral("/opt/Stale.app")));
}

TEST_F(Process, HideOthersHidesEveryOtherProcessWithoutActivatingThisOne)
{
    // Zinnor itself (Self) is spared: it hides on its own.
    QVProcess::processWithBundleIdentifier(QStringLiteral("org.example.Alpha"))->hideOthers();
    QStringList expected;
    // Background applications are hidden as well. Alpha is left out as the one asked, and no
    // activate request may appear in the list.
    for (pid_t pid : QList<pid_t> {AppB, Agent, Tool})
        expected.append(QStringLiteral("hide %1").arg(pid));
    // mid(5) drops "hide " and leaves the pid, which is compared as a number to match the numeric
    // order the fake records in.
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.mid(5).toInt() < b.mid(5).toInt(); });
    EXPECT_EQ(source->requests, expected);
}

TEST_F(Process, ActivateHidingOthersActivatesFirst)
{
    const QVProcessPtr beta = QVProcess::processWithBundleIdentifier(QStringLiteral("org.example.Beta"));
    beta->activateAndHideOtherApplications(true);
    ASSERT_FALSE(source->requests.isEmpty());
    EXPECT_EQ(source->requests.first(), QStringLiteral("activate %1").arg(AppB));
    EXPECT_FALSE(source->requests.contains(QStringLiteral("hide %1").arg(AppB)));
    EXPECT_FALSE(source->requests.contains(QStringLiteral("hide %1").arg(Self)));
    // One activation plus three hide requests, for Alpha, Agent and Tool.
    EXPECT_EQ(source->requests.size(), 4);

    source->requests.clear();
    beta->activateAndHideOtherApplications(false);
    beta->terminate();
    beta->kill();
    // With false nothing is hidden, and kill() arrives at the source as forceTerminate().
    EXPECT_EQ(source->requests,
              (QStringList {QStringLiteral("activate %1").arg(AppB), QStringLiteral("terminate %1").arg(AppB),
                            QStringLiteral("kill %1").arg(AppB)}));
}

TEST_F(Process, NextToCurrentIsTheNextToFrontWhileThisApplicationIsInFront)
{
    source->nextToFront = AppB;
    source->front = AppA;
    // While another application is in front, that one is the answer and nextToFront is not used.
    EXPECT_EQ(QVProcess::nextToCurrentProcess()->pid(), AppA);
    source->front = Self;
    EXPECT_EQ(QVProcess::nextToCurrentProcess()->pid(), AppB);
    EXPECT_TRUE(QVProcess::currentProcess()->isCurrentProcess());
    source->nextToFront = 0;
    EXPECT_FALSE(QVProcess::nextToCurrentProcess());
}

TEST_F(Process, EqualityAndDescription)
{
    const QVProcessPtr alpha = QVProcess::processWithBundleIdentifier(QStringLiteral("org.example.Alpha"));
    // A separate object built around the same application, so equality and hash must depend on the
    // application and not on the object's address.
    QVProcess copy(source->applications.value(AppA));
    EXPECT_TRUE(alpha->isEqualToProcess(&copy));
    EXPECT_EQ(alpha->hash(), copy.hash());
    EXPECT_FALSE(alpha->isEqualToProcess(nullptr));
    // The middle of the text holds an address that differs between runs, so just the two ends are
    // checked.
    EXPECT_TRUE(alpha->description().endsWith(QStringLiteral(" Alpha (org.example.Alpha)")));
    EXPECT_TRUE(alpha->description().startsWith(QStringLiteral("<QVProcess: 0x")));
}

} // namespace

} // namespace zinnor
