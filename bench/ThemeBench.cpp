// Themes and the result list: a cached and an uncached theme look-up, and
// painting 64 result rows. The paint benchmark also counts how often the
// theme dictionaries are read, in all and by key: once per key and theme of
// the chain on the first paint, then never while the caches hold (reported
// as counters). Runs in a temporary home: the support folder's themes are
// looked for there, never in the user's.
#include "QVZRItemListCell.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemListViewController.h"
#include "QVZRTheme.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace zinnor {

namespace {

// Smallest item the list can draw: a title set by the benchmark and a subtitle built from it.
// Since the subtitle is shown for every display context, each row has both lines of text to paint.
class BenchItem : public QVZRItem
{
public:
    QString title;
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *, quint64) const override { return title; }
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *) const override
    {
        return QStringLiteral("/home/user/Documents/") + title;
    }
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *) const override { return true; }
};

// Feeds the controller straight from `items`; the selection, double-click and drag hooks do
// nothing, because the benchmark only paints. The controller is given a plain pointer to it, so
// the delegate is declared before the controller and destroyed after it.
class BenchDelegate : public QVZRItemListViewControllerDelegate
{
public:
    QVZRItemList items;
    qreal itemListRowHeight(QVZRItemListViewController &) override { return 42; }
    qint64 numberOfItems(QVZRItemListViewController &) override { return items.size(); }
    std::shared_ptr<QVZRItem> itemAtIndex(QVZRItemListViewController &, qint64 index) override { return items.value(index); }
    void selectionDidChange(QVZRItemListViewController &) override { }
    void doubleClick(QVZRItemListViewController &) override { }
    void prepareForDrawingRowsInRange(QVZRItemListViewController &, const QVRange &) override { }
    bool canDragRowsWithIndexes(QVZRItemListViewController &, const QList<qint64> &) override { return true; }
    void willBeginDragSelectionFromRow(QVZRItemListViewController &, qint64, const std::optional<QVRange> &) override {
    }
    void dragSelectRowsInRange(QVZRItemListViewController &, const QVRange &) override { }
    void didEndDragSelectingRange(QVZRItemListViewController &, const QVRange &) override { }
    std::shared_ptr<QVZRItem> beginDraggingSelectedItems(QVZRItemListViewController &) override { return nullptr; }
    void noteDragOperationDidEnd(QVZRItemListViewController &, Qt::DropAction) override { }
};

std::shared_ptr<QVZRTheme> defaultTheme()
{
    // Looked up on the first call, which comes from a running benchmark and so after main has
    // redirected the home folders; later calls share the same theme.
    static std::shared_ptr<QVZRTheme> theme = QVZRTheme::themeWithIdentifier(QVZRTheme::defaultThemeIdentifier(), false);
    return theme;
}

void BM_CachedLookup(benchmark::State &state)
{
    const auto theme = defaultTheme();
    // This untimed look-up fills the cache, so that the first timed iteration is a hit like the
    // rest.
    theme->colorForKey(QStringLiteral("itemListSubtitleTextColor"));
    for (auto _ : state)
        benchmark::DoNotOptimize(theme->colorForKey(QStringLiteral("itemListSubtitleTextColor")));
}
BENCHMARK(BM_CachedLookup);

// Each iteration empties the caches first: a reference through the parent
// chain, an expression and a colour parse.
void BM_UncachedLookup(benchmark::State &state)
{
    const auto theme = QVZRTheme::baseTheme();
    for (auto _ : state) {
        // Emptying is inside the timed loop, so its cost is part of the reported time.
        theme->synchronize();
        benchmark::DoNotOptimize(theme->colorForKey(QStringLiteral("itemListSubtitleTextColor")));
    }
}
BENCHMARK(BM_UncachedLookup);

// Sets up the list, counts dictionary reads over 1 + 100 paints, and only then times painting. The
// benchmark library may call the function several times while it settles on an iteration count,
// and everything before the timed loop runs again on each call.
void BM_Paint64Rows(benchmark::State &state)
{
    BenchDelegate delegate;
    for (int i = 0; i < 64; ++i) {
        auto item = QVZRItem::create<BenchItem>(nullptr, QStringLiteral("bench:%1").arg(i));
        item->title = QStringLiteral("Result number %1").arg(i);
        delegate.items.append(item);
    }
    QVZRItemListViewController controller(&delegate);
    const auto theme = QVZRTheme::themeWithIdentifier(QVZRTheme::defaultThemeIdentifier(), false);
    controller.setTheme(theme);
    QVZRItemListTableView *table = controller.tableView();
    // Tall enough for 64 rows at the table's own pitch, so one render covers the list and not just
    // a screenful: a pitch of 44 would give 2816 pixels. The image takes its size from the
    // viewport and therefore has to come after this.
    table->resize(600, 64 * table->rowPitch());
    controller.reloadItemsInDisplayContext(nullptr, 3);
    QImage image(table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);

    // The read counts are static totals that earlier benchmarks have already raised, so only
    // differences between two snapshots mean anything.
    const quint64 before = QVZRTheme::dictionaryReadCount();
    const QHash<QString, quint64> byKeyBefore = QVZRTheme::dictionaryReadCountsByKey();
    table->viewport()->render(&image);
    const quint64 firstPaint = QVZRTheme::dictionaryReadCount() - before;
    const QHash<QString, quint64> byKeyFirst = QVZRTheme::dictionaryReadCountsByKey();
    const quint64 beforeRepaints = QVZRTheme::dictionaryReadCount();
    for (int i = 0; i < 100; ++i)
        table->viewport()->render(&image);
    const quint64 repaints = QVZRTheme::dictionaryReadCount() - beforeRepaints;
    const QHash<QString, quint64> byKeyRepaints = QVZRTheme::dictionaryReadCountsByKey();
    // Keys read, and the most reads of any one key.
    auto perKey = [](const QHash<QString, quint64> &from, const QHash<QString, quint64> &to) {
        quint64 keys = 0;
        quint64 most = 0;
        for (auto it = to.constBegin(); it != to.constEnd(); ++it) {
            // A key missing from the earlier snapshot counts from 0. A key going from 5 to 7 gives
            // 2 reads, a new one at 1 gives 1, and an unchanged one gives 0 and is not counted in
            // `keys`. The subtraction is unsigned, so `from` must be the older snapshot.
            const quint64 reads = it.value() - from.value(it.key());
            keys += reads > 0 ? 1 : 0;
            most = qMax(most, reads);
        }
        return std::pair{keys, most};
    };
    const auto [keysFirst, mostFirst] = perKey(byKeyBefore, byKeyFirst);
    // The snapshot that ends the first paint also starts the repaints, so no read falls between
    // the two intervals.
    const auto [keysRepaints, mostRepaints] = perKey(byKeyFirst, byKeyRepaints);

    // By now the list has been painted 101 times, so this measures repainting and not the first
    // fill of the caches.
    for (auto _ : state)
        table->viewport()->render(&image);
    state.counters["dictionaryReadsFirstPaint"] = double(firstPaint);
    state.counters["dictionaryReadsOver100Repaints"] = double(repaints);
    state.counters["keysReadFirstPaint"] = double(keysFirst);
    state.counters["mostReadsOfAKeyFirstPaint"] = double(mostFirst);
    state.counters["keysReadOver100Repaints"] = double(keysRepaints);
    state.counters["mostReadsOfAKeyOver100Repaints"] = double(mostRepaints);
}
BENCHMARK(BM_Paint64Rows)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    // Declared before the application object, so the folder is removed only after that object is
    // gone.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    // The environment must be set before QApplication is constructed, since Qt chooses its
    // platform plugin there; "offscreen" lets the benchmarks run without a display.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has already taken its own options out of argv, and this call removes the
    // benchmark ones; whatever is left is reported as unrecognized and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
