// What the file scanner costs against the file system's own walk: a
// generated tree of 100k files (100 files a folder, two folder levels) is
// listed by `find DIR -type f` (run directly, its output to /dev/null) and by
// a folder rule's scan, both with
// a warm cache; the ratio is printed (the target is at most 1.5× find's
// time), with the share of the walk alone and of the walk making items.
// Then the scan's memory at 10k and 100k files, each in a fresh process: the
// peak resident size the scan added, beside the bytes its items keep
// afterwards — what is not the items' own should stay flat as the tree grows.
// Run by hand: build/bin/zinnor_scan_bench; `--tree DIR COUNT` only makes a
// tree, `--scan DIR ROUNDS` only scans one, for a profiler.
#include "ProcessMemory.h"
#include "BenchFolderRule.h"
#include "ProcessorTime.h"
#include "QVFileEnumerator.h"
#include "QVZRConfiguration.h"
#include "QVZRFileScanner.h"
#include "QVZRIndexingRule.h"
#include "QVZRPathItem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace zinnor {

namespace {

constexpr int FilesPerFolder = 100;
constexpr int Rounds = 5;

// A tree of `files` files: 100 a folder, the folders grouped 100 a parent.
void makeTree(const QString &root, int files)
{
    for (int n = 0; n < files; ++n) {
        const int folder = n / FilesPerFolder;
        const QString dir = QStringLiteral("%1/g%2/f%3").arg(root).arg(folder / 100).arg(folder);
        if (n % FilesPerFolder == 0)
            QDir().mkpath(dir);
        QFile file(QStringLiteral("%1/document-%2.txt").arg(dir).arg(n));
        file.open(QIODevice::WriteOnly);
    }
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The wall time and the processor time of find alone: started without a
// shell, writing the names it lists to /dev/null.
std::pair<double, double> findSeconds(const QString &root)
{
    const double processor = processorSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    return {double(timer.nsecsElapsed()) / 1e9, processorSeconds(RUSAGE_CHILDREN) - processor};
}

struct ScanRun
{
    double seconds = 0;
    double cpuSeconds = 0;
    qsizetype items = 0;
    std::shared_ptr<QVZRFileScanner> scanner;
};

ScanRun scan(const std::shared_ptr<BenchFolderRule> &rule)
{
    ScanRun run;
    run.scanner = QVZRIndexScannerBase::make<QVZRFileScanner>(rule);
    const double processor = processorSeconds(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    run.scanner->scanItems(nullptr, false, nullptr, nullptr);
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.cpuSeconds = processorSeconds(RUSAGE_SELF) - processor;
    run.items = run.scanner->items().size();
    return run;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    benchUseHome(home.path());
    QApplication app(argc, argv);
    const auto configuration = QVZRConfiguration::create();
    QVZRItemStore::setSharedStore(configuration);
    // The shared store lets go of the configuration before the statics it
    // uses are gone.
    struct ReleaseStore
    {
        ~ReleaseStore() { QVZRItemStore::setSharedStore(nullptr); }
    } releaseStore;
    const auto ruleFor = [&configuration](const QString &folder) {
        auto rule = QVZRModelObject::create<BenchFolderRule>(configuration);
        rule->folder = folder;
        return rule;
    };

    if (argc == 4 && qstrcmp(argv[1], "--tree") == 0) {
        makeTree(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        return 0;
    }
    if (argc == 4 && qstrcmp(argv[1], "--scan") == 0) {
        const auto rule = ruleFor(QString::fromLocal8Bit(argv[2]));
        const int rounds = QByteArray(argv[3]).toInt();
        for (int round = 0; round < rounds; ++round) {
            const ScanRun run = scan(rule);
            std::printf("%lld items in %.1f ms (processor %.1f ms)\n", qlonglong(run.items), run.seconds * 1000,
                        run.cpuSeconds * 1000);
        }
        return 0;
    }
    if (argc == 3 && qstrcmp(argv[1], "--memory") == 0) {
        // One scan: the peak it adds, and what its items keep once the
        // scanner and its cache work are gone.
        const auto rule = ruleFor(QString::fromLocal8Bit(argv[2]));
        const qint64 before = ProcessMemory::statusKilobytes("VmRSS:");
        ProcessMemory::resetPeak();
        ScanRun run = scan(rule);
        const qint64 peak = ProcessMemory::statusKilobytes("VmHWM:");
        const QVZRItemList items = run.scanner->items();
        run.scanner.reset();
        const qint64 withItems = ProcessMemory::statusKilobytes("VmRSS:");
        std::printf("%lld items: peak +%lld KB during the scan; the items keep +%lld KB (%.0f bytes an item); "
                    "beside the items +%lld KB\n",
                    qlonglong(items.size()), qlonglong(peak - before), qlonglong(withItems - before),
                    items.isEmpty() ? 0.0 : double(withItems - before) * 1024 / double(items.size()),
                    qlonglong(peak - withItems));
        return 0;
    }

    // Time against find, 100k files, warm cache.
    const QString big = home.path() + QStringLiteral("/tree100k");
    makeTree(big, 100000);
    const auto bigRule = ruleFor(big);
    findSeconds(big);
    scan(bigRule);
    std::vector<double> findTimes;
    std::vector<double> findProcessorTimes;
    std::vector<double> scanTimes;
    std::vector<double> scanProcessorTimes;
    qsizetype items = 0;
    for (int round = 0; round < Rounds; ++round) {
        const auto [findTime, findProcessorTime] = findSeconds(big);
        findTimes.push_back(findTime);
        findProcessorTimes.push_back(findProcessorTime);
        const ScanRun run = scan(bigRule);
        scanTimes.push_back(run.seconds);
        scanProcessorTimes.push_back(run.cpuSeconds);
        items = run.items;
    }
    const double findTime = medianOf(findTimes);
    const double scanTime = medianOf(scanTimes);
    const double findProcessorTime = medianOf(findProcessorTimes);
    const double scanProcessorTime = medianOf(scanProcessorTimes);
    std::printf("100k files (%lld items: the folders are listed too), medians of %d:\n", qlonglong(items), Rounds);
    std::printf("  find -type f           %8.1f ms (processor %.1f ms)\n", findTime * 1000, findProcessorTime * 1000);
    std::printf("  file scanner           %8.1f ms (processor %.1f ms)\n", scanTime * 1000, scanProcessorTime * 1000);
    std::printf("  ratio                  %8.2fx (target <= 1.5x); processor time %.2fx\n", scanTime / findTime,
                scanProcessorTime / findProcessorTime);
    {
        // Where the time goes: the walk alone, and the walk making items.
        QElapsedTimer timer;
        timer.start();
        QVFileEnumerator walk(big, QVFileEnumerator::UnlimitedDepth, QVFileEnumeratorMergeSystemApplications);
        while (walk.nextObject()) { }
        const double walkTime = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        QVFileEnumerator walkItems(big, QVFileEnumerator::UnlimitedDepth, QVFileEnumeratorMergeSystemApplications);
        QVZRPathItem::WalkContext context;
        QVZRItemList made;
        while (const auto file = walkItems.nextObject())
            made.append(QVZRPathItem::pathItemWithFile(bigRule, **file, context));
        const double itemTime = double(timer.nsecsElapsed()) / 1e9;
        std::printf("  the walk alone         %8.1f ms; the walk making items %.1f ms\n", walkTime * 1000,
                    itemTime * 1000);
    }

    // Memory at 10k and 100k files, each in a fresh process of its own.
    const QString small = home.path() + QStringLiteral("/tree10k");
    makeTree(small, 10000);
    for (const QString &folder : {small, big}) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), folder});
        child.waitForFinished(-1);
        std::fputs(child.readAllStandardOutput().constData(), stdout);
    }
    return 0;
}
