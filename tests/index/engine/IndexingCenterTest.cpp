#include "EngineTestSupport.h"
#include "QVCrashRecord.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexingCache.h"
#include "QVZRIndexingProgressLog.h"
#include "QVZRIndexingProgressWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zinnor {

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
    EXPECT_GT(one->lastIndexingRunTimestamp().value_or(QVTimestamp()), QVTimestamp());
}

// The daemon, the caches and the windows are made before the engine installs
// its centre and keep their observation while a centre is replaced: a
// replacing centre's progress and completions reach them, each once, and
// the cache made before it still empties when it falls idle.
TEST_F(IndexingCenter, ObserversMadeBeforeACentreHearItsReplacementOnce)
{
    CompletionRecorder completions;
    ProgressRecorder progress;
    QVZRIndexingCache &cache = QVZRIndexingCache::defaultCache();
    const auto first = engineRule();
    engine->scheduleIndexingForRule(first, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(completions.rules, QList<std::shared_ptr<QVZRIndexingRule>>{first});

    QVZRIndexingCenter::setDefaultCenter(nullptr);
    engine.reset();
    engine = std::make_shared<QVZREngineIndexingCenter>();
    QVZRIndexingCenter::setDefaultCenter(engine);
    cache.setObject(QStringLiteral("parsed"), QStringLiteral("file"));
    const int progressBefore = progress.count;
    const auto second = engineRule();
    engine->scheduleIndexingForRule(second, QStringLiteral("test"));
    EXPECT_EQ(progress.count, progressBefore + 1);
    EXPECT_EQ(cache.objectForKey(QStringLiteral("file")), QVariant(QStringLiteral("parsed")));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(completions.rules, (QList<std::shared_ptr<QVZRIndexingRule>>{first, second}));
    EXPECT_TRUE(cache.objectForKey(QStringLiteral("file")).isNull());
}

TEST_F(IndexingCenter, QueuingAQueuedRulePostsNothing)
{
    const auto rule = engineRule();
    ProgressRecorder progress;
    engine->scheduleIndexingForRule(rule, QStringLiteral("first"));
    EXPECT_EQ(progress.count, 1);
    engine->scheduleIndexingForRule(rule, QStringLiteral("second"));
    EXPECT_EQ(progress.count, 1);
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
    ProgressRecorder progress;
    CompletionRecorder completions;
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    engine->scheduleIndexingForRule(queued, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    const int progressBefore = progress.count;

    engine->stopIndexing();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(itemNames(rule), QStringList{"Old"});
    EXPECT_EQ(rule->lastIndexingRunTimestamp(), QVTimestamp(1234));
    EXPECT_TRUE(queued->items().isEmpty());
    EXPECT_EQ(engine->progressTitle(), QStringLiteral("Indexing stopped"));
    EXPECT_EQ(engine->progressValue(), 0.0);
    EXPECT_EQ(progress.count, progressBefore + 1);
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
        const std::optional<QVTimestamp> firstRun = rule->lastIndexingRunTimestamp();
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

    ProgressRecorder progress;
    engine->stopIndexing();
    QVTest::spinEventLoop(50);
    EXPECT_EQ(progress.count, 0);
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
    EXPECT_GT(later->lastIndexingRunTimestamp().value_or(QVTimestamp()), QVTimestamp());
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
    EXPECT_EQ(rule->lastIndexingRunTimestamp(), QVTimestamp(99));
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
        EXPECT_EQ(rule->lastIndexingRunTimestamp(), std::nullopt);
        EXPECT_TRUE(completions.rules.isEmpty());
    }
}

// A rule whose scanner this build does not have yet is no fault to warn
// about at every start: one debug line a run, off unless asked for. A
// scanner that nobody knows of still warns.
TEST_F(IndexingCenter, ScannerNotInThisBuildIsOneDebugLineAndAnUnknownOneWarns)
{
    const auto awaited = engineRule(1, QStringLiteral("QVZRShortcutsScanner"));
    const auto unknown = engineRule(1, QStringLiteral("NoSuchScanner"));
    const QString awaitedLine = QStringLiteral("No scanner class QVZRShortcutsScanner");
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
    // The guard is put in place whole: no part-written copy stays beside it.
    const QFileInfo guard(progressLogPath());
    EXPECT_EQ(guard.dir().entryList({guard.fileName() + u'*'}, QDir::Files | QDir::Hidden), QStringList());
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
    void SetUp() override
    {
        EngineTest::SetUp();
        // A helper process is a run of its own: it leaves the parent's files.
        if (qEnvironmentVariableIsEmpty("ZINNOR_TEST_HELPER"))
            forgetEarlierRuns();
    }
    void TearDown() override
    {
        forgetEarlierRuns();
        EngineTest::TearDown();
    }
    static void forgetEarlierRuns()
    {
        QFile::remove(QVZRIndexingProgressLog::crashLogPath());
        QFile::remove(QVCrashRecord::defaultPath());
        QVCrashRecord::relaunchForTesting();
    }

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

    enum class End {
        CrashDuringScan, // a crash of the program's own during the rule's scan
        KillDuringScan,  // killed from outside (or the power went) during it
        CrashElsewhere,  // a crash while no rule was scanned
        Normal,
    };
    // What a run that ended so leaves for the next launch.
    static void endRun(End end, const std::shared_ptr<QVZRIndexingRule> &rule = nullptr)
    {
        if (end == End::CrashDuringScan || end == End::KillDuringScan)
            QVPropertyList::writeFile(progressLogPath(), QVZRIndexingProgressLog::dictionaryForRule(*rule),
                                      QVPropertyList::Format::XML);
        if (end == End::CrashDuringScan || end == End::CrashElsewhere)
            QVTest::writeFile(QVCrashRecord::defaultPath(), "11\n");
        QVCrashRecord::relaunchForTesting();
    }
    // Two runs in a row that crashed during the rule's scan, the first one
    // checked already.
    void crashTwiceDuringScanOf(const QList<std::shared_ptr<QVZRIndexingRule>> &rules,
                                const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        endRun(End::CrashDuringScan, rule);
        engine->detectRecentCrashWithIndexingRules(rules);
        endRun(End::CrashDuringScan, rule);
    }
};

TEST_F(CrashCheck, AsksOnlyWhenCrashesOfItsOwnDuringOneRuleEndedTwoRunsInARow)
{
    struct Run
    {
        End end;
        int rule = -1;
    };
    const struct
    {
        const char *name;
        QList<Run> runs;
        QList<int> asked; // the rules asked about, in order
    } cases[] = {
        {"one crash", {{End::CrashDuringScan, 1}}, {}},
        {"two crashes in a row", {{End::CrashDuringScan, 1}, {End::CrashDuringScan, 1}}, {1}},
        {"four crashes in a row", QList<Run>(4, {End::CrashDuringScan, 2}), {2, 2}},
        {"crashes during two rules", {{End::CrashDuringScan, 1}, {End::CrashDuringScan, 2}}, {}},
        {"a normal end between", {{End::CrashDuringScan, 1}, {End::Normal}, {End::CrashDuringScan, 1}}, {}},
        {"a crash elsewhere between",
         {{End::CrashDuringScan, 1}, {End::CrashElsewhere}, {End::CrashDuringScan, 1}},
         {}},
        {"killed twice", {{End::KillDuringScan, 1}, {End::KillDuringScan, 1}}, {}},
        {"a crash, then killed", {{End::CrashDuringScan, 1}, {End::KillDuringScan, 1}}, {}},
        {"killed, then a crash", {{End::KillDuringScan, 1}, {End::CrashDuringScan, 1}}, {}},
    };
    const auto rules = threeRules();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        forgetEarlierRuns();
        NonBlockingAlertRecorder alerts;
        AlertRecorder modalAlerts(1);
        for (const Run &run : c.runs) {
            endRun(run.end, run.rule >= 0 ? rules[run.rule] : nullptr);
            engine->detectRecentCrashWithIndexingRules(rules);
            EXPECT_FALSE(QFile::exists(progressLogPath()));
            while (alerts.unanswered() > 0)
                alerts.answer(0); // "Try Again"
        }
        QList<int> asked;
        for (const QVAlertRequest &alert : std::as_const(alerts.alerts)) {
            for (int n = 0; n < rules.size(); ++n) {
                if (alert.messageText.contains(rules[n]->name()))
                    asked.append(n);
            }
            EXPECT_EQ(alert.buttonTitles, (QStringList{"Try Again", "Disable Rule"}));
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(modalAlerts.alerts.isEmpty()) << "the question never blocks";
        for (const auto &rule : rules)
            EXPECT_TRUE(rule->isEnabled());
    }
}

// While the question waits, the other rules are scanned; the rule's own
// scans wait for the answer.
TEST_F(CrashCheck, QuestionBlocksNothingAndHoldsBackOnlyTheRulesScans)
{
    const struct
    {
        const char *name;
        int answer;
        bool disabled;
    } cases[] = {
        {"Try Again", 0, false},
        {"Disable Rule", 1, true},
        {"closed without an answer", QVAlertNotShown, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        forgetEarlierRuns();
        manager->revealed.clear();
        const auto rules = threeRules();
        NonBlockingAlertRecorder alerts;
        crashTwiceDuringScanOf(rules, rules[1]);
        engine->detectRecentCrashWithIndexingRules(rules);
        ASSERT_EQ(alerts.unanswered(), 1);
        EXPECT_TRUE(alerts.alerts[0].messageText.contains(QStringLiteral("Second")));

        for (const auto &rule : rules)
            engine->scheduleIndexingForRule(rule, QStringLiteral("initial indexing"));
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(rules[0]->items().size(), 6);
        EXPECT_EQ(rules[2]->items().size(), 8);
        EXPECT_TRUE(rules[1]->items().isEmpty()) << "held back until the answer";

        alerts.answer(c.answer);
        ASSERT_TRUE(waitUntilIdle());
        QVTest::spinEventLoop();
        EXPECT_EQ(rules[1]->isEnabled(), !c.disabled);
        EXPECT_EQ(rules[1]->items().size(), c.disabled ? 0 : 7);
        EXPECT_EQ(manager->revealed, c.disabled ? QList<std::shared_ptr<QVZRIndexingRule>>{rules[1]}
                                                : QList<std::shared_ptr<QVZRIndexingRule>>{});
        EXPECT_EQ(engine->deferredRule(), nullptr);
    }
}

TEST_F(CrashCheck, FileMatchingNoRuleIsDeletedSilently)
{
    const auto rules = threeRules();
    const auto stranger = engineRule(1, QStringLiteral("ListScanner"), 42);
    NonBlockingAlertRecorder alerts;
    crashTwiceDuringScanOf(rules, stranger);
    engine->detectRecentCrashWithIndexingRules(rules);
    EXPECT_TRUE(alerts.alerts.isEmpty());
    EXPECT_FALSE(QFile::exists(progressLogPath()));
}

// The loader hands the rules to the daemon without waiting for the answer:
// the index is read while the question is open.
TEST_F(CrashCheck, ConfigurationLoaderAsksWithoutHoldingUpTheDaemon)
{
    const auto rules = threeRules();
    configuration->save();
    NonBlockingAlertRecorder alerts;
    AlertRecorder modalAlerts(1);
    crashTwiceDuringScanOf(rules, rules[0]);
    daemon->added.clear();
    const auto loaded = QVZRConfiguration::create();
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts[0].messageText.contains(QStringLiteral("First")));
    EXPECT_TRUE(modalAlerts.alerts.isEmpty());
    std::shared_ptr<QVZRIndexingRule> first;
    for (const auto &rule : daemon->added) {
        if (rule->name() == QStringLiteral("First"))
            first = rule;
    }
    ASSERT_NE(first, nullptr) << "handed over before the answer";
    EXPECT_TRUE(first->isEnabled());
    alerts.answer(1); // "Disable Rule"
    EXPECT_FALSE(first->isEnabled());
}

// The helper's side of the next test: runs in a process of its own, scans a
// rule with a scanner that never ends, says so, and then aborts or waits to
// be ended from outside, as the test tells it.
TEST_F(CrashCheck, HelperScansUntilItEnds)
{
    if (qEnvironmentVariableIsEmpty("ZINNOR_TEST_HELPER"))
        GTEST_SKIP() << "runs only as the helper process of OnlyScansEndedByCrashesOfItsOwnAreNamed";
    QVCrashRecord::install();
    const auto rule = engineRule(1, QStringLiteral("LatchedScanner"), 7);
    rule->setAliasName(QStringLiteral("Second"));
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    std::fputs("scanning\n", stdout);
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("ZINNOR_TEST_ABORT"))
        std::abort();
    // Until the test ends it (or its end closes the input).
    std::getchar();
}

// kill -9, or a fault signal sent from outside, during the scan of the same
// rule in two runs in a row names nothing; two crashes of its own do.
TEST_F(CrashCheck, OnlyScansEndedByCrashesOfItsOwnAreNamed)
{
    const struct
    {
        const char *name;
        int signalFromOutside; // 0: the helper aborts by itself
        bool asked;
    } cases[] = {
        {"kill -9", SIGKILL, false},
        {"SIGSEGV from outside", SIGSEGV, false},
        {"abort()", 0, true},
    };
    const auto rules = threeRules();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        forgetEarlierRuns();
        NonBlockingAlertRecorder alerts;
        for (int run = 0; run < 2; ++run) {
            QProcess helper;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ZINNOR_TEST_HELPER"), QStringLiteral("1"));
            if (c.signalFromOutside == 0)
                environment.insert(QStringLiteral("ZINNOR_TEST_ABORT"), QStringLiteral("1"));
            helper.setProcessEnvironment(environment);
            helper.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=CrashCheck.HelperScansUntilItEnds")});
            QByteArray output;
            ASSERT_TRUE(QVTest::waitForOutput(helper, output, "scanning")) << output.constData();
            if (c.signalFromOutside)
                ::kill(pid_t(helper.processId()), c.signalFromOutside);
            ASSERT_TRUE(helper.waitForFinished(60'000));
            ASSERT_TRUE(QFile::exists(progressLogPath()));
            QVCrashRecord::relaunchForTesting();
            engine->detectRecentCrashWithIndexingRules(rules);
            EXPECT_FALSE(QFile::exists(progressLogPath()));
        }
        ASSERT_EQ(alerts.alerts.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_TRUE(alerts.alerts[0].messageText.contains(QStringLiteral("Second")));
        }
    }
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

} // namespace zinnor
