// What the habits cost the search: searches of 1, 2 and 3 characters over
// 100k path-like names, with the habit tables of a well-used store (use
// counts and last-access times of thousands of items, places of hundreds of
// abbreviations) and without them. The matcher reads the tables at every
// keystroke; run with --benchmark_repetitions to get the median per search.
//
// The store lives in a temporary support folder: the bench never touches the
// user's habits.
#include "QVAbbreviationMatcher.h"
#include "QVZRHabitsStore.h"
#include "SearchCandidates.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace zinnor {

namespace {

constexpr int CandidateCount = 100000;
constexpr int UsedItemCount = 5000; // items with a use count and a last access
constexpr int AbbreviationCount = 400; // abbreviations with places
constexpr int UsesPerAbbreviation = 8;

struct Fixture
{
    std::vector<QByteArray> names;
    SearchCandidateList list;
    std::vector<const SearchCandidate *> pointers;
    // The habit key of each candidate, in the order of list.candidates().
    std::vector<QString> keys;
    std::shared_ptr<QVZRHabitsStore> store;
    QVHabitTable lastAccess;
};

Fixture &fixture()
{
    static Fixture *made = [] {
        auto *f = new Fixture;
        f->names = generateNames(CandidateCount);
        f->list.reserve(CandidateCount);
        f->keys.reserve(size_t(CandidateCount));
        for (const QByteArray &name : f->names) {
            f->list.add(name.constData(), name.size());
            f->keys.push_back(QStringLiteral("QVZRPathItem:~/Documents/") + QString::fromUtf8(name));
        }
        f->pointers = f->list.pointers();

        f->store = QVZRHabitsStore::load();
        QRandomGenerator random(11);
        QStringList abbreviations{QStringLiteral("s"), QStringLiteral("pv"), QStringLiteral("arc")};
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
        while (abbreviations.size() < AbbreviationCount) {
            QString abbreviation;
            const int length = 1 + int(random.bounded(3));
            for (int i = 0; i < length; ++i)
                abbreviation += QChar(letters[random.bounded(26)]);
            if (!abbreviations.contains(abbreviation))
                abbreviations.append(abbreviation);
        }
        std::vector<int> used;
        for (int i = 0; i < UsedItemCount; ++i)
            used.push_back(int(random.bounded(CandidateCount)));
        for (int use : used)
            f->store->registerObjectKey(f->keys[size_t(use)], QString(), nullptr, false, false);
        for (const QString &abbreviation : abbreviations) {
            for (int i = 0; i < UsesPerAbbreviation; ++i)
                f->store->registerObjectKey(f->keys[size_t(used[random.bounded(int(used.size()))])], abbreviation,
                                            nullptr, false, false);
        }
        f->lastAccess = f->store->lastAccessTimestamps();
        return f;
    }();
    return *made;
}

void search(benchmark::State &state, bool withHabits, bool useObjectHabits = true)
{
    Fixture &f = fixture();
    const QString abbreviation = abbreviationOfLength(int(state.range(0)));
    auto options = searchCandidateOptions(64);
    const SearchCandidate *first = f.list.candidates().data();
    options.habitsKeyFilter
        = [&f, first](const SearchCandidate *const &candidate) { return f.keys[size_t(candidate - first)]; };
    QVAbbreviationSearchSwitches switches;
    switches.useObjectHabits = useObjectHabits; // on: every table is read
    options.switches = switches;
    if (withHabits) {
        options.objectHabits = &f.store->objectHabits();
        options.abbreviationHabits = f.store->abbreviationHabitsForAbbreviation(abbreviation);
        options.lastAccessTimestamps = &f.lastAccess;
    }
    qsizetype results = 0;
    for (auto _ : state) {
        const auto found = objectsForAbbreviation(f.pointers, abbreviation, options);
        results = found->size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = benchmark::Counter(double(results));
}

void SearchWithHabits(benchmark::State &state)
{
    search(state, true);
}
BENCHMARK(SearchWithHabits)->ArgName("chars")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The registered switches: use counts are not read.
void SearchWithDefaultHabits(benchmark::State &state)
{
    search(state, true, false);
}
BENCHMARK(SearchWithDefaultHabits)->ArgName("chars")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void SearchWithoutHabits(benchmark::State &state)
{
    search(state, false);
}
BENCHMARK(SearchWithoutHabits)->ArgName("chars")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
