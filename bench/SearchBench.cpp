// Speed and allocations of the abbreviation search: the match score alone (of
// an item's characters, and of its short form beside it), and
// whole searches over generated indexes of 10k, 100k and 1M names with
// abbreviations of 1, 2, 3 and 6 characters, as the window controller runs
// them (character and mask filters, 64 ranked results plus the overflow).
// Reports time per search and bytes allocated per search; and where a walk
// shared out among threads starts to pay.
#include "QVAbbreviationMatcher.h"
#include "SearchCandidates.h"

#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>

namespace zinnor {

namespace {
std::atomic<quint64> allocatedBytes{0};
std::atomic<quint64> allocationCount{0};
} // namespace

// Every allocation of the process, Qt's containers included, goes through
// malloc; these forward to the C library's own functions and count, so that a
// benchmark can report what one search allocates.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);

void *malloc(size_t size)
{
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    allocatedBytes.fetch_add(count * size, std::memory_order_relaxed);
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, size_t size)
{
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

void *aligned_alloc(size_t alignment, size_t size)
{
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
}

namespace {

// How the names lie in memory. Packed: one after the other in one block, as
// zinnor-filter holds its input and as an index that keeps its names together
// would. Scattered: every name in an allocation of its own, as items that
// each own their search characters hold them; the search then waits for
// memory more often.
enum Layout { Packed, Scattered };

struct Index
{
    std::vector<QByteArray> storage;
    SearchCandidateList list;
};

const SearchCandidateList &index(int size, Layout layout = Packed)
{
    static std::map<std::pair<int, Layout>, Index> indexes;
    auto found = indexes.find({size, layout});
    if (found == indexes.end()) {
        Index &index = indexes[{size, layout}];
        std::vector<QByteArray> names = generateNames(size);
        if (layout == Scattered) {
            index.storage = std::move(names);
            for (const QByteArray &name : index.storage)
                index.list.add(name.constData(), name.size());
        } else {
            QByteArray block;
            for (const QByteArray &name : names)
                block += name;
            index.storage.push_back(block);
            qsizetype offset = 0;
            for (const QByteArray &name : names) {
                index.list.add(index.storage.front().constData() + offset, name.size());
                offset += name.size();
            }
        }
        return index.list;
    }
    return found->second.list;
}

// Abbreviations of 1, 2, 3 and 6 characters that the generated names answer
// with many, fewer and few matches.
void MatchScore(benchmark::State &state)
{
    const QString abbreviation = abbreviationOfLength(int(state.range(0)));
    const auto *units = reinterpret_cast<const char16_t *>(abbreviation.utf16());
    const auto &candidates = index(10000).candidates();
    size_t next = 0;
    quint64 matches = 0;
    for (auto _ : state) {
        const SearchCandidate &candidate = candidates[next];
        next = next + 1 == candidates.size() ? 0 : next + 1;
        const float score = QVAbbreviationMatchScore(units, abbreviation.size(), candidate.characters, candidate.count,
                                                     candidate.eightBit, QVAbbreviationMatchFoldsDiacritics);
        matches += score > 0.0f;
        benchmark::DoNotOptimize(score);
    }
    state.counters["matching"] = benchmark::Counter(double(matches) / double(state.iterations()));
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(MatchScore)->Arg(1)->Arg(2)->Arg(3)->Arg(6);

// The candidates of the 100k index that the abbreviation matches.
std::vector<const SearchCandidate *> matchingCandidates(const QString &abbreviation)
{
    const auto *units = reinterpret_cast<const char16_t *>(abbreviation.utf16());
    std::vector<const SearchCandidate *> matching;
    for (const SearchCandidate &candidate : index(100000).candidates()) {
        if (QVAbbreviationMatchScore(units, abbreviation.size(), candidate.characters, candidate.count,
                                     candidate.eightBit, QVAbbreviationMatchFoldsDiacritics)
            > 0.0f)
            matching.push_back(&candidate);
    }
    return matching;
}

// The score of candidates that are known to match (no early rejection).
void MatchScoreOfMatches(benchmark::State &state)
{
    const QString abbreviation = abbreviationOfLength(int(state.range(0)));
    const auto *units = reinterpret_cast<const char16_t *>(abbreviation.utf16());
    const std::vector<const SearchCandidate *> matching = matchingCandidates(abbreviation);
    size_t next = 0;
    for (auto _ : state) {
        const SearchCandidate &candidate = *matching[next];
        next = next + 1 == matching.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(QVAbbreviationMatchScore(units, abbreviation.size(), candidate.characters,
                                                          candidate.count, candidate.eightBit,
                                                          QVAbbreviationMatchFoldsDiacritics));
    }
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(MatchScoreOfMatches)->Arg(1)->Arg(2)->Arg(3)->Arg(6);

// The short forms of the candidates that have one, made before timing, as a
// search table keeps them.
struct ShortItem
{
    std::array<quint8, QVShortItemFormLength> folded;
    quint64 wordStarts = 0;
    qsizetype count = 0;
};

std::vector<ShortItem> shortItems(const std::vector<const SearchCandidate *> &candidates)
{
    std::vector<ShortItem> items;
    for (const SearchCandidate *candidate : candidates) {
        ShortItem item;
        if (QVAbbreviationShortItemForm(candidate->characters, candidate->count, candidate->eightBit,
                                        QVAbbreviationMatchFoldsDiacritics, item.folded.data(), &item.wordStarts)) {
            item.count = candidate->count;
            items.push_back(item);
        }
    }
    return items;
}

// MatchScore over the short forms of the same candidates.
void ShortItemScore(benchmark::State &state)
{
    const QString abbreviation = abbreviationOfLength(int(state.range(0)));
    const auto *units = reinterpret_cast<const char16_t *>(abbreviation.utf16());
    const auto &candidates = index(10000).candidates();
    std::vector<const SearchCandidate *> all;
    for (const SearchCandidate &candidate : candidates)
        all.push_back(&candidate);
    const std::vector<ShortItem> items = shortItems(all);
    size_t next = 0;
    quint64 matches = 0;
    for (auto _ : state) {
        const ShortItem &item = items[next];
        next = next + 1 == items.size() ? 0 : next + 1;
        const float score
            = QVAbbreviationShortItemScore(units, abbreviation.size(), item.folded.data(), item.count, item.wordStarts);
        matches += score > 0.0f;
        benchmark::DoNotOptimize(score);
    }
    state.counters["matching"] = benchmark::Counter(double(matches) / double(state.iterations()));
    state.counters["forms"] = benchmark::Counter(double(items.size()) / double(candidates.size()));
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(ShortItemScore)->Arg(1)->Arg(2)->Arg(3)->Arg(6);

// MatchScoreOfMatches over the short forms of the same candidates.
void ShortItemScoreOfMatches(benchmark::State &state)
{
    const QString abbreviation = abbreviationOfLength(int(state.range(0)));
    const auto *units = reinterpret_cast<const char16_t *>(abbreviation.utf16());
    const std::vector<const SearchCandidate *> matching = matchingCandidates(abbreviation);
    const std::vector<ShortItem> items = shortItems(matching);
    size_t next = 0;
    for (auto _ : state) {
        const ShortItem &item = items[next];
        next = next + 1 == items.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(
            QVAbbreviationShortItemScore(units, abbreviation.size(), item.folded.data(), item.count, item.wordStarts));
    }
    state.counters["forms"] = benchmark::Counter(double(items.size()) / double(matching.size()));
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(ShortItemScoreOfMatches)->Arg(1)->Arg(2)->Arg(3)->Arg(6);

// One candidate over and over, its characters in the cache: the cost of the
// computation alone.
void MatchScoreOfOneName(benchmark::State &state)
{
    static const char16_t abbreviation[] = u"ste";
    static const char name[] = "System Settings Preview.app";
    for (auto _ : state)
        benchmark::DoNotOptimize(QVAbbreviationMatchScore(abbreviation, 3, name, qsizetype(sizeof name - 1), true,
                                                          QVAbbreviationMatchFoldsDiacritics));
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(MatchScoreOfOneName);

void runMatcher(benchmark::State &state, Layout layout)
{
    const auto pointers = index(int(state.range(0)), layout).pointers();
    const QString abbreviation = abbreviationOfLength(int(state.range(1)));
    const auto options = searchCandidateOptions(64);
    qsizetype results = 0;
    const quint64 bytesBefore = allocatedBytes.load();
    const quint64 allocationsBefore = allocationCount.load();
    for (auto _ : state) {
        const auto found = objectsForAbbreviation(pointers, abbreviation, options);
        results = found->size();
        benchmark::DoNotOptimize(found);
    }
    const double searches = double(state.iterations());
    state.counters["results"] = benchmark::Counter(double(results));
    state.counters["bytes/search"] = benchmark::Counter(double(allocatedBytes.load() - bytesBefore) / searches);
    state.counters["allocs/search"] = benchmark::Counter(double(allocationCount.load() - allocationsBefore) / searches);
}
void Matcher(benchmark::State &state)
{
    runMatcher(state, Packed);
}
BENCHMARK(Matcher)
    ->ArgNames({"names", "chars"})
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 2, 3, 6}})
    ->Unit(benchmark::kMillisecond);

void MatcherScattered(benchmark::State &state)
{
    runMatcher(state, Scattered);
}
BENCHMARK(MatcherScattered)
    ->ArgNames({"names", "chars"})
    ->ArgsProduct({{100000}, {1, 2, 3, 6}})
    ->Unit(benchmark::kMillisecond);

// A keystroke while typing "arcs" letter by letter: the search for its first
// `chars` characters given the candidates kept from the search for one
// character fewer, as a search field narrows its searches.
void MatcherTyped(benchmark::State &state)
{
    const auto pointers = index(int(state.range(0))).pointers();
    const QString typed = QStringLiteral("arcs").left(state.range(1));
    const auto options = searchCandidateOptions(64);
    QVAbbreviationCandidates<const SearchCandidate *> kept;
    qsizetype results = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kept.clear();
        if (typed.size() > 1)
            objectsForAbbreviation(pointers, typed.chopped(1), options, kept);
        state.ResumeTiming();
        const auto found = objectsForAbbreviation(pointers, typed, options, kept);
        results = found->size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = benchmark::Counter(double(results));
}
BENCHMARK(MatcherTyped)
    ->ArgNames({"names", "chars"})
    ->ArgsProduct({{100000, 1000000}, {1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

// The matcher's walk shared out among threads, against one thread, by the
// number of names walked: where the threads start to pay (the minimum of
// candidates in QVSearchThreads.h). Wall time per search.
void MatcherThreads(benchmark::State &state)
{
    const auto pointers = index(int(state.range(0))).pointers();
    const QString abbreviation = abbreviationOfLength(int(state.range(2)));
    QVSearchThreads threads(int(state.range(1)), 0);
    auto options = searchCandidateOptions(64);
    options.threads = &threads;
    for (auto _ : state)
        benchmark::DoNotOptimize(objectsForAbbreviation(pointers, abbreviation, options));
}
BENCHMARK(MatcherThreads)
    ->ArgNames({"names", "threads", "chars"})
    ->ArgsProduct({{8192, 16384, 32768, 65536, 131072}, {1, 2, 4, 6}, {1, 3}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace zinnor

using namespace zinnor;

BENCHMARK_MAIN();
