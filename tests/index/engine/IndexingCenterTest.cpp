#include "EngineTestSupport.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexingProgressLog.h"
#include "QVZRIndexingProgressWindow.h"

#include <QCoreApplication>
#include <algorithm>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using IndexingCenter = EngineTest;

namespace {

QStringList itemNames(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    QStringList names;
    for (const auto &item : rule->items())
        names.append(item->displayName());
    return names;
}

} // namespace

TEST_F(IndexingCenter, ScansQueuedRulesByPriorityHighestFirst)
{
    const auto one = engineRule(1);
    const auto four = engineRule(4);
    const auto zero = engineRule(0);
    CompletionRecorder completions;
    // Queued in one pass of the event loop: the choice sees all three.
    engine->scheduleIndexingForRule(one, QStringLiteral("test"));
    engine->scheduleIndexingForRule(four, QStringLiteral("test"));
    engine->scheduleIndexingForRule(zero, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(completions.rules.size(), 3);
    EXPECT_EQ(completions.rules[0], four);
    EXPECT_EQ(completions.rules[1], one);
    EXPECT_EQ(completions.rules[2], zero);
    EXPECT_EQ(itemNames(one), (QStringList{"Item 0", "Item 1", "Item 2"}));
    EXPECT_GT(one->lastIndexingRunTimestamp(), 0);
}

TEST_F(IndexingCenter, QueuingAQueuedRulePostsNothing)
{
    const auto rule = engineRule();
    NotificationRecorder progress(QVZRIndexingCenterProgressNotification);
    engine->scheduleIndexingForRule(rule, QStringLiteral("first"));
    EXPECT_EQ(progress.notifications.size(), 1);
    engine->scheduleIndexingForRule(rule, QStringLiteral("second"));
    EXPECT_EQ(progress.notifications.size(), 1);
    EXPECT_EQ(engine->scheduledRules().size(), 1);
    EXPECT_TRUE(engine->ruleIsIndexing(rule));
    ASSERT_TRUE(waitUntilIdle());
}

TEST_F(IndexingCenter, QueuingTheScannedRuleStopsItDropsItsResultAndScansItAgain)
{
    const auto rule = engineRule(1, QStringLiteral("LatchedScanner"), 2);
    CompletionRecorder completions;
    engine->scheduleIndexingForRule(rule, QStringLiteral("first"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    EXPECT_EQ(engine->currentlyProcessedRule(), rule);

    // The options change while it scans: the running scan (of two items) is
    // stopped and its result dropped; the rescan finds five.
    rule->depth = 5;
    engine->scheduleIndexingForRule(rule, QStringLiteral("again"));
    ASSERT_TRUE(waitUntilScansStarted(2));
    EXPECT_TRUE(rule->items().isEmpty());
    ASSERT_EQ(completions.rules.size(), 1);
    ScanLatch::shared().release();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(completions.rules.size(), 2);
    EXPECT_EQ(rule->items().size(), 5);
}

TEST_F(IndexingCenter, StopIndexingMidScanKeepsTheItemsAndEmptiesTheQueue)
{
    const auto rule = engineRule(2, QStringLiteral("LatchedScanner"), 4);
    scan(rule, {makeItem(rule, QStringLiteral("Old"))}, 1234);
    const auto queued = engineRule(1);
    NotificationRecorder progress(QVZRIndexingCenterProgressNotification);
    CompletionRecorder completions;
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    engine->scheduleIndexingForRule(queued, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    const qsizetype progressBefore = progress.notifications.size();

    engine->stopIndexing();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(itemNames(rule), QStringList{"Old"});
    EXPECT_EQ(rule->lastIndexingRunTimestamp(), 1234);
    EXPECT_TRUE(queued->items().isEmpty());
    EXPECT_EQ(engine->progressTitle(), QStringLiteral("Indexing stopped"));
    EXPECT_EQ(engine->progressValue(), 0.0);
    EXPECT_EQ(progress.notifications.size(), progressBefore + 1);
    EXPECT_EQ(completions.rules, QList<std::shared_ptr<QVZRIndexingRule>>{rule});
}

// A large result is merged in steps between which the main loop runs: the
// rule shows its items from before the scan until the last step, which
// gives what a merge in one go gives; a stop while it merges drops the
// result and keeps the rule as it was, with the completion still posted.
TEST_F(IndexingCenter, LargeResultIsMergedInStepsAndAStopMeanwhileDropsIt)
{
    constexpr qint64 Items = 60000;
    // Scans of this size take a while on a busy machine or under sanitizers.
    constexpr int Patience = 180000;
    const auto idle = [this] { return QVTest::waitUntil([this] { return !engine->isIndexingAnyRule(); }, Patience); };
    const auto rule = engineRule(1, QStringLiteral("ListScanner"), Items);
    engine->scheduleIndexingForRule(rule, QStringLiteral("first"));
    ASSERT_TRUE(idle());
    ASSERT_EQ(rule->items().size(), Items);

    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while merging" : "merged");
        const QVZRItemList first = rule->items();
        const double firstRun = rule->lastIndexingRunTimestamp();
        CompletionRecorder completions;
        rule->depth = stop ? Items + 10 : Items + 5;
        engine->scheduleIndexingForRule(rule, QStringLiteral("again"));
        ASSERT_TRUE(QVTest::waitUntil([&] { return engine->isMerging(); }, Patience));
        int passes = 0;
        while (engine->isMerging()) {
            ASSERT_TRUE(rule->items() == first);
            ASSERT_EQ(rule->lastIndexingRunTimestamp(), firstRun);
            if (stop)
                engine->stopIndexing();
            QCoreApplication::processEvents();
            ++passes;
        }
        ASSERT_TRUE(idle());
        EXPECT_EQ(completions.rules, QList<std::shared_ptr<QVZRIndexingRule>>{rule});
        if (stop) {
            EXPECT_TRUE(rule->items() == first);
            EXPECT_EQ(rule->lastIndexingRunTimestamp(), firstRun);
            EXPECT_EQ(engine->progressTitle(), QStringLiteral("Indexing stopped"));
        } else {
            EXPECT_GT(passes, 1);
            ASSERT_EQ(rule->items().size(), Items + 5);
            // The rule's own objects stay, in the scan's order, and the
            // new ones follow.
            EXPECT_TRUE(std::equal(first.cbegin(), first.cend(), rule->items().cbegin()));
            EXPECT_EQ(rule->items().last()->displayName(), QStringLiteral("Item %1").arg(Items + 4));
            EXPECT_GT(rule->lastIndexingRunTimestamp(), firstRun);
        }
    }
}

TEST_F(IndexingCenter, StopIndexingWhileIdleHasNoLastingEffect)
{
    // Scanned once, so that the centre has a title and a value to keep.
    const auto first = engineRule(2);
    engine->scheduleIndexingForRule(first, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_TRUE(QVTest::waitUntil([this] { return engine->progressTitle() == QStringLiteral("Indexing done"); }));

    NotificationRecorder progress(QVZRIndexingCenterProgressNotification);
    engine->stopIndexing();
    QVTest::spinEventLoop(50);
    EXPECT_TRUE(progress.notifications.isEmpty());
    EXPECT_EQ(engine->progressTitle(), QStringLiteral("Indexing done"));
    EXPECT_EQ(engine->progressValue(), 100.0);
    EXPECT_FALSE(engine->isIndexingAnyRule());

    // Two rules queued in one pass after it: both are scanned in full, the
    // second too after the first is done, and the burst ends as done.
    const auto rule = engineRule(1, QStringLiteral("ListScanner"), 3);
    const auto later = engineRule(0, QStringLiteral("ListScanner"), 4);
    CompletionRecorder completions;
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    engine->scheduleIndexingForRule(later, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(completions.rules, (QList<std::shared_ptr<QVZRIndexingRule>>{rule, later}));
    EXPECT_EQ(itemNames(rule), (QStringList{"Item 0", "Item 1", "Item 2"}));
    EXPECT_EQ(later->items().size(), 4);
    EXPECT_GT(later->lastIndexingRunTimestamp(), 0);
    EXPECT_EQ(engine->progressValue(), 100.0);
    EXPECT_NE(engine->progressTitle(), QStringLiteral("Indexing stopped"));
    EXPECT_TRUE(QVTest::waitUntil([this] { return engine->progressTitle() == QStringLiteral("Indexing done"); }));
}

TEST_F(IndexingCenter, FailedScanGivesTheRuleNothing)
{
    const auto rule = engineRule(1, QStringLiteral("FailingScanner"));
    scan(rule, {makeItem(rule, QStringLiteral("Old"))}, 99);
    CompletionRecorder completions;
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(itemNames(rule), QStringList{"Old"});
    EXPECT_EQ(rule->lastIndexingRunTimestamp(), 99);
    EXPECT_EQ(engine->progressTitle(), QStringLiteral("Indexing stopped"));
    EXPECT_EQ(completions.rules.size(), 1);
}

TEST_F(IndexingCenter, RuleWithoutScannerOrPreconditionIsEmptiedWithoutCompletion)
{
    struct Case
    {
        QString scanner;
        bool preconditionFails;
    };
    for (const Case &test : {Case{QString(), false}, Case{QStringLiteral("ListScanner"), true},
                             Case{QStringLiteral("NoSuchScanner"), false}}) {
        SCOPED_TRACE(test.scanner.toStdString());
        const auto rule = engineRule(1, test.scanner);
        if (test.preconditionFails)
            rule->preconditionError = QVError(QStringLiteral("Test"), 1, QStringLiteral("no access"));
        scan(rule, {makeItem(rule, QStringLiteral("Old"))}, 99);
        CompletionRecorder completions;
        engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_TRUE(rule->items().isEmpty());
        EXPECT_EQ(rule->lastIndexingRunTimestamp(), 0);
        EXPECT_TRUE(completions.rules.isEmpty());
    }
}

// A rule whose scanner this build does not have yet is no fault to warn
// about at every start: one debug line a run, off unless asked for. A
// scanner that nobody knows of still warns.
TEST_F(IndexingCenter, ScannerNotInThisBuildIsOneDebugLineAndAnUnknownOneWarns)
{
    const auto awaited = engineRule(1, QStringLiteral("QVZRWorkflowScanner"));
    const auto unknown = engineRule(1, QStringLiteral("NoSuchScanner"));
    const QString awaitedLine = QStringLiteral("No scanner class QVZRWorkflowScanner");
    const QString unknownLine = QStringLiteral("No scanner class NoSuchScanner");
    auto scanTwice = [this](const std::shared_ptr<EngineRule> &rule) {
        for (int run = 0; run < 2; ++run) {
            engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
            if (!waitUntilIdle())
                return false;
        }
        return true;
    };
    auto linesWith = [](const QVTest::LogCapture &log, const QString &text) {
        return log.messages().filter(text).size();
    };

    {
        QVTest::LogCapture log;
        ASSERT_TRUE(scanTwice(awaited));
        EXPECT_EQ(linesWith(log, awaitedLine), 0) << "nothing at the default log levels";
        ASSERT_TRUE(scanTwice(unknown));
        EXPECT_EQ(linesWith(log, unknownLine), 2);
    }

    // With the debug level on, a fresh centre (a new run) says it once.
    QVZRIndexingCenter::setDefaultCenter(nullptr);
    engine = std::make_shared<QVZREngineIndexingCenter>();
    QVZRIndexingCenter::setDefaultCenter(engine);
    QLoggingCategory::setFilterRules(QStringLiteral("zinnor.index.engine.scanners.debug=true"));
    QVTest::LogCapture log;
    const bool scanned = scanTwice(awaited);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(scanned);
    EXPECT_EQ(linesWith(log, awaitedLine), 1) << log.messages().join(u'\n').toStdString();
}

// The first time the centre falls idle it says in one line what each rule
// it scanned gave and how long it all took; later scans say nothing.
TEST_F(IndexingCenter, FirstIndexingEndsWithOneLineOfItsRulesItemsAndTime)
{
    const auto alpha = engineRule(2, QStringLiteral("ListScanner"), 1);
    alpha->setName(QStringLiteral("Alpha"));
    const auto beta = engineRule(1, QStringLiteral("ListScanner"), 5);
    beta->setName(QStringLiteral("Beta"));
    const auto without = engineRule(0, QStringLiteral("NoSuchScanner"));
    without->setName(QStringLiteral("Gamma"));
    QVTest::LogCapture log;
    for (const auto &rule : {alpha, beta, without})
        engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    const QStringList lines = log.messages().filter(QStringLiteral("First indexing"));
    ASSERT_EQ(lines.size(), 1) << log.messages().join(u'\n').toStdString();
    const QString line = lines.first();
    // Durations below a second in milliseconds, longer ones in seconds.
    const QString duration = QStringLiteral("([0-9]+ ms|[1-9][0-9]*\\.[0-9] s)");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^First indexing done in %1: ").arg(duration)).match(line).hasMatch())
        << line.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Alpha: 1 item in %1; Beta: 5 items in %1$").arg(duration))
                    .match(line)
                    .hasMatch())
        << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("Gamma"))) << "a rule that was not scanned gave nothing";

    engine->scheduleIndexingForRule(alpha, QStringLiteral("again"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(log.messages().filter(QStringLiteral("First indexing")).size(), 1);
}

TEST_F(IndexingCenter, DeferredRuleIsOnlyMarkedByAutomaticRequests)
{
    const auto rule = engineRule();
    engine->deferIndexingForRule(rule);
    engine->scheduleIndexingForRule(rule, QStringLiteral("observer"));
    EXPECT_FALSE(engine->ruleIsIndexing(rule));
    EXPECT_TRUE(engine->deferredRuleNeedsIndexing());

    // The user's request passes the deferral.
    engine->scheduleIndexingOnUserRequestForRule(rule);
    EXPECT_TRUE(engine->ruleIsIndexing(rule));
    EXPECT_FALSE(engine->deferredRuleNeedsIndexing());
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(rule->items().size(), 3);
}

TEST_F(IndexingCenter, EndingADeferralQueuesOnlyAMarkedEnabledRule)
{
    struct Case
    {
        const char *name;
        bool requested;
        bool enabled;
        bool queued;
    };
    for (const Case &test : {Case{"marked and enabled", true, true, true}, Case{"not marked", false, true, false},
                             Case{"marked but disabled", true, false, false}}) {
        SCOPED_TRACE(test.name);
        const auto rule = engineRule();
        engine->deferIndexingForRule(rule);
        if (test.requested)
            engine->scheduleIndexingForRule(rule, QStringLiteral("observer"));
        rule->setEnabled(test.enabled);
        engine->deferIndexingForRule(nullptr);
        EXPECT_EQ(engine->ruleIsIndexing(rule), test.queued);
        EXPECT_FALSE(engine->deferredRuleNeedsIndexing());
        ASSERT_TRUE(waitUntilIdle());
    }
}

TEST_F(IndexingCenter, DeferringTheScannedRuleStopsIt)
{
    const auto rule = engineRule(1, QStringLiteral("LatchedScanner"));
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    engine->deferIndexingForRule(rule);
    engine->scheduleIndexingForRule(rule, QStringLiteral("observer"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(rule->items().isEmpty());
    EXPECT_TRUE(engine->deferredRuleNeedsIndexing());
}

TEST_F(IndexingCenter, DisablingOrDeletingTheScannedRuleStopsItOthersProceed)
{
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "deleting" : "disabling");
        ScanLatch::shared().reset();
        const auto scanned = engineRule(2, QStringLiteral("LatchedScanner"));
        const auto other = engineRule(1);
        engine->scheduleIndexingForRule(scanned, QStringLiteral("test"));
        engine->scheduleIndexingForRule(other, QStringLiteral("test"));
        ASSERT_TRUE(waitUntilScansStarted(1));
        if (deleting)
            configuration->deleteIndexingRules({scanned});
        else
            configuration->updateObject(scanned, {{QStringLiteral("enabled"), false}});
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_TRUE(scanned->items().isEmpty());
        EXPECT_EQ(other->items().size(), 3);
    }
}

TEST_F(IndexingCenter, IgnoredRequestsQueueNothing)
{
    const auto rule = engineRule();
    QVZRIndexingCenter::ignoreIndexingRequests(true);
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    QVZRIndexingCenter::ignoreIndexingRequests(false);
    EXPECT_FALSE(engine->isIndexingAnyRule());
}

TEST_F(IndexingCenter, CrashGuardFileNamesTheRuleOnlyWhileItIsScanned)
{
    const auto rule = engineRule(1, QStringLiteral("LatchedScanner"), 5);
    rule->setAliasName(QStringLiteral("Projects"));
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));

    const QVariantMap log = QVPropertyList::readFile(progressLogPath()).toMap();
    const QVariantMap expectedProperties{{QStringLiteral("className"), QStringLiteral("TestRule")},
                                         {QStringLiteral("aliasName"), QStringLiteral("Projects")},
                                         {QStringLiteral("depth"), 5}};
    EXPECT_EQ(log.value(QStringLiteral("version")).toLongLong(), 1);
    const QVariantMap properties = log.value(QStringLiteral("properties")).toMap();
    EXPECT_EQ(properties.keys(), expectedProperties.keys());
    EXPECT_FALSE(properties.contains(QStringLiteral("enabled")));
    EXPECT_FALSE(properties.contains(QStringLiteral("scheduleProperties")));
    EXPECT_EQ(properties.value(QStringLiteral("depth")).toLongLong(), 5);

    ScanLatch::shared().release();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(QFile::exists(progressLogPath()));
}

TEST_F(IndexingCenter, ProgressFollowsTheScannerAndFillsAtTheEnd)
{
    const auto rule = engineRule(1, QStringLiteral("LatchedScanner"), 40);
    QVZRItemList old;
    for (int n = 0; n < 100; ++n)
        old.append(makeItem(rule, QStringLiteral("Old %1").arg(n)));
    scan(rule, old, 1);
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    EXPECT_TRUE(QVTest::waitUntil([this] { return engine->progressValue() == 0.4; }));
    EXPECT_EQ(engine->progressTitle(), QStringLiteral("Indexing Test Rule"));
    ASSERT_NE(engine->progressWindow(), nullptr);
    EXPECT_EQ(engine->progressWindow()->progressIndicator()->value(), 400);
    ScanLatch::shared().release();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(engine->progressWindow()->progressIndicator()->value(),
              engine->progressWindow()->progressIndicator()->maximum());
}

TEST_F(IndexingCenter, DetailLinesShowOnlyWhileTheDetailsAreOpen)
{
    engine->setDetailsString(QStringLiteral("Reading Cache…"));
    QVTest::spinEventLoop();
    EXPECT_EQ(engine->progressDetails(), QString());

    engine->toggleDetails(true);
    engine->setDetailsString(QStringLiteral("Reading Cache…"));
    QVTest::spinEventLoop();
    EXPECT_EQ(engine->progressDetails(), QStringLiteral("Reading Cache…"));

    engine->toggleDetails(false);
    EXPECT_EQ(engine->progressDetails(), QString());
}

TEST_F(IndexingCenter, WindowShowsItselfOnlyWhenAskedAndAfterTheDelay)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const auto rule = engineRule(1, QStringLiteral("LatchedScanner"));
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    QVTest::spinEventLoop(100);
    EXPECT_FALSE(engine->progressWindowIsVisible());
    ScanLatch::shared().release();
    ASSERT_TRUE(waitUntilIdle());

    defaults.setBool(true, QStringLiteral("ShowIndexingProgressAutomatically"));
    defaults.setDouble(0.05, QStringLiteral("ShowIndexingProgressDelay"));
    ScanLatch::shared().reset();
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    EXPECT_TRUE(QVTest::waitUntil([this] { return engine->progressWindowIsVisible(); }));
    ScanLatch::shared().release();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(QVTest::waitUntil([this] { return !engine->progressWindowIsVisible(); }));
    defaults.removeObjectForKey(QStringLiteral("ShowIndexingProgressAutomatically"));
    defaults.removeObjectForKey(QStringLiteral("ShowIndexingProgressDelay"));
}

TEST_F(IndexingCenter, WindowKeepsItsMovedLocation)
{
    engine->showProgressWindow(true);
    ASSERT_TRUE(engine->progressWindowIsVisible());
    engine->progressWindow()->move(120, 80);
    QVTest::spinEventLoop();
    EXPECT_EQ(QVUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("IndexingProgressWindowLocation")),
              QStringLiteral("{120, 80}"));
    engine->showProgressWindow(false);
    const QVZREngineIndexingCenter another;
    ASSERT_NE(another.progressWindow(), nullptr);
    EXPECT_EQ(another.progressWindow()->pos(), QPoint(120, 80));
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("IndexingProgressWindowLocation"));
}

TEST_F(IndexingCenter, DebugWordLogsTheScanAndItsTimes)
{
    QVZRDebugOptions::setValue(QVZRDebugOptions::Enabled);
    const auto rule = engineRule();
    QVTest::LogCapture log;
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(log.count(QStringLiteral("indexing Test Rule...")), 1);
    const QStringList finished = log.messages().filter(QStringLiteral("indexing Test Rule completed (3 items, "));
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(IndexingCenter, TerminationStopsAndJoinsTheRunningScanAndRemovesTheGuard)
{
    const auto rule = engineRule(1, QStringLiteral("LatchedScanner"));
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    ASSERT_TRUE(QFile::exists(progressLogPath()));
    engine->applicationWillTerminate();
    EXPECT_FALSE(QFile::exists(progressLogPath()));
    QVTest::spinEventLoop();
    EXPECT_TRUE(rule->items().isEmpty());
    engine->scheduleIndexingForRule(engineRule(), QStringLiteral("test"));
    QVTest::spinEventLoop(20);
    EXPECT_EQ(engine->currentlyProcessedRule(), nullptr);
}

// ---------------------------------------------------------------------------
// The crash check.

class CrashCheck : public EngineTest
{
protected:
    // Three rules that differ in their options and names.
    QList<std::shared_ptr<QVZRIndexingRule>> threeRules()
    {
        QList<std::shared_ptr<QVZRIndexingRule>> rules;
        for (int n = 0; n < 3; ++n) {
            auto rule = engineRule(1, QStringLiteral("ListScanner"), 6 + n);
            rule->setAliasName(QStringList{"First", "Second", "Third"}[n]);
            rules.append(rule);
        }
        return rules;
    }
};

TEST_F(CrashCheck, NamesTheMatchingRuleInOneAlertAndDisablesItOnRequest)
{
    const auto rules = threeRules();
    QVPropertyList::writeFile(progressLogPath(), QVZRIndexingProgressLog::dictionaryForRule(*rules[1]),
                              QVPropertyList::Format::XML);
    AlertRecorder alerts(1); // "Disable Rule"
    engine->detectRecentCrashWithIndexingRules(rules);
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts[0].messageText.contains(QStringLiteral("Second")));
    EXPECT_EQ(alerts.alerts[0].buttonTitles, (QStringList{"Try Again", "Disable Rule"}));
    EXPECT_FALSE(QFile::exists(progressLogPath()));
    EXPECT_FALSE(rules[1]->isEnabled());
    EXPECT_TRUE(rules[0]->isEnabled());
    EXPECT_TRUE(QVTest::waitUntil([this] { return manager->revealed.size() == 1; }));
    EXPECT_EQ(manager->revealed[0], rules[1]);
}

TEST_F(CrashCheck, TryAgainLeavesTheRuleAlone)
{
    const auto rules = threeRules();
    QVPropertyList::writeFile(progressLogPath(), QVZRIndexingProgressLog::dictionaryForRule(*rules[2]),
                              QVPropertyList::Format::XML);
    AlertRecorder alerts(0);
    engine->detectRecentCrashWithIndexingRules(rules);
    EXPECT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(rules[2]->isEnabled());
    QVTest::spinEventLoop();
    EXPECT_TRUE(manager->revealed.isEmpty());
    EXPECT_FALSE(QFile::exists(progressLogPath()));
}

TEST_F(CrashCheck, FileMatchingNoRuleIsDeletedSilently)
{
    const auto rules = threeRules();
    const auto stranger = engineRule(1, QStringLiteral("ListScanner"), 42);
    QVPropertyList::writeFile(progressLogPath(), QVZRIndexingProgressLog::dictionaryForRule(*stranger),
                              QVPropertyList::Format::XML);
    AlertRecorder alerts(1);
    engine->detectRecentCrashWithIndexingRules(rules);
    EXPECT_TRUE(alerts.alerts.isEmpty());
    EXPECT_FALSE(QFile::exists(progressLogPath()));
}

TEST_F(CrashCheck, ConfigurationLoaderRunsItBeforeTheDaemonGetsTheRules)
{
    const auto rules = threeRules();
    configuration->save();
    QVPropertyList::writeFile(progressLogPath(), QVZRIndexingProgressLog::dictionaryForRule(*rules[0]),
                              QVPropertyList::Format::XML);
    AlertRecorder alerts(1);
    daemon->added.clear();
    const auto loaded = QVZRConfiguration::create();
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts[0].messageText.contains(QStringLiteral("First")));
    bool handedOverDisabled = false;
    for (const auto &rule : daemon->added)
        handedOverDisabled |= rule->name() == QStringLiteral("First") && !rule->isEnabled();
    EXPECT_TRUE(handedOverDisabled);
}

// The helper's side of the next test: runs in a process of its own, scans a
// rule with a scanner that never ends, says so, and waits to be killed.
TEST_F(CrashCheck, HelperScansUntilKilled)
{
    if (qEnvironmentVariableIsEmpty("ZINNOR_TEST_HELPER"))
        GTEST_SKIP() << "runs only as the helper process of KilledScanIsNamedAtTheNextCheck";
    const auto rule = engineRule(1, QStringLiteral("LatchedScanner"), 7);
    rule->setAliasName(QStringLiteral("Second"));
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    std::fputs("scanning\n", stdout);
    std::fflush(stdout);
    QVTest::spinEventLoop(60000);
}

TEST_F(CrashCheck, KilledScanIsNamedAtTheNextCheck)
{
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZINNOR_TEST_HELPER"), QStringLiteral("1"));
    helper.setProcessEnvironment(environment);
    helper.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=CrashCheck.HelperScansUntilKilled")});
    QByteArray output;
    ASSERT_TRUE(QVTest::waitForOutput(helper, output, "scanning")) << output.constData();
    ASSERT_EQ(helper.state(), QProcess::Running);
    helper.kill();
    ASSERT_TRUE(helper.waitForFinished());
    ASSERT_TRUE(QFile::exists(progressLogPath()));

    const auto rules = threeRules();
    AlertRecorder alerts(0);
    engine->detectRecentCrashWithIndexingRules(rules);
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts[0].messageText.contains(QStringLiteral("Second")));
    EXPECT_FALSE(QFile::exists(progressLogPath()));
}

namespace {

// A thread's priorities: its nice value and its I/O priority (class and
// level as the kernel reports them).
struct ThreadPriority
{
    int nice = 0;
    long io = 0;
    bool operator==(const ThreadPriority &) const = default;
};

void PrintTo(const ThreadPriority &priority, std::ostream *out)
{
    *out << "nice " << priority.nice << ", I/O class " << (priority.io >> 13) << " level " << (priority.io & 0xff);
}

ThreadPriority currentThreadPriority()
{
    const pid_t thread = pid_t(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(thread));
    EXPECT_EQ(errno, 0);
    return {nice, syscall(SYS_ioprio_get, 1 /* one thread */, thread)};
}

// What a scan that yields runs at: nice 19, best-effort I/O level 7.
const ThreadPriority Yielding{19, (2 << 13) | 7};

// While it lives, the lines that the engine logs, each with the priorities
// of the thread that logged it (the scan thread for the scan's lines).
class PriorityLog
{
public:
    PriorityLog()
    {
        QMutexLocker locker(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&record);
    }
    ~PriorityLog()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker locker(&mutex());
        current() = nullptr;
    }

    // The priority of the first line that starts with the text; none when no
    // line does.
    std::optional<ThreadPriority> priorityOfLine(const QString &start) const
    {
        QMutexLocker locker(&mutex());
        for (const auto &[line, priority] : m_lines) {
            if (line.startsWith(start))
                return priority;
        }
        return std::nullopt;
    }
    void clear()
    {
        QMutexLocker locker(&mutex());
        m_lines.clear();
    }

private:
    static QMutex &mutex()
    {
        static QMutex shared;
        return shared;
    }
    static PriorityLog *&current()
    {
        static PriorityLog *log = nullptr;
        return log;
    }
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        const ThreadPriority priority = currentThreadPriority();
        QMutexLocker locker(&mutex());
        if (current())
            current()->m_lines.append({message, priority});
    }

    QtMessageHandler m_previous = nullptr;
    QList<std::pair<QString, ThreadPriority>> m_lines;
};

class ScanPriority : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        QVZRRegisterIndexScannerClass<QVZRFileScanner>(QStringLiteral("QVZRFileScanner"));
        for (const char *file : {"a/one.txt", "a/b/two.txt", "c/three.txt", "four.txt"})
            ASSERT_TRUE(QVTest::writeFile(folder.path() + u'/' + QLatin1String(file)));
        // The scan says when it reads its cache and when it walks.
        QVZRDebugOptions::setValue(QVZRDebugOptions::LogFileIndexingProgress);
    }

    // A rule of the folder as a start loads it: not scanned in this run.
    std::shared_ptr<QVZRFolderContentsRule> folderRule()
    {
        auto rule = addRule<QVZRFolderContentsRule>();
        rule->setPath(folder.path());
        rule->setSubfolderLevels(-1);
        return rule;
    }

    bool scanRule(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
        return waitUntilIdle();
    }

    static QStringList itemPaths(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        QStringList paths;
        for (const auto &item : rule->items())
            paths.append(item->path());
        return paths;
    }

    QTemporaryDir folder;
};

} // namespace

// A launcher must not slow the user's work: its scans yield (nice 19, the
// lowest I/O level) from their start. Only a rule's first scan after a start
// that its cache may answer, what the user waits for, reads the cache at the
// launcher's own priority; it yields as soon as it has to walk after all. The
// items are the same whichever way they came.
TEST_F(ScanPriority, OnlyAFirstScanReadsItsCacheAtTheLaunchersPriorityWalksYield)
{
    const ThreadPriority launcher = currentThreadPriority();
    if (launcher.nice >= Yielding.nice)
        GTEST_SKIP() << "the tests themselves run at the lowest priority";
    // The centre's line as the scan thread starts.
    const auto scanLine = [](const std::shared_ptr<QVZRIndexingRule> &rule) {
        return QStringLiteral("indexing %1...").arg(rule->name());
    };
    const QString cacheLine = QStringLiteral("*** reading cache of");
    const QString walkLine = QStringLiteral("*** start indexing");
    PriorityLog log;

    // No cache yet: the first scan looks for it at the launcher's priority
    // and walks yielding.
    const auto first = folderRule();
    ASSERT_TRUE(scanRule(first));
    const QStringList walked = itemPaths(first);
    ASSERT_EQ(walked.size(), 7); // three folders, four files
    EXPECT_EQ(log.priorityOfLine(scanLine(first)), launcher);
    EXPECT_EQ(log.priorityOfLine(cacheLine), launcher);
    EXPECT_EQ(log.priorityOfLine(walkLine), Yielding);

    // A rescan walks, yielding from its start.
    log.clear();
    ASSERT_TRUE(scanRule(first));
    EXPECT_EQ(itemPaths(first), walked);
    EXPECT_EQ(log.priorityOfLine(scanLine(first)), Yielding);
    EXPECT_EQ(log.priorityOfLine(cacheLine), std::nullopt);
    EXPECT_EQ(log.priorityOfLine(walkLine), Yielding);

    // The next start: the cache answers at the launcher's priority, and
    // nothing is walked. A file made since is not in the cache: the items
    // are the cache's.
    ASSERT_TRUE(QVTest::writeFile(folder.path() + QStringLiteral("/five.txt")));
    log.clear();
    const auto cached = folderRule();
    ASSERT_TRUE(scanRule(cached));
    EXPECT_EQ(itemPaths(cached), walked);
    EXPECT_EQ(log.priorityOfLine(scanLine(cached)), launcher);
    EXPECT_EQ(log.priorityOfLine(cacheLine), launcher);
    EXPECT_EQ(log.priorityOfLine(walkLine), std::nullopt);

    // A rule that rescans at each start walks, yielding from its start.
    log.clear();
    const auto eachStart = folderRule();
    eachStart->setUpdateIndexPeriodically(true);
    eachStart->setPeriodicIndexUpdateInterval(0);
    ASSERT_TRUE(eachStart->updateIndexEachStartup());
    ASSERT_TRUE(scanRule(eachStart));
    EXPECT_EQ(itemPaths(eachStart).size(), walked.size() + 1);
    EXPECT_EQ(log.priorityOfLine(scanLine(eachStart)), Yielding);
    EXPECT_EQ(log.priorityOfLine(cacheLine), std::nullopt);
    EXPECT_EQ(log.priorityOfLine(walkLine), Yielding);

    // A cache cut in half is refused: the first scan walks, yielding.
    const QString cachePath
        = QVZRIndexScannerBase::indexCacheFilePath(QVZRFileScanner::cacheNameForIndexingRule(first));
    QFile cache(cachePath);
    ASSERT_TRUE(cache.resize(cache.size() / 2));
    log.clear();
    const auto truncated = folderRule();
    ASSERT_TRUE(scanRule(truncated));
    EXPECT_EQ(itemPaths(truncated), itemPaths(eachStart));
    EXPECT_EQ(log.priorityOfLine(cacheLine), launcher);
    EXPECT_EQ(log.priorityOfLine(walkLine), Yielding);

    // A scanner that keeps no cache yields from the first scan on.
    log.clear();
    const auto listed = engineRule();
    ASSERT_TRUE(scanRule(listed));
    EXPECT_EQ(log.priorityOfLine(scanLine(listed)), Yielding);
}

// After a start, the rules whose cache answers their first scan are read
// before others of their priority (which may walk a whole library), so the
// cached index is whole soon; priorities still come first, and a rule
// without a cache file on disk, or scanned since the start, keeps its place
// in the queue.
TEST_F(ScanPriority, AFirstScanItsCacheAnswersGoesAheadOfOthersOfItsPriority)
{
    // The first start: no cache yet, the queue's order.
    const auto walked = folderRule();
    const auto listedFirst = engineRule();
    {
        CompletionRecorder completions;
        engine->scheduleIndexingForRule(listedFirst, QStringLiteral("test"));
        engine->scheduleIndexingForRule(walked, QStringLiteral("test"));
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(completions.rules, (QList<std::shared_ptr<QVZRIndexingRule>>{listedFirst, walked}));
    }
    // Scanned since the start: a rescan keeps its place too.
    {
        CompletionRecorder completions;
        engine->scheduleIndexingForRule(listedFirst, QStringLiteral("test"));
        engine->scheduleIndexingForRule(walked, QStringLiteral("test"));
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(completions.rules, (QList<std::shared_ptr<QVZRIndexingRule>>{listedFirst, walked}));
    }

    // The next start: the same folder's rule reads the cache the first one
    // wrote, ahead of the rule of its priority queued before it, behind the
    // higher one queued after it.
    const auto cached = folderRule();
    const auto listed = engineRule();
    const auto higher = engineRule(2);
    CompletionRecorder completions;
    engine->scheduleIndexingForRule(listed, QStringLiteral("test"));
    engine->scheduleIndexingForRule(cached, QStringLiteral("test"));
    engine->scheduleIndexingForRule(higher, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(completions.rules, (QList<std::shared_ptr<QVZRIndexingRule>>{higher, cached, listed}));
    EXPECT_EQ(itemPaths(cached), itemPaths(walked));
}
