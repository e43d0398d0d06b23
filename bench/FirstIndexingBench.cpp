// What the first indexing of a home costs the launcher, against what its
// scanners alone cost: a generated home of 100k files and an empty one
// are indexed by the engine as the application runs it (the factory rules,
// their scans on the centre's thread, the merges, the observers' first look
// at what changed since the scans, the categories), each in a fresh process
// until the process falls quiet, and the scanners read the same home alone
// (HomeScanners.h). Printed, medians of three runs each:
//  - the processor time (user and system, every thread) of the first
//    indexing of each home, and of the scanners alone (the folder rules'
//    file scanners, and with the music and photo libraries' scanners); the
//    goal is that the 100k home costs at most 1.5 times the scanners' own
//    time plus what the empty home costs (the fixed start cost);
//  - the longest step of the main event loop (the largest gap between ticks
//    of a 1 ms timer) while the home is first indexed, and while its largest
//    rule is rescanned without a change (goal: 16 ms), and the time that
//    filling the search's table from the whole index takes.
// Run by hand: build/bin/zinnor_first_indexing_bench [FILES];
// `--index HOME cpu|steps` and `--scan HOME` run one child; `--make HOME
// [FILES]` only generates a home, to profile a child over it.
#include "GeneratedHome.h"
#include "HomeScanners.h"
#include "MainLoopWatch.h"
#include "QVZRConfiguration.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexingEngine.h"
#include "QVZRIndexingRuleEnumerator.h"
#include "QVZRItemSearchTable.h"
#include "QVZRItemStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace zinnor {

namespace {

constexpr int DefaultFiles = 100000;
constexpr int Rounds = 3;
// The process counts as quiet when it has used less than this share of the
// processor in the last QuietWindowMs, with no scan queued or running (the
// 1 ms timer that watches the main loop costs a little itself).
double quietShare = 0.005;
constexpr int QuietWindowMs = 1000;


double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop until no scan is queued or running and the process
// has used next to no processor time for a while, looking every 100 ms.
void waitUntilQuiet()
{
    const std::shared_ptr<QVZREngineIndexingCenter> center = QVZREngineCenter();
    double windowStart = processorSeconds();
    QElapsedTimer window;
    window.start();
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (center->isIndexingAnyRule()) {
            windowStart = processorSeconds();
            window.restart();
            return;
        }
        if (window.elapsed() < QuietWindowMs)
            return;
        if (processorSeconds() - windowStart < quietShare * QuietWindowMs / 1000) {
            loop.quit();
            return;
        }
        windowStart = processorSeconds();
        window.restart();
    });
    look.start(100);
    loop.exec();
}

// The first indexing of the home (HOME): processor seconds, or the longest
// main-loop steps of it and of a rescan of its largest rule.
int indexHome(bool steps)
{
    MainLoopWatch watch;
    const double before = processorSeconds();
    QElapsedTimer wall;
    wall.start();
    if (steps) {
        watch.start();
        quietShare = 0.05;
    }
    QVZRInstallIndexingEngine();
    QVZRConfiguration &configuration = QVZRConfiguration::configurationWithInitialConfiguration(nullptr);
    waitUntilQuiet();
    // The quiet window itself is not indexing.
    const double wallSeconds = double(wall.elapsed() - QuietWindowMs) / 1000;
    qsizetype items = 0;
    std::shared_ptr<QVZRIndexingRule> largest;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : configuration.indexingRules()) {
        items += rule->items().size();
        if (!largest || rule->items().size() > largest->items().size())
            largest = rule;
    }
    if (!steps) {
        std::printf("%.3f %.3f %lld\n", processorSeconds() - before, wallSeconds, qlonglong(items));
        return 0;
    }
    const double firstIndexing = watch.stopMilliseconds();
    watch.start();
    largest->updateIndexForReason(QStringLiteral("bench"));
    waitUntilQuiet();
    const double rescan = watch.stopMilliseconds();
    // What the search does with the index after a change, on the main
    // thread unless it learns otherwise.
    QVZRItemSearchTable table;
    QElapsedTimer fill;
    fill.start();
    const std::unique_ptr<QVZRItemEnumerator> enumerator = configuration.indexEnumeratorWithOptions(21);
    table.assign(QVZRItemsOfEnumerator(*enumerator), QVZRItemSearchTableReaders());
    const double fillMs = double(fill.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.1f %.1f %lld\n", firstIndexing, rescan, fillMs, qlonglong(largest->items().size()));
    return 0;
}

// The scanners that read the home, alone: processor seconds and items of
// the file scanners, then of the library scanners.
int scanHome()
{
    const HomeScanners::Scans scans = HomeScanners::scan();
    std::printf("%.3f %lld %.3f %lld\n", scans.fileSeconds, qlonglong(scans.fileItems), scans.librarySeconds,
                qlonglong(scans.libraryItems));
    return 0;
}

// One child run in the home; its printed numbers.
QList<double> child(const QString &home, const QStringList &arguments)
{
    // What a run writes (configuration, caches) is removed, so that every
    // run is a first one.
    GeneratedHome::forgetRuns(home);
    QProcessEnvironment environment = GeneratedHome::environmentFor(home);
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    process.waitForFinished(-1);
    QList<double> numbers;
    for (const QByteArray &word : process.readAllStandardOutput().simplified().split(' '))
        numbers.append(word.toDouble());
    return numbers;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--index") == 0)
        return indexHome(qstrcmp(argv[3], "steps") == 0);
    if (argc == 3 && qstrcmp(argv[1], "--scan") == 0)
        return scanHome();
    if (argc >= 3 && qstrcmp(argv[1], "--make") == 0) {
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        GeneratedHome::makeHome(QString::fromLocal8Bit(argv[2]), argc > 3 ? QByteArray(argv[3]).toInt() : DefaultFiles);
        return 0;
    }

    const int files = argc == 2 ? QByteArray(argv[1]).toInt() : DefaultFiles;
    QTemporaryDir temporary;
    const QString full = QDir::cleanPath(temporary.path()) + QStringLiteral("/full");
    const QString empty = QDir::cleanPath(temporary.path()) + QStringLiteral("/empty");
    QDir().mkpath(full);
    QDir().mkpath(empty);
    GeneratedHome::makeHome(full, files);
    // A warm file-system cache for every run.
    child(full, {QStringLiteral("--scan"), full});

    std::vector<double> fullCpu, fullWall, emptyCpu, scanCpu, allScansCpu, firstSteps, rescanSteps, fills;
    qsizetype items = 0, scanned = 0, libraryScanned = 0, rescanned = 0;
    for (int round = 0; round < Rounds; ++round) {
        const QList<double> indexed = child(full, {QStringLiteral("--index"), full, QStringLiteral("cpu")});
        fullCpu.push_back(indexed.value(0));
        fullWall.push_back(indexed.value(1));
        items = qsizetype(indexed.value(2));
        emptyCpu.push_back(child(empty, {QStringLiteral("--index"), empty, QStringLiteral("cpu")}).value(0));
        const QList<double> scan = child(full, {QStringLiteral("--scan"), full});
        scanCpu.push_back(scan.value(0));
        scanned = qsizetype(scan.value(1));
        allScansCpu.push_back(scan.value(0) + scan.value(2));
        libraryScanned = qsizetype(scan.value(3));
        const QList<double> steps = child(full, {QStringLiteral("--index"), full, QStringLiteral("steps")});
        firstSteps.push_back(steps.value(0));
        rescanSteps.push_back(steps.value(1));
        fills.push_back(steps.value(2));
        rescanned = qsizetype(steps.value(3));
    }
    const double fixed = medianOf(emptyCpu);
    const double scanner = medianOf(scanCpu);
    const double allScanners = medianOf(allScansCpu);
    const double indexing = medianOf(fullCpu);
    std::printf("A home of %d files (%lld items indexed, %lld by the folder rules' scanners, %lld by the music and "
                "photo libraries'), medians of %d:\n",
                files, qlonglong(items), qlonglong(scanned), qlonglong(libraryScanned), Rounds);
    std::printf("  first indexing          processor %7.0f ms (wall %.0f ms)\n", indexing * 1000,
                medianOf(fullWall) * 1000);
    std::printf("  empty home (fixed cost) processor %7.0f ms\n", fixed * 1000);
    std::printf("  file scanners alone     processor %7.0f ms\n", scanner * 1000);
    std::printf("  every scanner alone     processor %7.0f ms (the file scanners and the libraries')\n",
                allScanners * 1000);
    std::printf("  first indexing - fixed = %.2fx every scanner's own (goal <= 1.5x), %.2fx the file scanners'\n",
                (indexing - fixed) / allScanners, (indexing - fixed) / scanner);
    std::printf("  longest main-loop step: first indexing %.1f ms, rescan of %lld items %.1f ms (goal <= 16 ms)\n",
                medianOf(firstSteps), qlonglong(rescanned), medianOf(rescanSteps));
    std::printf("  filling the search's table from the index: %.1f ms\n", medianOf(fills));
    return 0;
}
