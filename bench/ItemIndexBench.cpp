// What an index of items costs: 100k path-like items (a file name, its folder
// in the identifier) taken by a rule as one scan, as the indexing engine hands
// them over. Reports the heap bytes each item holds once its search characters
// are built, the time to take the scan, and the time to walk the whole index
// as the abbreviation search does (options 21) with and without matching
// abbreviations of 1, 2, 3 and 6 characters; and the window's way: reading
// the index once into the search's table, and a search over that table
// (also for ten characters, for which no short form holds the names).
#include "QVAbbreviationMatcher.h"
#include "QVZRItemSearchTable.h"
#include "QVSmallBlockPool.h"
#include "QVZRPathItem.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexScanner.h"
#include "QVZRIndexingRule.h"
#include "QVZRIndexingRuleEnumerator.h"
#include "SearchCandidates.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <span>
#include <malloc.h>

namespace zinnor {

namespace {

constexpr int ItemCount = 100000;

// Real path items: the locator under the path item's prefix, the interned
// file-type token and the packed flags; the type is given, as the file
// scanners give it, so no file is examined.


class BenchRule : public QVZRIndexingRule
{
public:
    QString className() const override { return QStringLiteral("BenchRule"); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Documents"); }
    qint64 comparingPrecedence() const override { return 1; }
};

class BenchScanner : public QVZRIndexScanner
{
public:
    explicit BenchScanner(QVZRItemList items)
        : m_items(std::move(items))
    { }
    QVZRItemList items() const override { return m_items; }
    QVTimestamp indexingStartTimestamp() const override { return QVTimestamp(1); }

private:
    QVZRItemList m_items;
};

struct Index
{
    std::shared_ptr<QVZRConfiguration> configuration;
    std::shared_ptr<BenchRule> rule;
    double bytesPerItem = 0;
};

size_t heapInUse()
{
    // With the pool's pages, where the items and their names lie.
    return mallinfo2().uordblks + QVSmallBlockPool::mappedBytes();
}

// The interned type token of a file name: its extension when it is one of the
// generated ones, else the plain-file token.
const QString *typeOfName(const QString &name)
{
    static const QStringList extensions{QStringLiteral("txt"), QStringLiteral("pdf"), QStringLiteral("png"),
                                        QStringLiteral("md"),  QStringLiteral("cpp"), QStringLiteral("h"),
                                        QStringLiteral("zip"), QStringLiteral("app")};
    const QString extension = name.sliced(name.lastIndexOf(u'.') + 1);
    return QVZRItemIdentifier::internedString(extensions.contains(extension) ? extension
                                                                             : QStringLiteral("<plain-file>"));
}

QVZRItemList makeItems(const std::shared_ptr<BenchRule> &rule, const std::vector<QByteArray> &names)
{
    static const char *const folders[] = {"/home/user/Documents/", "/home/user/Projects/zinnor/src/",
                                          "/home/user/Pictures/2023/", "/usr/share/applications/"};
    QVZRItemList items;
    items.reserve(qsizetype(names.size()));
    for (size_t n = 0; n < names.size(); ++n) {
        const QString name = QString::fromUtf8(names[n]);
        const QString path = QLatin1String(folders[n % std::size(folders)]) + name;
        const QString *type = typeOfName(name);
        items.append(QVZRPathItem::pathItem(rule, path, *type, nullptr));
    }
    return items;
}

// Made on first use and dropped before the program ends, while the model's
// class tables, which releasing the configuration reads, are still there.
std::unique_ptr<Index> &indexStorage()
{
    static std::unique_ptr<Index> storage;
    return storage;
}

Index makeIndex()
{
    Index made;
    made.configuration = QVZRConfiguration::create();
    QVZRItemStore::setSharedStore(made.configuration);
    made.rule = QVZRModelObject::create<BenchRule>(made.configuration);
    made.rule->setEnabled(true);
    // Into the set directly: no undo, no save.
    made.configuration->indexingRuleSet()->addObject(made.rule);
    const std::vector<QByteArray> names = generateNames(ItemCount);

    const size_t before = heapInUse();
    {
        const BenchScanner scanner(makeItems(made.rule, names));
        made.rule->takeItemsFromScanner(&scanner);
    }
    made.bytesPerItem = double(heapInUse() - before) / ItemCount;
    return made;
}

Index &index()
{
    std::unique_ptr<Index> &instance = indexStorage();
    if (!instance)
        instance = std::make_unique<Index>(makeIndex());
    return *instance;
}

// Taking a scan of 100k new items into an empty rule, and a rescan of the same
// items into the rule that holds them (every item merged with its twin).
void TakeScan(benchmark::State &state)
{
    Index &shared = index();
    const std::vector<QByteArray> names = generateNames(ItemCount, 3);
    const bool rescan = state.range(0);
    // Rules of finished rounds go away while the clock is stopped.
    std::shared_ptr<BenchRule> finished;
    for (auto _ : state) {
        state.PauseTiming();
        finished.reset();
        const auto rule = QVZRModelObject::create<BenchRule>(shared.configuration);
        if (rescan) {
            const BenchScanner first(makeItems(rule, names));
            rule->takeItemsFromScanner(&first);
        }
        auto scanner = std::make_unique<BenchScanner>(makeItems(rule, names));
        state.ResumeTiming();
        rule->takeItemsFromScanner(scanner.get());
        state.PauseTiming();
        scanner.reset();
        finished = rule;
        state.ResumeTiming();
    }
    state.counters["bytes/item"] = benchmark::Counter(shared.bytesPerItem);
}
BENCHMARK(TakeScan)->ArgName("rescan")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The walk alone: every enabled item of every enabled rule.
void Enumerate(benchmark::State &state)
{
    Index &shared = index();
    qint64 count = 0;
    for (auto _ : state) {
        count = 0;
        const auto enumerator = shared.configuration->indexEnumeratorWithOptions(QVZRIndexEnumerationSearch);
        for (const std::shared_ptr<QVZRItem> &item : QVZRItemsOfEnumerator(*enumerator)) {
            benchmark::DoNotOptimize(item.get());
            ++count;
        }
    }
    state.counters["items"] = benchmark::Counter(double(count));
    state.counters["bytes/item"] = benchmark::Counter(shared.bytesPerItem);
}
BENCHMARK(Enumerate)->Unit(benchmark::kMillisecond);

// The search of one keystroke: the walk with the matcher over every item.
void EnumerateAndMatch(benchmark::State &state)
{
    Index &shared = index();
    const QString abbreviation = abbreviationOfLength(int(state.range(0)));
    QVAbbreviationSearchOptions<std::shared_ptr<QVZRItem>> options;
    QVUseSearchCharactersProviderFilters(options);
    options.switches = QVAbbreviationSearchSwitches{};
    qsizetype results = 0;
    for (auto _ : state) {
        const auto enumerator = shared.configuration->indexEnumeratorWithOptions(QVZRIndexEnumerationSearch);
        const auto found = objectsForAbbreviation(QVZRItemsOfEnumerator(*enumerator), abbreviation, options);
        results = found->size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = benchmark::Counter(double(results));
    state.counters["bytes/item"] = benchmark::Counter(shared.bytesPerItem);
}
BENCHMARK(EnumerateAndMatch)->ArgName("chars")->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

// The window's search over the same index: the items read once into the
// search's table (with their base ratings and identifiers, as the window
// reads them), then each search a walk over the whole table.
void FillSearchTable(benchmark::State &state)
{
    Index &shared = index();
    QVZRItemSearchTable table;
    for (auto _ : state) {
        const auto enumerator = shared.configuration->indexEnumeratorWithOptions(QVZRIndexEnumerationSearch);
        table.assign(QVZRItemsOfEnumerator(*enumerator), QVZRItemSearchTableReaders());
        benchmark::DoNotOptimize(table.size());
    }
}
BENCHMARK(FillSearchTable)->Unit(benchmark::kMillisecond);

// The fill a keystroke waits for when the index changed since the table was
// filled: the index's items taken as they are, then read into the table by
// the search's threads side by side (as many as the processors this runs on:
// taskset chooses), then handed over. Reports the time to take the items
// and the threads used; the time is the whole fill.
void FillSearchTableInParallel(benchmark::State &state)
{
    Index &shared = index();
    QVSearchThreads &threads = QVSearchThreads::shared();
    QVZRItemSearchTable table;
    double longestTake = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const Clock::time_point taking = Clock::now();
        std::vector<std::shared_ptr<QVZRItem>> items;
        const auto enumerator = shared.configuration->indexEnumeratorWithOptions(QVZRIndexEnumerationSearch);
        for (const std::shared_ptr<QVZRItem> &item : QVZRItemsOfEnumerator(*enumerator)) {
            item->getSearchCharacters();
            items.push_back(item);
        }
        longestTake = std::max(longestTake,
                               std::chrono::duration<double, std::milli>(Clock::now() - taking).count());
        QVZRItemSearchTable filling;
        filling.beginFilling(QVZRItemSearchTableReaders(), items.size());
        filling.fillWith(std::span(items), &threads);
        filling.endFilling();
        table.adopt(std::move(filling));
        benchmark::DoNotOptimize(table.size());
    }
    state.counters["take_ms"] = benchmark::Counter(longestTake);
    state.counters["threads"] = benchmark::Counter(double(threads.threadCount()));
}
BENCHMARK(FillSearchTableInParallel)->Unit(benchmark::kMillisecond);

// The same fill as the window makes it in the background, a step per pass of
// the event loop: the index's items taken as they are (one step), then read
// into the table until a step has taken 6 ms, looking at the clock every 256
// items, then handed over, and the old table's items let go of. Reports the
// longest of each kind of step a pass of the event loop waits for (taking,
// reading, handing over, letting go) and the number of steps; the time is
// the whole fill.
void FillSearchTableInSteps(benchmark::State &state)
{
    Index &shared = index();
    QVZRItemSearchTable table;
    QVZRItemSearchTable filling;
    double longestTake = 0;
    double longestStep = 0;
    double longestHandover = 0;
    double longestRelease = 0;
    qint64 steps = 0;
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        const Clock::time_point taking = Clock::now();
        std::vector<std::shared_ptr<QVZRItem>> items;
        const auto enumerator = shared.configuration->indexEnumeratorWithOptions(QVZRIndexEnumerationSearch);
        for (const std::shared_ptr<QVZRItem> &item : QVZRItemsOfEnumerator(*enumerator))
            items.push_back(item);
        filling.beginFilling(QVZRItemSearchTableReaders(), items.size());
        longestTake = std::max(longestTake, since(taking));
        size_t next = 0;
        steps = 1;
        while (next < items.size()) {
            const Clock::time_point step = Clock::now();
            while (next < items.size()) {
                const size_t to = std::min(items.size(), next + 256);
                for (; next < to; ++next)
                    filling.fillWith(std::move(items[next]));
                if (since(step) >= 6)
                    break;
            }
            longestStep = std::max(longestStep, since(step));
            ++steps;
        }
        // The handing over is a step of its own, and letting go of the old
        // table's items another.
        const Clock::time_point handing = Clock::now();
        filling.endFilling();
        std::vector<std::shared_ptr<QVZRItem>> old = table.adopt(std::move(filling));
        items = {};
        longestHandover = std::max(longestHandover, since(handing));
        const Clock::time_point releasing = Clock::now();
        old = {};
        longestRelease = std::max(longestRelease, since(releasing));
        steps += 2;
        benchmark::DoNotOptimize(table.size());
    }
    state.counters["take_ms"] = benchmark::Counter(longestTake);
    state.counters["longest_step_ms"] = benchmark::Counter(longestStep);
    state.counters["handover_ms"] = benchmark::Counter(longestHandover);
    state.counters["release_ms"] = benchmark::Counter(longestRelease);
    state.counters["steps"] = benchmark::Counter(double(steps));
}
BENCHMARK(FillSearchTableInSteps)->Unit(benchmark::kMillisecond);

// The refill after one rule changed while the rest stayed: the table is in
// ten parts, as the index's rules give them; the new table takes nine over
// from the current one in runs of 4,096 candidates (as the window's steps do)
// and reads the tenth again, then takes the current table's place. Reports
// the time of the taking over apart; the time is the whole refill.
void RefillTakingOverParts(benchmark::State &state)
{
    Index &shared = index();
    std::vector<std::shared_ptr<QVZRItem>> items;
    const auto enumerator = shared.configuration->indexEnumeratorWithOptions(QVZRIndexEnumerationSearch);
    for (const std::shared_ptr<QVZRItem> &item : QVZRItemsOfEnumerator(*enumerator)) {
        item->getSearchCharacters();
        items.push_back(item);
    }
    constexpr size_t Parts = 10;
    const size_t partSize = (items.size() + Parts - 1) / Parts;
    const auto partOf = [&](size_t p) {
        const size_t begin = std::min(items.size(), p * partSize);
        return std::span(items).subspan(begin, std::min(items.size(), begin + partSize) - begin);
    };
    QVSearchThreads &threads = QVSearchThreads::shared();
    QVZRItemSearchTable table;
    table.beginFilling(QVZRItemSearchTableReaders(), items.size());
    for (size_t p = 0; p < Parts; ++p) {
        table.beginPart(p + 1);
        std::vector<std::shared_ptr<QVZRItem>> part(partOf(p).begin(), partOf(p).end());
        table.fillWith(std::span(part), &threads);
    }
    table.endFilling();
    double longestTakeOver = 0;
    using Clock = std::chrono::steady_clock;
    quint64 changed = Parts;
    for (auto _ : state) {
        QVZRItemSearchTable filling;
        filling.beginFilling(QVZRItemSearchTableReaders(), size_t(table.size()));
        double takingOver = 0;
        for (size_t p = 0; p < Parts; ++p) {
            // The last part changed: read under a new key.
            const quint64 key = p + 1 < Parts ? p + 1 : changed;
            filling.beginPart(key);
            const qsizetype size = table.partSize(key);
            if (size < 0) {
                std::vector<std::shared_ptr<QVZRItem>> part(partOf(p).begin(), partOf(p).end());
                filling.fillWith(std::span(part), &threads);
                continue;
            }
            const Clock::time_point start = Clock::now();
            for (qsizetype offset = 0; offset < size; offset += 4096)
                filling.fillWithPart(table, key, offset, std::min<qsizetype>(4096, size - offset));
            takingOver += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        filling.endFilling();
        table.adopt(std::move(filling));
        ++changed;
        longestTakeOver = std::max(longestTakeOver, takingOver);
        benchmark::DoNotOptimize(table.size());
    }
    state.counters["take_over_ms"] = benchmark::Counter(longestTakeOver);
}
BENCHMARK(RefillTakingOverParts)->Unit(benchmark::kMillisecond);

void SearchTable(benchmark::State &state)
{
    Index &shared = index();
    QVZRItemSearchTable table;
    const auto enumerator = shared.configuration->indexEnumeratorWithOptions(QVZRIndexEnumerationSearch);
    table.assign(QVZRItemsOfEnumerator(*enumerator), QVZRItemSearchTableReaders());
    const QString abbreviation = abbreviationOfLength(int(state.range(0)));
    QVAbbreviationSearchOptions<std::shared_ptr<QVZRItem>> options;
    options.switches = QVAbbreviationSearchSwitches{};
    qsizetype results = 0;
    for (auto _ : state) {
        table.forgetKeptCandidates();
        const auto found = table.search(abbreviation, options);
        results = found->size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = benchmark::Counter(double(results));
}
BENCHMARK(SearchTable)->ArgName("chars")->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

// What a folder's shared identifier head costs: the files of 27,000
// folders (a generated home's count) are identified through a walk's
// context, one file a folder, so that each identifier has a head of its
// own; the same names in one folder, sharing one head, are the reference.
// Reports the heap bytes each head adds, and the time to identify them.
void FolderHeads(benchmark::State &state)
{
    constexpr int FolderCount = 27000;
    const QString home = QDir::homePath();
    std::vector<QString> ownFolders;
    std::vector<QString> oneFolder;
    ownFolders.reserve(FolderCount);
    oneFolder.reserve(FolderCount);
    for (int n = 0; n < FolderCount; ++n) {
        const QString name = QStringLiteral("/notes %1.txt").arg(n % 10);
        const QString folder = QStringLiteral("/Documents/Reports/%1/%2").arg(2000 + n % 25).arg(n / 25);
        ownFolders.push_back(home + folder + name);
        oneFolder.push_back(home + QStringLiteral("/Documents/Reports/2019/0") + name);
    }
    const auto identify = [](const std::vector<QString> &paths) {
        QVZRPathItem::WalkContext context;
        std::vector<QVZRItemIdentifier> identifiers;
        identifiers.reserve(paths.size());
        for (const QString &path : paths)
            identifiers.push_back(context.identifierForPath(path));
        return identifiers;
    };
    double bytesPerHead = 0;
    std::vector<QVZRItemIdentifier> shared;
    std::vector<QVZRItemIdentifier> own;
    for (auto _ : state) {
        state.PauseTiming();
        shared = {};
        own = {};
        malloc_trim(0);
        QVSmallBlockPool::releaseEmptyPages();
        size_t before = heapInUse();
        shared = identify(oneFolder);
        const size_t sharedBytes = heapInUse() - before;
        before = heapInUse();
        state.ResumeTiming();
        own = identify(ownFolders);
        state.PauseTiming();
        const size_t ownBytes = heapInUse() - before;
        bytesPerHead = (double(ownBytes) - double(sharedBytes)) / FolderCount;
        state.ResumeTiming();
    }
    state.counters["bytes/head"] = benchmark::Counter(bytesPerHead);
}
BENCHMARK(FolderHeads)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    // The configuration reads the user defaults and the support folder: both
    // in a temporary home, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QVZRItemStore::setSharedStore(nullptr);
    indexStorage().reset();
    return 0;
}
