/*
 * Drives the indexing daemon with hand-set time and checks which rules it asks the indexing centre
 * to scan, for which reason, and when it observes them. Two levels of fake time serve this: one
 * replaces the daemon's whole clock, the other sits beneath the system clock so that its
 * rescheduling is tested as well. The centre only records requests, and the test decides when a
 * rule counts as scanned, so a rule can stay queued over several ticks. Changes to rules go
 * through the configuration, and the event loop is spun before their effect is checked.
 */
#include "EngineTestSupport.h"
#include "QVTimestamp.h"
#include "QVZREngineIndexingDaemon.h"
#include "QVZRTypeCollection.h"
#include "TestPaths.h"

#include <QApplication>
#include <QMenu>

namespace zinnor {

namespace {

// Seconds since 2001 of a time on one fixed UTC day, so the results depend on neither the local
// time zone nor today's date.
double referenceSeconds(int hour, int minute, int second)
{
    return QVTimestamp::fromDateTime(
        QDateTime(QDate(2024, 5, 6), QTime(hour, minute, second), Qt::UTC)).secondsSince2001();
}

// The time the test sets and the timer it fires by hand.
class FakeClock : public QVZREngineIndexingDaemon::Clock
{
public:
    double now() const override { return time; }
    // Keeps the schedule and the function without calling it: nothing ticks until a test calls
    // tick. A second start overwrites the first, which lets a test read the schedule of another
    // daemon built on the same clock.
    void startRepeatingTimer(double firstFireTime, double interval, std::function<void()> function) override
    {
        firstFire = firstFireTime;
        this->interval = interval;
        tick = std::move(function);
    }
    void stopTimer() override { stopped = true; }

    double time = 0;
    double firstFire = 0;
    double interval = 0;
    std::function<void()> tick;
    bool stopped = false;
};

// The wall clock the test sets, and a monotonic time that only advance()
// moves; the timer fires when that time reaches it.
class FakeTimeSource : public QVZREngineIndexingDaemon::Clock::TimeSource
{
public:
    double wallTime() const override { return wall; }
    // Fires once per start. The deadline is counted on the monotonic time, so setting the wall
    // clock later does not move it.
    void startTimer(double seconds, std::function<void()> function) override
    {
        deadline = elapsed + seconds;
        fired = std::move(function);
    }
    // Drops both callbacks, so that neither advance() nor setWallClock() calls back into a clock
    // that was stopped.
    void stopTimer() override
    {
        fired = nullptr;
        changed = nullptr;
    }
    void watchWallClock(std::function<void()> function) override { changed = std::move(function); }

    // Both clocks move on; the timer fires whenever its time comes.
    void advance(double seconds)
    {
        const double end = elapsed + seconds;
        // The function may start the timer again, so every deadline up to and including the end is
        // served. With 30 seconds elapsed and a 60 second timer that restarts itself, advance(300)
        // stops at 90, 150, 210, 270 and 330.
        for (int fires = 0; fired && deadline <= end; ++fires) {
            // A timer restarted with no delay would keep its deadline within reach for ever; the
            // limit turns that endless loop into a failure. The assertion leaves advance() only,
            // not the calling test.
            ASSERT_LT(fires, 10000) << "the timer fires without letting time pass";
            // Both times are brought to the deadline before the call, so the function reads the
            // moment at which it was due and not the end of the advance.
            wall += deadline - elapsed;
            elapsed = deadline;
            // The function is taken out before it is called, because the call may store a new one
            // in fired; clearing it afterwards would lose the restarted timer.
            std::exchange(fired, nullptr)();
        }
        // What is left after the last deadline, or the full span when no timer was due.
        wall += end - elapsed;
        elapsed = end;
    }
    // The user or the time service sets the wall clock; the system tells of
    // it only when notified is true.
    void setWallClock(double seconds, bool notified)
    {
        wall = seconds;
        // Calls a copy, since the function may clear or replace changed while it is still running.
        if (const std::function<void()> told = changed; notified && told)
            told();
    }

    double wall = 0;
    double elapsed = 0;
    double deadline = 0;
    std::function<void()> fired;
    std::function<void()> changed;
};

// A centre that queues without scanning: what it was asked, and which rules
// it still holds (until the test runs them).
class QueueingCenter : public RecordingCenter
{
public:
    // A rule counts as indexing from its first request until the test puts it into ran. A later
    // request does not take it out of ran, so a test that wants the rule queued again has to clear
    // that list.
    bool ruleIsIndexing(const std::shared_ptr<QVZRIndexingRule> &rule) const override
    {
        return std::any_of(requests.cbegin(), requests.cend(),
                           [&rule](const auto &request) { return request.first == rule; })
            && !ran.contains(rule);
    }
    // One entry per request in the order they came, so the size tells how often the rule was asked
    // for.
    QStringList reasonsFor(const std::shared_ptr<QVZRIndexingRule> &rule) const
    {
        QStringList reasons;
        for (const auto &request : requests) {
            if (request.first == rule)
                reasons.append(request.second);
        }
        return reasons;
    }
    QList<std::shared_ptr<QVZRIndexingRule>> ran;
};

// A folder rule as far as the daemon sees one: an option of its own and the
// identifier of the type collection it indexes by.
class TestFolderRule : public TestRule
{
public:
    QString className() const override { return QStringLiteral("TestFolderRule"); }
    // Answers the one key of its own and leaves the rest to the base, so the options of TestRule
    // work for folder rules too.
    QVariant valueForKey(const QString &key) const override
    {
        if (key == QLatin1String("typeCollectionIdentifier"))
            return typeCollectionIdentifier;
        return TestRule::valueForKey(key);
    }
    void setValueForKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("typeCollectionIdentifier"))
            changeValue(typeCollectionIdentifier, value.toString(), key);
        else
            TestRule::setValueForKey(value, key);
    }
    QString typeCollectionIdentifier;
};

} // namespace

// Gives each test a new centre, clock and daemon. Time starts half a minute off a whole minute, so
// that rounding to the next minute shows in the first fire time.
class IndexingDaemon : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        QVZRModelObject::registerModelClass(
            QStringLiteral("TestFolderRule"), QStringLiteral("TestRule"),
            [](const std::shared_ptr<QVZRConfiguration> &configuration, const QVariantMap &properties) {
                return std::static_pointer_cast<QVZRModelObject>(
                    QVZRModelObject::create<TestFolderRule>(configuration, properties));
            });
        QVariantMap table = QVPropertyList::readFile(QVTest::resourceFolder()
                                                     + QStringLiteral("/ConfigurationProperties.plist"))
                                .toMap();
        // The test classes are added to the table read from the file instead of being loaded
        // alone, so the classes listed there keep their entries.
        table.insert(QStringLiteral("TestRule"),
                     QVariantMap{{QStringLiteral("depth"), 1},
                                 {QStringLiteral("flag"), true},
                                 {QStringLiteral("tags"), QVariantList{}}});
        table.insert(QStringLiteral("TestSubRule"), QVariantMap{{QStringLiteral("flag"), false}});
        table.insert(QStringLiteral("TestFolderRule"), QVariantMap{{QStringLiteral("typeCollectionIdentifier"), ""}});
        QVZRModelObject::loadPropertyTable(table);

        queue = std::make_shared<QueueingCenter>();
        QVZRIndexingCenter::setDefaultCenter(queue);
        clock = std::make_shared<FakeClock>();
        // Has to be set before the daemon is made: its constructor starts the timer and works out
        // the first fire time from the clock's present time.
        clock->time = referenceSeconds(12, 0, 30);
        daemonUnderTest = std::make_unique<QVZREngineIndexingDaemon>(clock);
    }

    void TearDown() override
    {
        // The daemon goes first, so that it does not outlive what the base fixture takes down.
        daemonUnderTest.reset();
        EngineTest::TearDown();
    }

    // An enabled, observed rule that rescans every five minutes, last run at
    // the time given.
    std::shared_ptr<TestRule> periodicRule(double lastRun)
    {
        auto rule = addRule();
        rule->paths = {QStringLiteral("/tmp")};
        rule->setUpdateIndexPeriodically(true);
        rule->setPeriodicIndexUpdateInterval(5);
        // Must be set before the rule is handed over. Without a last run the daemon would ask for
        // an initial indexing and leave the rule off the periodic schedule until that was done.
        rule->setLastIndexingRunTimestamp(QVTimestamp(lastRun));
        // Lets notifications still pending from the setters arrive before the daemon is given the
        // rule, so that they are not mistaken for later changes.
        QVTest::spinEventLoop();
        daemonUnderTest->addIndexingRules({rule});
        return rule;
    }

    std::shared_ptr<QueueingCenter> queue;
    std::shared_ptr<FakeClock> clock;
    std::unique_ptr<QVZREngineIndexingDaemon> daemonUnderTest;
};

TEST_F(IndexingDaemon, TimerTicksOnWholeMinutesFromTheNextOne)
{
    EXPECT_EQ(clock->firstFire, referenceSeconds(12, 1, 0));
    EXPECT_EQ(clock->interval, 60);
    // One second before a whole minute the very next minute is still taken: 12:01:59 gives
    // 12:02:00, not 12:03:00.
    clock->time = referenceSeconds(12, 1, 59);
    const QVZREngineIndexingDaemon another(clock);
    EXPECT_EQ(clock->firstFire, referenceSeconds(12, 2, 0));
}

// The system clock's ticks fall on whole minutes of the wall clock, and
// whatever the wall clock does, the next tick comes within one minute of
// monotonic time; a wall clock that is set (and said so) gets a tick at once.
TEST_F(IndexingDaemon, SystemClockTicksAtLeastEveryIntervalWhateverTheWallClockDoes)
{
    const struct
    {
        const char *name;
        double shift; // seconds the wall clock is set by, then set back by
        bool notified;
    } cases[] = {
        {"set back a day, unnoticed", -86400, false},
        {"set back a day", -86400, true},
        {"set forward a day", 86400, true},
        {"set back ten minutes, unnoticed", -600, false},
        {"set back 30 seconds, unnoticed", -30, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<FakeTimeSource>();
        source->wall = referenceSeconds(12, 0, 30);
        // The system clock itself runs here on the fake source, without a daemon, so the ticks
        // below show its own way of rescheduling.
        const auto systemClock = QVZREngineIndexingDaemon::Clock::makeSystemClock(source);
        QList<std::pair<double, double>> ticks; // monotonic and wall time of each
        systemClock->startRepeatingTimer(referenceSeconds(12, 1, 0), 60,
                                         [&] { ticks.append({source->elapsed, source->wall}); });
        // Exactly the way from 12:00:30 to 12:01:00, so the first tick is due at the very end of
        // the advance.
        source->advance(30);
        ASSERT_EQ(ticks.size(), 1);
        EXPECT_EQ(ticks.last().second, referenceSeconds(12, 1, 0));

        source->advance(10);
        source->setWallClock(source->wall + c.shift, c.notified);
        // When told, the clock ticks inside setWallClock() without time passing. When not told, it
        // cannot know yet, and the count stays at one until its timer fires.
        EXPECT_EQ(ticks.size(), c.notified ? 2 : 1) << "a tick when the clock is set, when told of it";
        source->advance(300);
        // Undoes the shift instead of restoring the earlier value, so the 300 seconds gone by in
        // between stay on the wall clock.
        source->setWallClock(source->wall - c.shift, c.notified);
        source->advance(300);

        // Zero is the monotonic time at which the timer was started, so the wait for the first
        // tick is measured too.
        double previous = 0;
        for (const auto &[elapsed, wall] : ticks) {
            EXPECT_LE(elapsed - previous, 60) << "no wait longer than the interval";
            previous = elapsed;
        }
        // The stretch after the last tick counts as well; otherwise a clock that had stopped
        // ticking would pass the loop above.
        EXPECT_LE(source->elapsed - previous, 60);
        // Ticks of the timer itself fall on whole minutes of the wall clock.
        EXPECT_EQ(std::fmod(ticks.last().second, 60), 0);
        // 30 + 10 + 300 + 300 = 640 seconds went by. With no gap above 60 that takes at least 11
        // gaps, the last of them still open, hence at least ten ticks.
        EXPECT_GE(ticks.size(), 10);
    }
}

// A rescan every five minutes goes on while the clock is set back a day and
// after it is put right.
TEST_F(IndexingDaemon, PeriodicRescansGoOnWhenTheClockIsSetBackAndPutRight)
{
    for (const bool notified : {false, true}) {
        SCOPED_TRACE(notified ? "the system tells of the change" : "the change is not told");
        auto source = std::make_shared<FakeTimeSource>();
        source->wall = referenceSeconds(12, 0, 30);
        // The new daemon is built before the old one is let go, so the requests are cleared only
        // after this, and nothing of the earlier round is counted.
        daemonUnderTest = std::make_unique<QVZREngineIndexingDaemon>(
            QVZREngineIndexingDaemon::Clock::makeSystemClock(source));
        queue->requests.clear();
        queue->ran.clear();
        const auto rule = periodicRule(referenceSeconds(12, 0, 0));
        // Each request is scanned at once.
        qsizetype runs = 0;
        // Acts as a scan that ends at once. Only a request not seen before moves the last run to
        // the wall clock's time, so the rule's schedule follows the clock as it is set at that
        // moment.
        const auto runRequests = [&] {
            if (queue->reasonsFor(rule).size() > runs) {
                runs = queue->reasonsFor(rule).size();
                if (!queue->ran.contains(rule))
                    queue->ran.append(rule);
                rule->setLastIndexingRunTimestamp(QVTimestamp(source->wall));
            }
        };
        const auto advanceMinutes = [&](int minutes) {
            for (int minute = 0; minute < minutes; ++minute) {
                // Goes minute by minute, so that a request is scanned before the next tick. In one
                // long advance the rule would stay queued after its first request and not be asked
                // for again.
                source->advance(60);
                runRequests();
            }
        };

        advanceMinutes(1);
        EXPECT_TRUE(queue->reasonsFor(rule).isEmpty());
        source->setWallClock(source->wall - 86400, notified);
        runRequests();
        // Long enough for two runs and too short for three, since a third would come ten minutes
        // after the first.
        advanceMinutes(8);
        // Its last run lay ahead of the clock: it ran then, and again five
        // minutes later.
        EXPECT_EQ(queue->reasonsFor(rule).size(), 2);

        // Put right, the last run lies a day back: due at once.
        source->setWallClock(source->wall + 86400, notified);
        runRequests();
        // When told, the daemon has asked within setWallClock() already; when not, it asks at the
        // next tick. After one more minute both rounds must have reached three.
        advanceMinutes(1);
        EXPECT_EQ(queue->reasonsFor(rule).size(), 3);
        advanceMinutes(5);
        // Comparing the whole list shows also that none of the four requests was made for another
        // reason, such as the changed last run.
        EXPECT_EQ(queue->reasonsFor(rule), QStringList(4, QStringLiteral("periodic index update")));
    }
}

TEST_F(IndexingDaemon, ReleasingTheDaemonStopsItsTimer)
{
    // The fixture holds the clock as well, so the flag can still be read once the daemon is gone.
    daemonUnderTest.reset();
    EXPECT_TRUE(clock->stopped);
}

TEST_F(IndexingDaemon, DuePeriodicRuleIsAskedOncePerTickUntilItRuns)
{
    // Due since 11:55, so the first tick finds it overdue.
    const auto rule = periodicRule(referenceSeconds(11, 50, 0));
    ASSERT_TRUE(daemonUnderTest->periodicRules().contains(rule));
    clock->time = referenceSeconds(12, 1, 0);
    clock->tick();
    EXPECT_EQ(queue->reasonsFor(rule), QStringList{"periodic index update"});

    // Queued: not asked again.
    clock->time = referenceSeconds(12, 2, 0);
    clock->tick();
    EXPECT_EQ(queue->reasonsFor(rule).size(), 1);

    // It ran at 12:02; the next run is due at 12:07.
    queue->ran.append(rule);
    rule->setLastIndexingRunTimestamp(QVTimestamp(referenceSeconds(12, 2, 0)));
    clock->time = referenceSeconds(12, 3, 0);
    clock->tick();
    EXPECT_EQ(queue->reasonsFor(rule).size(), 1);
    clock->time = referenceSeconds(12, 7, 0);
    // Both lists are emptied together. Were the request left and only the run removed, the rule
    // would count as still queued and the tick would pass it over.
    queue->requests.clear();
    queue->ran.clear();
    clock->tick();
    EXPECT_EQ(queue->reasonsFor(rule), QStringList{"periodic index update"});
}

TEST_F(IndexingDaemon, TicksWhileAModalDialogOrPopupIsOpenAskNothing)
{
    const auto rule = periodicRule(referenceSeconds(11, 50, 0));
    clock->time = referenceSeconds(12, 1, 0);
    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    menu.popup(QPoint(10, 10));
    // The popup must really be open before the tick; otherwise the result would depend on how fast
    // it appears.
    ASSERT_TRUE(QVTest::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    clock->tick();
    EXPECT_TRUE(queue->requests.isEmpty());
    menu.close();
    ASSERT_TRUE(QVTest::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    // The earlier tick was passed over, but the rule stays due: at the same 12:01 it is asked for
    // as soon as the popup is gone.
    clock->tick();
    EXPECT_EQ(queue->reasonsFor(rule).size(), 1);
}

TEST_F(IndexingDaemon, NeverScannedRuleGetsInitialIndexingThenObservation)
{
    const auto rule = addRule();
    rule->paths = {QStringLiteral("/tmp")};
    rule->setUpdateIndexPeriodically(true);
    daemonUnderTest->addIndexingRules({rule});
    // Asked for within addIndexingRules(), without a spin of the event loop. Observation and
    // schedule wait until that scan is reported complete.
    EXPECT_EQ(queue->reasonsFor(rule), QStringList{"initial indexing"});
    EXPECT_TRUE(daemonUnderTest->rulesPerformingInitialIndexing().contains(rule));
    EXPECT_FALSE(rule->isObserved());
    EXPECT_FALSE(daemonUnderTest->periodicRules().contains(rule));

    // The queueing centre does not scan, so the test reports the end of the scan itself.
    emit QVZRIndexingCenter::announcements().indexingCompleted(rule);
    EXPECT_FALSE(daemonUnderTest->rulesPerformingInitialIndexing().contains(rule));
    // The observation starts in a pass of the loop of its own.
    EXPECT_TRUE(QVTest::waitUntil([&] { return rule->isObserved(); }));
    EXPECT_TRUE(daemonUnderTest->periodicRules().contains(rule));
}

TEST_F(IndexingDaemon, ScannedOrDisabledRuleIsCheckedAtOnce)
{
    const auto scanned = addRule();
    scanned->paths = {QStringLiteral("/tmp")};
    // An old last run, 500 seconds into 2001, is enough to spare the rule its initial indexing.
    scanned->setLastIndexingRunTimestamp(QVTimestamp(500));
    const auto disabled = addRule({{QStringLiteral("enabled"), false}});
    disabled->paths = {QStringLiteral("/tmp")};
    daemonUnderTest->addIndexingRules({scanned, disabled});
    EXPECT_TRUE(queue->requests.isEmpty());
    EXPECT_TRUE(daemonUnderTest->rulesPerformingInitialIndexing().isEmpty());
    // No spin is needed here, unlike after an initial indexing, where the observation starts
    // later.
    EXPECT_TRUE(scanned->isObserved());
    EXPECT_FALSE(disabled->isObserved());

    daemonUnderTest->removeIndexingRules({scanned});
    EXPECT_FALSE(scanned->isObserved());
}

TEST_F(IndexingDaemon, EnablingAndDisablingTurnObservationAndSchedulesOnAndOff)
{
    // Last run at 11:59 and the clock at 12:00:30: the rule is not due, so a request could only
    // come from switching it off and on.
    const auto rule = periodicRule(referenceSeconds(11, 59, 0));
    ASSERT_TRUE(rule->isObserved());
    configuration->updateObject(rule, {{QStringLiteral("enabled"), false}});
    QVTest::spinEventLoop();
    EXPECT_FALSE(rule->isObserved());
    EXPECT_FALSE(daemonUnderTest->periodicRules().contains(rule));
    configuration->updateObject(rule, {{QStringLiteral("enabled"), true}});
    QVTest::spinEventLoop();
    EXPECT_TRUE(rule->isObserved());
    EXPECT_TRUE(daemonUnderTest->periodicRules().contains(rule));
    // Enabling again asks for no scan, as the rule already has a last run.
    EXPECT_TRUE(queue->requests.isEmpty());
}

TEST_F(IndexingDaemon, OnlyOptionsOfTheRuleKindRescanIt)
{
    const auto rule = periodicRule(referenceSeconds(11, 59, 0));
    struct Case
    {
        QVariantMap change;
        int rescans;
    };
    // The options listed for TestRule in the property table, depth and flag, ask for a rescan, and
    // the other keys do not. Two of them changed in one update still make one request. Depth goes
    // from 4 to 5 between the last two cases, so that each is a real change.
    const QList<Case> cases{
        {{{QStringLiteral("aliasName"), QStringLiteral("Projects")}}, 0},
        {{{QStringLiteral("name"), QStringLiteral("Work")}}, 0},
        {{{QStringLiteral("subsearchOnly"), true}}, 0},
        {{{QStringLiteral("periodicIndexUpdateHourOfDay"), 5}}, 0},
        {{{QStringLiteral("depth"), 4}}, 1},
        {{{QStringLiteral("depth"), 5}, {QStringLiteral("flag"), false}}, 1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.change.keys().join(u',').toStdString());
        queue->requests.clear();
        configuration->updateObject(rule, test.change);
        QVTest::spinEventLoop();
        EXPECT_EQ(queue->reasonsFor(rule).size(), test.rescans);
        // Guards first(), which must not be called on an empty list.
        if (test.rescans) {
            EXPECT_EQ(queue->reasonsFor(rule).first(), QStringLiteral("rule options did change"));
        }
    }
}

TEST_F(IndexingDaemon, ChangedTypeCollectionDefinitionRescansItsRules)
{
    auto collection = QVZRModelObject::create<QVZRTypeCollection>(
        configuration, {{QStringLiteral("identifier"), QStringLiteral("docs")}});
    configuration->addTypeCollections({collection});
    const auto user = addRule<TestFolderRule>({{QStringLiteral("typeCollectionIdentifier"), QStringLiteral("docs")}});
    // Names a collection that is not in the configuration, and so must stay untouched when docs
    // changes.
    const auto other = addRule<TestFolderRule>({{QStringLiteral("typeCollectionIdentifier"), QStringLiteral("img")}});
    QVTest::spinEventLoop();
    // Drops what adding the collection and the rules may have asked for, so that only the updates
    // below count.
    queue->requests.clear();

    // A new name does not alter what the collection selects, so no rule has to be scanned again; a
    // new definition does.
    configuration->updateObject(collection, {{QStringLiteral("name"), QStringLiteral("Documents")}});
    QVTest::spinEventLoop();
    EXPECT_TRUE(queue->requests.isEmpty());

    configuration->updateObject(collection, {{QStringLiteral("definition"), QStringLiteral("pdf, txt")}});
    QVTest::spinEventLoop();
    EXPECT_EQ(queue->reasonsFor(user), QStringList{"rule options did change"});
    EXPECT_TRUE(queue->reasonsFor(other).isEmpty());
}

} // namespace zinnor
