// Themes and the result list: a cached and an uncached theme look-up, and
// painting 64 result rows. The paint benchmark also counts how often the
// theme dictionaries are read: once per key on the first paint, then never
// while the caches hold (reported as counters).
#include "QVZRItemListCell.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemListViewController.h"
#include "QVZRTheme.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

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
    void willBeginDragSelectionFromRow(QVZRItemListViewController &, qint64, const QVRange &) override { }
    void dragSelectRowsInRange(QVZRItemListViewController &, const QVRange &) override { }
    void didEndDragSelectingRange(QVZRItemListViewController &, const QVRange &) override { }
    std::shared_ptr<QVZRItem> beginDraggingSelectedItems(QVZRItemListViewController &) override { return nullptr; }
    void noteDragOperationDidEnd(QVZRItemListViewController &, Qt::DropAction) override { }
};

std::shared_ptr<QVZRTheme> defaultTheme()
{
    static std::shared_ptr<QVZRTheme> theme = QVZRTheme::themeWithIdentifier(QVZRTheme::defaultThemeIdentifier(), false);
    return theme;
}

void BM_CachedLookup(benchmark::State &state)
{
    const auto theme = defaultTheme();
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
        theme->synchronize();
        benchmark::DoNotOptimize(theme->colorForKey(QStringLiteral("itemListSubtitleTextColor")));
    }
}
BENCHMARK(BM_UncachedLookup);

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
    table->resize(600, 64 * table->rowPitch());
    controller.reloadItemsInDisplayContext(nullptr, 3);
    QImage image(table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);

    const quint64 before = QVZRTheme::dictionaryReadCount();
    table->viewport()->render(&image);
    const quint64 firstPaint = QVZRTheme::dictionaryReadCount() - before;
    const quint64 beforeRepaints = QVZRTheme::dictionaryReadCount();
    for (int i = 0; i < 100; ++i)
        table->viewport()->render(&image);
    const quint64 repaints = QVZRTheme::dictionaryReadCount() - beforeRepaints;

    for (auto _ : state)
        table->viewport()->render(&image);
    state.counters["dictionaryReadsFirstPaint"] = double(firstPaint);
    state.counters["dictionaryReadsOver100Repaints"] = double(repaints);
}
BENCHMARK(BM_Paint64Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
