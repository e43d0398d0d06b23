/*
 * Checks how a scanner run through timedScanItems chooses between its cache and its source, which
 * status, start time and progress it reports, and which cache files it refuses. Most tests prepare
 * a rule, make a CacheScanner for it, run it and then read what the scanner recorded. The rule's
 * last run time steers the path and so is set before the run: none lets the cache be read, a set
 * one forces a scan. Cache files are shared state on disk, so the tests that need a file of their
 * own give their rule a distinct depth.
 */
#include "EngineTestSupport.h"
#include "QVZRCacheManager.h"

#include <QFileInfo>
#include <QThread>
#include <sys/resource.h>
#include <unistd.h>

namespace zinnor {

using IndexScanner = EngineTest;

namespace {

// Records how it was asked to scan, answers as told, and keeps a cache named
// after the rule's depth: it reads the cache when allowed and writes it after
// a scan from the source.
class CacheScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;
    QString className() const override { return QStringLiteral("CacheScanner"); }
    // Static, so that the name can be had from a rule alone, before a scanner exists. Depth 4
    // gives "Test-4"; the ".cache" ending of the file is added outside this class.
    static QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        return QStringLiteral("Test-%1").arg(rule->valueForKey(QStringLiteral("depth")).toLongLong());
    }

    // Uses neither the centre nor the two flags: a raised stop flag does not shorten this scan,
    // and the status of a stopped run is not decided here.
    bool scanItems(QVZREngineIndexingCenter *, bool cacheAllowed, std::atomic<bool> *,
                   const std::atomic<bool> *) override
    {
        usingCache = cacheAllowed;
        if (cacheAllowed) {
            cacheRead = indexCacheNamed(cacheName());
            // A cache that was read ends the scan without adding items, so tests of that path look
            // at cacheRead. A null one falls through to the scan below, which writes the cache
            // anew.
            if (!cacheRead.isNull())
                return answer;
        }
        for (int n = 0; n < found; ++n)
            addItem(QVZRItem::create<TestItem>(indexingRule(), QStringLiteral("n%1").arg(n), QStringLiteral("N")));
        // The cache holds just the count, as a list of one: a scan that found 2 is read back as
        // the list {2}.
        writeIndexCache(QVariantList{found}, cacheName());
        return answer;
    }

    bool answer = true;
    int found = 0;
    bool usingCache = false;
    QVariant cacheRead;
};


} // namespace

// Of the three cases only the rule with no run time and no rescan at startup gets the cache;
// either condition alone is enough to refuse it.
TEST_F(IndexScanner, UsesTheCacheOnlyForARuleNotScannedSinceLaunchWithoutStartupRescans)
{
    struct Case
    {
        double lastRun;
        bool eachStartup;
        bool usingCache;
    };
    for (const Case &test : {Case{0, false, true}, Case{0, true, false}, Case{1000, false, false}}) {
        SCOPED_TRACE(testing::Message() << test.lastRun << " " << test.eachStartup);
        const auto rule = engineRule();
        // 0 in the table means no run since launch and becomes an empty optional, which differs
        // from a timestamp of zero.
        rule->setLastIndexingRunTimestamp(test.lastRun == 0 ? std::nullopt
                                                            : std::optional<QVTimestamp>(QVTimestamp(test.lastRun)));
        rule->setUpdateIndexPeriodically(test.eachStartup);
        // Periodic updating with an interval of 0 is what makes a rule rescan at each startup, so
        // both settings change together.
        rule->setPeriodicIndexUpdateInterval(test.eachStartup ? 0 : 1440);
        const auto scanner = QVZRIndexScannerBase::make<CacheScanner>(rule);
        std::atomic<bool> details = false;
        std::atomic<bool> stop = false;
        scanner->timedScanItems(nullptr, &details, &stop);
        EXPECT_EQ(scanner->usingCache, test.usingCache);
    }
}

// The items found so far are divided by the rule's earlier count: 40 of 100 give 0.4, while 390 of
// 100 stop at 0.95. A rule without items counts as 400: 100 give 0.25, and 1000 stop at the lower
// limit of 0.75.
TEST_F(IndexScanner, ProgressEstimatesAgainstTheRulesItemsOrFourHundred)
{
    struct Case
    {
        int before;
        int found;
        double progress;
    };
    for (const Case &test : {Case{100, 40, 0.4}, Case{100, 390, 0.95}, Case{0, 100, 0.25}, Case{0, 1000, 0.75}}) {
        SCOPED_TRACE(testing::Message() << test.found << "/" << test.before);
        const auto rule = engineRule();
        QVZRItemList old;
        for (int n = 0; n < test.before; ++n)
            old.append(makeItem(rule, QStringLiteral("Old %1").arg(n)));
        scan(rule, old);
        const auto scanner = QVZRIndexScannerBase::make<CacheScanner>(rule);
        // Items are added without running a scan, so progress is read as it would stand in the
        // middle of one.
        for (int n = 0; n < test.found; ++n)
            scanner->addItem(makeItem(rule, QStringLiteral("New %1").arg(n)));
        EXPECT_DOUBLE_EQ(scanner->progress(), test.progress);
    }
}

// The stop flag outranks the answer: a stopped run is Interrupted whether scanItems returned true
// or false. Only without a stop does the answer choose between Completed and Failed.
TEST_F(IndexScanner, StatusFollowsTheAnswerAndTheStopFlag)
{
    struct Case
    {
        bool answer;
        bool stopped;
        QVZRIndexScannerBase::Status status;
    };
    for (const Case &test :
         {Case{true, false, QVZRIndexScannerBase::Completed}, Case{false, false, QVZRIndexScannerBase::Failed},
          Case{true, true, QVZRIndexScannerBase::Interrupted}, Case{false, true, QVZRIndexScannerBase::Interrupted}}) {
        const auto rule = engineRule();
        rule->setLastIndexingRunTimestamp(QVTimestamp(1)); // no cache
        const auto scanner = QVZRIndexScannerBase::make<CacheScanner>(rule);
        scanner->answer = test.answer;
        std::atomic<bool> details = false;
        std::atomic<bool> stop = test.stopped;
        const QVTimestamp before = QVZRIndexScannerBase::currentTimestamp();
        scanner->timedScanItems(nullptr, &details, &stop);
        EXPECT_EQ(scanner->status(), test.status);
        // Equality is allowed, since the clock may not have moved between the two readings; for
        // the same reason a duration of 0 passes.
        EXPECT_GE(scanner->indexingStartTimestamp(), before);
        EXPECT_GE(scanner->indexingDuration(), 0);
    }
}

TEST_F(IndexScanner, CacheReadGivesTheScanTheCachesStartTime)
{
    const auto rule = engineRule(1, QStringLiteral("CacheScanner"), 11);
    // With a run time set the writer must scan, so a Test-11 cache left on disk cannot be read in
    // its place.
    rule->setLastIndexingRunTimestamp(QVTimestamp(5));
    const auto writer = QVZRIndexScannerBase::make<CacheScanner>(rule);
    writer->found = 2;
    std::atomic<bool> details = false;
    std::atomic<bool> stop = false;
    writer->timedScanItems(nullptr, &details, &stop);
    const QVTimestamp written = writer->indexingStartTimestamp();
    EXPECT_TRUE(QFile::exists(QVZRCacheManager::indexCacheFolderPath() + QStringLiteral("/Test-11.cache")));

    // Sets the reader's own start apart from the writer's. Without the pause the two times could
    // coincide, and the comparison below would not show that the time came from the cache.
    QThread::msleep(20);
    // Clearing the run time makes the rule look unscanned since launch, which allows the cache
    // again.
    rule->setLastIndexingRunTimestamp(std::nullopt);
    const auto reader = QVZRIndexScannerBase::make<CacheScanner>(rule);
    reader->timedScanItems(nullptr, &details, &stop);
    EXPECT_EQ(reader->cacheRead, QVariant(QVariantList{2}));
    EXPECT_EQ(reader->indexingStartTimestamp(), written);
    EXPECT_EQ(reader->status(), QVZRIndexScannerBase::Completed);

    // Taken by the rule, the cache's time becomes the rule's run time.
    rule->takeItemsFromScanner(reader.get());
    EXPECT_EQ(rule->lastIndexingRunTimestamp(), written);
}

TEST_F(IndexScanner, CacheFilesOfAnotherShapeReadAsNone)
{
    const auto rule = engineRule();
    const auto scanner = QVZRIndexScannerBase::make<CacheScanner>(rule);
    const QString path = QVZRIndexScannerBase::indexCacheFilePath(QStringLiteral("Odd"));
    const double before = 77;
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The cases fail at successive stages: bytes that do not parse, a list where a map is
    // expected, a map without a timestamp, and a timestamp that is not a number.
    const QList<Case> cases{
        {"garbage", QByteArray("bplist00 this is not a property list at all")},
        {"an array", QVPropertyList::toData(QVariantList{1, 2}, QVPropertyList::Format::Binary)},
        {"no timestamp", QVPropertyList::toData(QVariantMap{{"properties", 1}}, QVPropertyList::Format::Binary)},
        {"a text timestamp",
         QVPropertyList::toData(QVariantMap{{"timestamp", "soon"}, {"properties", 1}}, QVPropertyList::Format::Binary)},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(QVTest::writeFile(path, test.bytes));
        std::atomic<bool> stop = true;
        scanner->timedScanItems(nullptr, nullptr, &stop); // sets the start time
        const QVTimestamp start = scanner->indexingStartTimestamp();
        EXPECT_TRUE(scanner->indexCacheNamed(QStringLiteral("Odd")).isNull());
        // A refused file must leave the start time alone; only a cache that is accepted replaces
        // it.
        EXPECT_EQ(scanner->indexingStartTimestamp(), start);
        EXPECT_NE(start, QVTimestamp(before));
        QFile::remove(path);
    }
}

TEST_F(IndexScanner, CacheFileThatIsAFifoIsNeitherOpenedNorWaitedFor)
{
    const auto rule = engineRule(1, QStringLiteral("CacheScanner"), 12);
    // The name must match what depth 12 gives, or the scanner would never come across the FIFO.
    const QString path = QVZRIndexScannerBase::indexCacheFilePath(QStringLiteral("Test-12"));
    ASSERT_TRUE(QVTest::makeFifo(path));
    const auto scanner = QVZRIndexScannerBase::make<CacheScanner>(rule);
    scanner->found = 2;
    std::atomic<bool> stop = false;
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the scan.
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(path, [&] { scanner->timedScanItems(nullptr, nullptr, &stop); }));
    // Shows that the read was really tried: the cache was allowed, came back null, and the two
    // items then came from the scan.
    EXPECT_TRUE(scanner->usingCache);
    EXPECT_TRUE(scanner->cacheRead.isNull());
    EXPECT_EQ(scanner->items().size(), 2);
    EXPECT_EQ(scanner->status(), QVZRIndexScannerBase::Completed);
    // The scan's own cache took the FIFO's place.
    EXPECT_TRUE(QFileInfo(path).isFile());
    QFile::remove(path);
}

// Read blindly, a cache file linked to /dev/zero is read until memory runs
// out. The read runs in a child process whose address space may grow by a
// bounded amount; a read that ran out of it leaves the crash guard naming the
// file.
TEST_F(IndexScanner, CacheFileLinkedToAnEndlessDeviceIsNotRead)
{
    const auto rule = engineRule(1, QStringLiteral("CacheScanner"), 13);
    const QString path = QVZRIndexScannerBase::indexCacheFilePath(QStringLiteral("Test-13"));
    // QFile::link does not replace an existing file, so a leftover has to go first.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
    const auto scanner = QVZRIndexScannerBase::make<CacheScanner>(rule);
    const QString guard = QVCacheManager::cacheFolderPath() + QStringLiteral("/.lastCacheReadingAttempt");
    // The statement runs in a child process, so the limit of 512 MiB of growth does not touch the
    // other tests. The child exits with 0 only if the read gave null and left no guard file; _Exit
    // skips the exit handlers inherited from the parent.
    EXPECT_EXIT(
        {
            QVTest::limitAddressSpaceGrowth(quint64(512) << 20);
            const bool none = scanner->indexCacheNamed(QStringLiteral("Test-13")).isNull();
            std::_Exit(none && !QFileInfo::exists(guard) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    QFile::remove(path);
}

// The depth is 2 when the scanner is made and 9 when it runs, and two items come out. Rules can
// thus change while a scan is under way without affecting it.
TEST_F(IndexScanner, ScannerWorksOnTheOptionsItCopiedWhenMade)
{
    const auto rule = engineRule(1, QStringLiteral("ListScanner"), 2);
    const auto scanner = QVZRIndexScannerBase::make<ListScanner>(rule);
    rule->depth = 9;
    std::atomic<bool> stop = false;
    scanner->timedScanItems(nullptr, nullptr, &stop);
    EXPECT_EQ(scanner->items().size(), 2);
    EXPECT_EQ(scanner->ruleName(), QStringLiteral("Test Rule"));
}

TEST_F(IndexScanner, ClassSideIsAskedByClassName)
{
    QVZRRegisterIndexScannerClass<CacheScanner>(QStringLiteral("CacheScanner"));
    const auto rule = engineRule(1, QStringLiteral("CacheScanner"), 4);
    EXPECT_EQ(QVZRIndexScanner::scannerClassNamed(QStringLiteral("CacheScanner"))->cacheFilenameForIndexingRule(rule),
              QStringLiteral("Test-4.cache"));
    EXPECT_FALSE(QVZRIndexScanner::scannerClassNamed(QStringLiteral("CacheScanner"))->scansSQLiteDatabase());
    // The base class and an unknown name behave alike: both lookups give a class that can be
    // asked, and its cache file name is null.
    QVZRRegisterIndexScannerClass<QVZRIndexScannerBase>(QStringLiteral("QVZRIndexScanner"));
    for (const QString &name : {QStringLiteral("QVZRIndexScanner"), QStringLiteral("Unknown")})
        EXPECT_TRUE(QVZRIndexScanner::scannerClassNamed(name)->cacheFilenameForIndexingRule(rule).isNull());
    const auto made = QVZRIndexScannerFactory::create(QStringLiteral("CacheScanner"), rule);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->className(), QStringLiteral("CacheScanner"));
    EXPECT_EQ(made->cacheName(), QStringLiteral("Test-4"));
}

// A scanner class that does not override scanItems ends as Failed, not as an empty success, so its
// result cannot pass for a rule that has no items.
TEST_F(IndexScanner, BaseScanFailsWithNothing)
{
    const auto rule = engineRule(1, QStringLiteral("QVZRIndexScanner"));
    QVZRIndexScannerBase scanner(rule);
    std::atomic<bool> stop = false;
    scanner.timedScanItems(nullptr, nullptr, &stop);
    EXPECT_EQ(scanner.status(), QVZRIndexScannerBase::Failed);
    EXPECT_TRUE(scanner.items().isEmpty());
    EXPECT_TRUE(scanner.cacheName().isNull());
}

} // namespace zinnor
