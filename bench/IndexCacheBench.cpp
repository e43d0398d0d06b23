// What the first scan after launch costs when it is answered from the index
// cache: a folder rule walks a generated tree of 100k files with names like
// a home folder's (100 a folder) and writes its cache; then the cache is read
// back into items, each time in a fresh process as at a launch (wall and
// processor time, medians of five), beside the plain read of the file's
// bytes and the walk from the source. Prints the cache file's size and bytes
// per item.
// Run by hand: build/bin/zinnor_index_cache_bench [COUNT]. For a profiler:
// `--tree HOME COUNT` makes the tree in HOME/Dokumente and its cache (HOME
// stands for the home folder), `--read HOME/Dokumente HOME` reads that cache
// once, as each fresh process does.
#include "BenchFolderRule.h"
#include "ProcessorTime.h"
#include "QVRegularFile.h"
#include "QVZRConfiguration.h"
#include "QVZRFileScanner.h"
#include "QVZRIndexingRule.h"
#include "SearchCandidates.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace zinnor {

namespace {

constexpr int FilesPerFolder = 100;
constexpr int Rounds = 5;

// A tree of `files` files with generated names, 100 a folder, the folders
// grouped 100 a parent.
void makeTree(const QString &root, int files)
{
    const std::vector<QByteArray> names = generateNames(files);
    for (int n = 0; n < files; ++n) {
        const int folder = n / FilesPerFolder;
        const QByteArray dir = QFile::encodeName(QStringLiteral("%1/Projekte %2/Ordner %3").arg(root).arg(folder / 100).arg(folder));
        if (n % FilesPerFolder == 0)
            QDir().mkpath(QFile::decodeName(dir));
        QByteArray path = dir + '/' + names[size_t(n)];
        int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            path += '-' + QByteArray::number(n);
            fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        }
        if (fd >= 0)
            ::close(fd);
    }
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Run
{
    double milliseconds = 0;
    double processorMilliseconds = 0;
    qsizetype items = 0;
};

// One scan of the rule, from its cache or from the folder.
Run scan(const std::shared_ptr<BenchFolderRule> &rule, bool usingCache)
{
    const auto scanner = QVZRIndexScannerBase::make<QVZRFileScanner>(rule);
    const double processor = processorSeconds();
    QElapsedTimer timer;
    timer.start();
    scanner->scanItems(nullptr, usingCache, nullptr, nullptr);
    Run run;
    run.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    run.processorMilliseconds = (processorSeconds() - processor) * 1000;
    run.items = scanner->items().size();
    return run;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // A child reads the cache of its parent's home.
    const bool reading = argc == 4 && qstrcmp(argv[1], "--read") == 0;
    const bool making = argc == 4 && qstrcmp(argv[1], "--tree") == 0;
    const QString homePath
        = reading ? QString::fromLocal8Bit(argv[3]) : making ? QString::fromLocal8Bit(argv[2]) : home.path();
    benchUseHome(homePath);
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

    if (reading) {
        const Run run = scan(ruleFor(QString::fromLocal8Bit(argv[2])), true);
        std::printf("%lld %.3f %.3f\n", qlonglong(run.items), run.milliseconds, run.processorMilliseconds);
        return 0;
    }
    if (making) {
        const QString tree = homePath + QStringLiteral("/Dokumente");
        makeTree(tree, QByteArray(argv[3]).toInt());
        scan(ruleFor(tree), false);
        return 0;
    }

    const int count = argc == 2 ? QByteArray(argv[1]).toInt() : 100000;
    const QString tree = home.path() + QStringLiteral("/Dokumente");
    makeTree(tree, count);
    const auto rule = ruleFor(tree);
    // The walk writes the cache.
    std::vector<double> walkTimes;
    qsizetype items = 0;
    for (int round = 0; round < 3; ++round) {
        const Run run = scan(rule, false);
        walkTimes.push_back(run.milliseconds);
        items = run.items;
    }
    const QString cacheName = QVZRFileScanner::cacheNameForIndexingRule(rule);
    const QString cachePath = QVZRIndexScannerBase::indexCacheFilePath(cacheName);
    const qint64 cacheBytes = QFileInfo(cachePath).size();

    std::vector<double> bytesTimes;
    std::vector<double> freshTimes;
    std::vector<double> freshProcessorTimes;
    std::vector<double> warmTimes;
    qsizetype cachedItems = 0;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const auto bytes = QVReadRegularFile(cachePath, qint64(1) << 32);
        bytesTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!bytes || bytes->size() != cacheBytes)
            std::printf("the cache file could not be read\n");

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), tree, home.path()});
        child.waitForFinished(-1);
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() == 3) {
            cachedItems = fields[0].toLongLong();
            freshTimes.push_back(fields[1].toDouble());
            freshProcessorTimes.push_back(fields[2].toDouble());
        }
        warmTimes.push_back(scan(rule, true).milliseconds);
    }
    if (freshTimes.empty()) {
        std::printf("the reading process gave no figures\n");
        return 1;
    }
    std::printf("%d files (%lld items: the folders are listed too), medians of %d:\n", count, qlonglong(items),
                Rounds);
    std::printf("  index cache file            %lld bytes, %.1f bytes per item\n", qlonglong(cacheBytes),
                double(cacheBytes) / double(std::max<qsizetype>(items, 1)));
    std::printf("  read its bytes alone        %8.1f ms\n", medianOf(bytesTimes));
    std::printf("  first scan from the cache   %8.1f ms (processor %.1f ms), in a fresh process; %lld items\n",
                medianOf(freshTimes), medianOf(freshProcessorTimes), qlonglong(cachedItems));
    std::printf("  the same, read again        %8.1f ms\n", medianOf(warmTimes));
    std::printf("  scan from the folder        %8.1f ms\n", medianOf(walkTimes));
    return cachedItems == items ? 0 : 1;
}
