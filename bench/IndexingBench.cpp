// What a scan costs the launcher: a fake scanner of 100k path-like items run
// through the indexing centre as the application runs it. Prints
//  - the longest stall of the main event loop while a scan runs and its
//    result is merged (the largest gap between ticks of a 1 ms timer), for a
//    first scan and for a rescan;
//  - the merge on the main thread per 10k items, for a first scan into an
//    empty rule and for a rescan of equal items;
//  - a first scan answered from a 100k-entry index cache against one from
//    the source, and the cache file's bytes per item.
// Run by hand: build/bin/zinnor_indexing_bench
#include "MainLoopWatch.h"
#include "QVZRCacheManager.h"
#include "QVZRConfiguration.h"
#include "QVZRDebugOptions.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRIndexScannerBase.h"
#include "QVZRIndexingRule.h"
#include "SearchCandidates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace zinnor {

namespace {

constexpr int ItemCount = 100000;

// A file as a path item holds it: its path as resource locator, its name
// the path's last component.
class BenchPathItem : public QVZRItem
{
public:
    QString className() const override { return QStringLiteral("BenchPathItem"); }
    QString itemIdentifierPrefix() const override { return QStringLiteral("QVZRPathItem"); }
    QString originalName() const override
    {
        const QString path = resourceLocator();
        return path.sliced(path.lastIndexOf(u'/') + 1);
    }
};

class BenchRule : public QVZRIndexingRule
{
public:
    QString className() const override { return QStringLiteral("BenchRule"); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Documents"); }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QStringLiteral("BenchScanner"); }
};

const QStringList &paths()
{
    static const QStringList list = [] {
        static const char *const folders[] = {"/home/user/Documents/", "/home/user/Projects/zinnor/src/",
                                              "/home/user/Pictures/2023/", "/usr/share/applications/"};
        QStringList made;
        const std::vector<QByteArray> names = generateNames(ItemCount);
        for (size_t n = 0; n < names.size(); ++n)
            made.append(QLatin1String(folders[n % std::size(folders)]) + QString::fromUtf8(names[n]));
        return made;
    }();
    return list;
}

// Builds the items from the paths, or from its cache when allowed, and
// writes the cache after a scan from the source.
class BenchScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;
    QString className() const override { return QStringLiteral("BenchScanner"); }
    static QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &)
    {
        return QStringLiteral("Bench");
    }

    bool scanItems(QVZREngineIndexingCenter *, bool usingCache, std::atomic<bool> *,
                   const std::atomic<bool> *stop) override
    {
        QStringList source;
        if (usingCache)
            source = indexCacheNamed(cacheName()).toStringList();
        const bool fromCache = !source.isEmpty();
        if (!fromCache)
            source = paths();
        for (const QString &path : std::as_const(source)) {
            if (stop->load())
                return false;
            addItem(QVZRItem::create<BenchPathItem>(indexingRule(), path));
        }
        if (!fromCache)
            writeIndexCache(source, cacheName());
        return true;
    }
};

// Runs one scan of the rule through the centre; the longest gap between
// ticks of a 1 ms timer while it ran, in milliseconds.
double longestStallDuringScan(QVZREngineIndexingCenter &center, const std::shared_ptr<BenchRule> &rule)
{
    MainLoopWatch watch;
    watch.start();
    center.scheduleIndexingForRule(rule, QStringLiteral("bench"));
    while (center.isIndexingAnyRule())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The merge is the last thing a scan does: the tick after it tells how
    // long it held the loop.
    watch.waitForTheNextTick();
    const double longest = watch.stopMilliseconds();
    std::printf("  (scan and merge of %lld items took %.1f ms)\n", static_cast<long long>(rule->items().size()),
                watch.elapsedMilliseconds());
    return longest;
}

// Milliseconds the rule takes to merge the scanner's result.
double mergeMilliseconds(const std::shared_ptr<BenchRule> &rule, const QVZRIndexScannerBase &scanner)
{
    QElapsedTimer timer;
    timer.start();
    rule->takeItemsFromScanner(&scanner);
    return double(timer.nsecsElapsed()) / 1e6;
}

std::shared_ptr<BenchScanner> finishedScan(const std::shared_ptr<BenchRule> &rule, double *milliseconds = nullptr)
{
    auto scanner = QVZRIndexScannerBase::make<BenchScanner>(rule);
    std::atomic<bool> details = false;
    std::atomic<bool> stop = false;
    QElapsedTimer timer;
    timer.start();
    scanner->timedScanItems(nullptr, &details, &stop);
    if (milliseconds)
        *milliseconds = double(timer.nsecsElapsed()) / 1e6;
    return scanner;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const auto configuration = QVZRConfiguration::create();
    QVZRItemStore::setSharedStore(configuration);
    QVZRRegisterIndexScannerClass<BenchScanner>(QStringLiteral("BenchScanner"));
    auto center = std::make_shared<QVZREngineIndexingCenter>();
    QVZRIndexingCenter::setDefaultCenter(center);
    paths();

    const auto makeRule = [&configuration] {
        auto rule = QVZRModelObject::create<BenchRule>(configuration);
        rule->setEnabled(true);
        return rule;
    };

    // The main loop while scans run and merge.
    const auto live = makeRule();
    live->setLastIndexingRunTimestamp(QVTimestamp(1)); // from the source
    if (qEnvironmentVariableIsSet("ZINNOR_BENCH_LOG"))
        QVZRDebugOptions::setValue(QVZRDebugOptions::Enabled);
    const double firstStall = longestStallDuringScan(*center, live);
    const double rescanStall = longestStallDuringScan(*center, live);
    std::printf("longest main-loop stall during a scan of %d items: first scan %.1f ms, rescan %.1f ms\n", ItemCount,
                firstStall, rescanStall);

    // The merge alone.
    const auto rule = makeRule();
    rule->setLastIndexingRunTimestamp(QVTimestamp(1));
    const auto first = finishedScan(rule);
    const double firstMerge = mergeMilliseconds(rule, *first);
    const auto again = finishedScan(rule);
    const double rescanMerge = mergeMilliseconds(rule, *again);
    std::printf("merge per 10k items: first scan %.2f ms, rescan of equal items %.2f ms\n",
                firstMerge / (ItemCount / 10000.0), rescanMerge / (ItemCount / 10000.0));

    // The first scan after launch: from the cache the last scan wrote, and
    // from the source.
    double fromSource = 0;
    double fromCache = 0;
    const auto sourceRule = makeRule();
    sourceRule->setLastIndexingRunTimestamp(QVTimestamp(1));
    finishedScan(sourceRule, &fromSource);
    const auto cacheRule = makeRule();
    finishedScan(cacheRule, &fromCache);
    const qint64 cacheBytes = QFileInfo(QVZRIndexScannerBase::indexCacheFilePath(QStringLiteral("Bench"))).size();
    std::printf("first scan of %d items: from the cache %.1f ms, from the source %.1f ms\n", ItemCount, fromCache,
                fromSource);
    std::printf("cache file: %lld bytes, %.1f bytes per item\n", static_cast<long long>(cacheBytes),
                double(cacheBytes) / ItemCount);

    QVZRIndexingCenter::setDefaultCenter(nullptr);
    center->applicationWillTerminate();
    // The shared store would keep the configuration, and with it every
    // rule's items, until the statics go; releasing it reads the model's
    // class tables, which may be gone by then. It goes here, while they and
    // the application are still there.
    QVZRItemStore::setSharedStore(nullptr);
    return 0;
}
