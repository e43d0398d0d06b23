// Speed and allocations of Open Location's suggestions, which rank every URL
// item of the index on each keystroke: 10k and 100k generated addresses,
// the typed prefixes of "apple store" one after another as the field sends
// them. Reports the median and the 99th percentile per keystroke, and the
// allocations per keystroke after the first (the relevance records are
// reused; what remains are the suggestion rows and the split words).
#include "QVEnumerator.h"
#include "QVZRItemStore.h"
#include "QVZRURLItem.h"
#include "QVZRURLTextInputHandler.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace zinnor {

namespace {

std::atomic<quint64> allocationCount{0};

} // namespace

// Every allocation of the process goes through malloc; these forward to the
// C library's own functions and count.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);

void *malloc(size_t size)
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, size_t size)
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
}

namespace {

class ListedItemStore : public QVZRItemStore
{
public:
    QString className() const override { return QStringLiteral("ListedItemStore"); }
    bool isItemEnabled(const QVZRItem &) const override { return true; }
    void enableItem(const QVZRItem &) override { }
    void disableItem(const QVZRItem &) override { }
    QString aliasNameForItem(const QVZRItem &) const override { return QString(); }
    void setAliasNameForItem(const QString &, const QVZRItem &) override { }
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64) const override
    {
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(items);
    }
    QVZRItemList items;
};

std::shared_ptr<ListedItemStore> storeWithAddresses(int count)
{
    static const char *const hosts[] = {"apple.com", "www.example.org", "news.example.com", "shop.example.co.uk",
                                        "docs.example.net", "mail.example.com", "www.store.example"};
    static const char *const words[] = {"apple", "store", "news", "products", "index", "search", "page", "story"};
    auto store = std::make_shared<ListedItemStore>();
    quint32 state = 1;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (int i = 0; i < count; ++i) {
        QString address = QStringLiteral("https://") + QString::fromLatin1(hosts[next() % std::size(hosts)]) + u'/';
        for (quint32 part = 0, parts = 1 + next() % 4; part < parts; ++part)
            address += QString::fromLatin1(words[next() % std::size(words)]) + u'/' + QString::number(next());
        store->items.append(QVZRURLItem::urlItemWithParent(nullptr, address, QStringLiteral("Page %1").arg(i)));
    }
    return store;
}

void BM_OpenLocationKeystrokes(benchmark::State &state)
{
    QVZRItemStore::setSharedStore(storeWithAddresses(int(state.range(0))));
    const QString typed = QStringLiteral("apple store");
    QVZRURLTextInputHandler handler{QString()};
    std::vector<double> milliseconds;
    quint64 allocations = 0;
    quint64 keystrokes = 0;
    bool first = true;
    for (auto _ : state) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            const QString text = typed.left(length);
            const quint64 before = allocationCount.load(std::memory_order_relaxed);
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(handler.suggestionItemsForString(text));
            const auto end = std::chrono::steady_clock::now();
            milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            if (!first) {
                allocations += allocationCount.load(std::memory_order_relaxed) - before;
                ++keystrokes;
            }
            first = false;
        }
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["keystrokes"] = double(milliseconds.size());
    state.counters["p50_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p99_ms"] = milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 99 / 100)];
    state.counters["allocations_per_keystroke"] = keystrokes ? double(allocations) / double(keystrokes) : 0;
    QVZRItemStore::setSharedStore(nullptr);
}
BENCHMARK(BM_OpenLocationKeystrokes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
