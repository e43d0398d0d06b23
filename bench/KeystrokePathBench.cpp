// A keystroke's path through the main window's code over a 100k-item index,
// called in process (no event loop, no X server, nothing drawn):
// abbreviations of four letters typed letter by letter, each letter
// going through the abbreviation collector, the controller's text decision,
// the search over the index's table (narrowed to the last keystroke's
// candidates after the first letter), and the result list's content and
// notifications, on the offscreen platform in a temporary home. Reports the
// time per keystroke (p50 and p99, and p50 by abbreviation length), without
// habits and with a user's habits, the time to read the index into the
// search's table, and, for comparison, the matcher alone over all 100k items
// for the same abbreviations (what every keystroke would cost without the
// table and without narrowing).
#include "QVAbbreviationMatcher.h"
#include "QVKeyEvent.h"
#include "QVZRAbbreviationCollector.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRHabitsStore.h"
#include "QVZRItem.h"
#include "QVZRItemSearchTable.h"
#include "QVZRMainWindowController.h"
#include "QVZRPlainItemStore.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRWindow.h"
#include "SearchCandidates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace zinnor {

namespace {

// The number of indexed items: 100,000, or ZINNOR_KEYSTROKE_INDEX_SIZE
// (for instance 1000000 for a very large index).
int indexSize()
{
    bool ok = false;
    const int size = qEnvironmentVariableIntValue("ZINNOR_KEYSTROKE_INDEX_SIZE", &ok);
    return ok && size > 0 ? size : 100000;
}

class BenchItem : public QVZRItem
{
public:
    QString name;
    QString originalName() const override { return name; }
};

class BenchStore : public QVZRPlainItemStore
{
public:
    QVZRItemList items;
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64) const override
    {
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(items);
    }
};

std::shared_ptr<BenchStore> benchStore;
QVZRMainWindowController *benchController = nullptr;

// Abbreviations that the generated names answer with many, fewer and few
// matches as they grow.
const QStringList &abbreviations()
{
    static const QStringList words
        = {QStringLiteral("kamo"), QStringLiteral("docu"), QStringLiteral("proj"), QStringLiteral("term"),
           QStringLiteral("sett"), QStringLiteral("mail"), QStringLiteral("note"), QStringLiteral("arch"),
           QStringLiteral("prev"), QStringLiteral("comp"), QStringLiteral("sysm"), QStringLiteral("quen")};
    return words;
}

double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t index = std::min(samples.size() - 1, size_t(fraction * double(samples.size())));
    return samples[index];
}

void reportPercentiles(benchmark::State &state, const std::vector<double> &samples,
                       const std::array<std::vector<double>, 4> &byLength)
{
    state.counters["p50_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
    for (size_t length = 0; length < byLength.size(); ++length)
        state.counters["len" + std::to_string(length + 1) + "_p50_ms"] = percentile(byLength[length], 0.5);
}

// Every letter through the collector, whose abbreviation reaches the
// controller as the window's observation passes it.
void BM_Keystroke(benchmark::State &state)
{
    QVZRAbbreviationCollector collector;
    QObject::connect(&collector, &QVZRAbbreviationCollector::abbreviationChanged, [](const QString &abbreviation) {
        benchController->abbreviationSearch().pasteAbbreviation(abbreviation);
    });
    benchController->abbreviationSearch().setAbbreviationCollector(&collector);
    std::vector<double> samples;
    std::array<std::vector<double>, 4> byLength;
    qsizetype next = 0;
    double shown = 0;
    for (auto _ : state) {
        const QString &word = abbreviations().at(next++ % abbreviations().size());
        collector.reset();
        double total = 0;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const QVKeyEvent event = QVKeyEvent::keyDown(word.mid(i, 1));
            QElapsedTimer timer;
            timer.start();
            collector.takeAbbreviationCharacterFromEvent(event);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            samples.push_back(ms);
            byLength[size_t(i)].push_back(ms);
            total += ms;
            shown += double(benchController->itemListManager()->numberOfItems());
        }
        state.SetIterationTime(total / 1000.0);
    }
    benchController->abbreviationSearch().setAbbreviationCollector(nullptr);
    state.counters["keystrokes"] = double(samples.size());
    state.counters["rows_per_keystroke"] = samples.empty() ? 0 : shown / double(samples.size());
    reportPercentiles(state, samples, byLength);
}
BENCHMARK(BM_Keystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same with habits as a user's store holds them: a few hundred items
// used (some a moment ago), with places for some abbreviations, all of which
// the search reads at every keystroke.
void BM_KeystrokeWithHabits(benchmark::State &state)
{
    static const bool learned = [] {
        QVZRHabitsStore &habits = QVZRHabitsStore::sharedStore();
        QRandomGenerator random(11);
        for (int use = 0; use < 600; ++use) {
            const auto &item = benchStore->items.at(qsizetype(random.bounded(quint32(benchStore->items.size()))));
            const QString &word = abbreviations().at(use % abbreviations().size());
            habits.registerObjectKey(item->itemIdentifier().toString(), word.left(1 + use % 3), nullptr, false,
                                     false);
        }
        return true;
    }();
    (void)learned;
    BM_Keystroke(state);
}
BENCHMARK(BM_KeystrokeWithHabits)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Reading the whole index into the search's table, which the first search
// after a change of the index does.
void BM_FillIndexTable(benchmark::State &state)
{
    QVZRItemSearchTable table;
    for (auto _ : state) {
        table.assign(benchStore->items, QVZRItemSearchTableReaders());
        benchmark::DoNotOptimize(table.size());
    }
}
BENCHMARK(BM_FillIndexTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The matcher alone over every item, for each prefix of the same
// abbreviations: the share of a keystroke that the ranking takes when
// nothing is narrowed.
void BM_MatcherAloneOverTheWholeIndex(benchmark::State &state)
{
    QVAbbreviationSearchOptions<std::shared_ptr<QVZRItem>> options;
    QVUseSearchCharactersProviderFilters(options);
    options.priorityFilter = [](const std::shared_ptr<QVZRItem> &item) { return item->baseRatingAdjustment(); };
    options.habitsKeyFilter = [](const std::shared_ptr<QVZRItem> &item) { return item->itemIdentifier().toString(); };
    options.switches = QVAbbreviationSearchSwitches::fromUserDefaults();
    std::vector<double> samples;
    std::array<std::vector<double>, 4> byLength;
    qsizetype next = 0;
    for (auto _ : state) {
        const QString &word = abbreviations().at(next++ % abbreviations().size());
        double total = 0;
        for (qsizetype length = 1; length <= word.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            auto result = objectsForAbbreviation(benchStore->items, word.left(length), options);
            benchmark::DoNotOptimize(result);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            samples.push_back(ms);
            byLength[size_t(length - 1)].push_back(ms);
            total += ms;
        }
        state.SetIterationTime(total / 1000.0);
    }
    reportPercentiles(state, samples, byLength);
}
BENCHMARK(BM_MatcherAloneOverTheWholeIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    benchStore = std::make_shared<BenchStore>();
    QVZRItemStore::setSharedStore(benchStore);
    int serial = 0;
    for (const QByteArray &name : generateNames(indexSize())) {
        auto item = QVZRItem::create<BenchItem>(nullptr, QStringLiteral("bench:%1").arg(serial++));
        item->name = QString::fromUtf8(name);
        benchStore->items.append(item);
    }
    // Build every item's search characters before measuring, as the index
    // has them after its scan.
    for (const auto &item : std::as_const(benchStore->items))
        item->aasHash();

    QVZRInstallTextInputHandlers();
    QVZRMainWindowController::install();
    {
        QVZRWindow window;
        benchController = dynamic_cast<QVZRMainWindowController *>(window.delegate());
        if (!benchController)
            return 2;
        // Nothing to give way to: every search runs to its end.
        benchController->abbreviationSearch().setBreakConditionFactory({});
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        benchController = nullptr;
    }
    QVZRWindowDelegate::setFactory(nullptr);
    QVZRItemStore::setSharedStore(nullptr);
    return 0;
}
