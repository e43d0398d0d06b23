// The clipboard history's cost: saving and loading its cache with 100, 1,000
// and 10,000 entries of 1 KB text and with 100 screenshots (1920 × 1080 PNG),
// the file size and the peak memory a load adds; adding one copy to a
// history of 1,000 entries; and the sampling step when nothing changed,
// which runs twice a second for as long as Zinnor runs. Also the store's own
// load of 1,000 and 10,000 stored entries, as at Zinnor's start.
//
// Runs in a temporary home on the offscreen platform: it never touches the
// user's clipboard or history.
#include "ProcessMemory.h"
#include "QVCacheManager.h"
#include "QVKeyedArchive.h"
#include "QVPasteboard.h"
#include "QVUserDefaults.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRClipboardHistoryStore.h"
#include "QVZRPlainItemStore.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace zinnor {

namespace {

// Returns exactly 1,024 ASCII characters, which start with the index so that no two entries have
// the same text. For index 7 the nine characters "Entry 7: " and 24 repeats of the 44-character
// phrase make 1,065, cut to 1,024.
QString oneKilobyte(int index)
{
    QString text = QStringLiteral("Entry %1: ").arg(index);
    while (text.size() < 1024)
        text += QStringLiteral("the quick brown fox jumps over the lazy dog ");
    return text.left(1024);
}

// The index sets the background hue, the shift of the dots and their blue value, so the pictures
// differ in content. The hue alone would repeat after 120 pictures.
QByteArray screenshot(int index)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 3 % 360, 120, 200));
    // Some detail, as a real screen has.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = (y + index) % 13; x < image.width(); x += 13)
            image.setPixel(x, y, qRgb(x % 256, y % 256, index % 256));
    QByteArray png;
    // The buffer writes straight into png, which is declared first and so outlives it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Builds each entry through a temporary pasteboard and the item's own encoding, so the general
// pasteboard is left alone. The callers run it before their timed loops, so making the texts and
// pictures is not measured.
QVariantList storedHistory(int count, bool images)
{
    QVariantList list;
    for (int index = 0; index < count; ++index) {
        auto pasteboard = QVPasteboard::temporaryPasteboard();
        if (images)
            pasteboard->setData(screenshot(index), QVPasteboardTypePNG);
        else
            setString(*pasteboard, oneKilobyte(index));
        list.append(QVZRClipboardHistoryItem::itemWithPasteboard(*pasteboard, QStringLiteral("Bench"))->encoded());
    }
    return list;
}

// Used just for the file size. The name is spelled out here and has to agree with the store's
// cacheName(): for a file that does not exist, QFileInfo reports a size of 0.
QString cachePath()
{
    return QVCacheManager::cacheFolderPath() + QStringLiteral("/ClipboardHistory.cache");
}

void saveAndLoad(benchmark::State &state, bool images)
{
    const QVariantList history = storedHistory(int(state.range(0)), images);
    double saveSeconds = 0;
    double loadSeconds = 0;
    qint64 peakKilobytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QVCacheManager::saveCache(history, QVZRClipboardHistoryStore::cacheName());
        saveSeconds += timer.nsecsElapsed() / 1e9;

        // The peak is reset after the save and before the baseline is read. Otherwise VmHWM would
        // still include what building and saving the history took.
        ProcessMemory::resetPeak();
        const qint64 before = ProcessMemory::statusKilobytes("VmRSS:");
        timer.restart();
        const QVariant read = QVCacheManager::cacheNamed(QVZRClipboardHistoryStore::cacheName(), QMetaType::QVariantList);
        // Overwritten in each pass, so it shows the last read alone, while save_ms and load_ms are
        // means over the passes.
        state.counters["read_ms"] = timer.nsecsElapsed() / 1e6;
        // The decoded entries and the value read are alive together until the pass ends, so the
        // peak covers both.
        QList<std::shared_ptr<QVZRClipboardHistoryItem>> entries;
        for (const QVariant &value : read.toList())
            entries.append(QVZRClipboardHistoryItem::decoded(value));
        loadSeconds += timer.nsecsElapsed() / 1e9;
        peakKilobytes = std::max(peakKilobytes, ProcessMemory::statusKilobytes("VmHWM:") - before);
        benchmark::DoNotOptimize(entries);
    }
    const double iterations = double(state.iterations());
    state.counters["file_KB"] = double(QFileInfo(cachePath()).size()) / 1024.0;
    state.counters["save_ms"] = saveSeconds / iterations * 1000.0;
    state.counters["load_ms"] = loadSeconds / iterations * 1000.0;
    state.counters["load_peak_KB"] = double(peakKilobytes);
}

void BM_TextHistorySaveAndLoad(benchmark::State &state)
{
    saveAndLoad(state, false);
}
BENCHMARK(BM_TextHistorySaveAndLoad)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScreenshotHistorySaveAndLoad(benchmark::State &state)
{
    saveAndLoad(state, true);
}
BENCHMARK(BM_ScreenshotHistorySaveAndLoad)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// Zinnor's start with a stored history: the store reads its cache file and
// makes the entries, as it does when it is switched on.
void BM_HistoryStoreLoadsItsCache(benchmark::State &state)
{
    const QVariantList history = storedHistory(int(state.range(0)), false);
    QVCacheManager::saveCache(history, QVZRClipboardHistoryStore::cacheName());
    // Set before the store is constructed below. The setting outlasts this benchmark; store() puts
    // its own capacity in place when it is first called.
    QVUserDefaults::standardUserDefaults().setInteger(-1, QStringLiteral("ClipboardHistoryCapacity"));
    QVZRClipboardHistoryStore::Environment environment;
    environment.installsHooks = false;
    environment.canSample = false;
    qsizetype entries = 0;
    QList<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QVZRClipboardHistoryStore loaded(environment);
        entries = loaded.entries().size();
        samples.append(timer.nsecsElapsed() / 1e6);
        state.PauseTiming();
        // Writes the full history again with the clock paused, so that the next pass starts from
        // the same file. The store is destroyed after timing resumes, so its destruction counts in
        // the benchmark's own time but not in the samples.
        QVCacheManager::saveCache(history, QVZRClipboardHistoryStore::cacheName());
        state.ResumeTiming();
    }
    std::sort(samples.begin(), samples.end());
    state.counters["entries"] = double(entries);
    state.counters["load_median_ms"] = samples.isEmpty() ? 0 : samples.at(samples.size() / 2);
}
BENCHMARK(BM_HistoryStoreLoadsItsCache)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One store shared by the two benchmarks below, made on the first call, which must come after main
// has set up the application and the item store. It is never deleted, so no destructor runs at
// exit, when the application is already gone.
QVZRClipboardHistoryStore &store()
{
    static QVZRClipboardHistoryStore *made = [] {
        QVUserDefaults::standardUserDefaults().setInteger(1000, QStringLiteral("ClipboardHistoryCapacity"));
        QVZRClipboardHistoryStore::Environment environment;
        environment.originator = [](const QVProcessPtr &) {
            return QVZRClipboardOriginator{QStringLiteral("Bench"), QStringLiteral("org.example.Bench")};
        };
        environment.installsHooks = false;
        return new QVZRClipboardHistoryStore(environment);
    }();
    return *made;
}

// The library may call this several times while it settles on an iteration count, and each call
// fills the history again before timing. The timed step includes making the text and setting the
// pasteboard.
void BM_AddCopyToHistoryOf1000(benchmark::State &state)
{
    QVZRClipboardHistoryStore &history = store();
    int index = 0;
    for (; index < 1000; ++index) {
        setString(QVPasteboard::generalPasteboard(), oneKilobyte(index));
        // Takes each text before the next one replaces it on the pasteboard.
        history.checkPasteboard();
    }
    for (auto _ : state) {
        QVPasteboard &general = QVPasteboard::generalPasteboard();
        general.clearContents();
        // The index stands at 1000 after the filling, so the first timed text is number 1001 and
        // none repeats within a call.
        setString(general, oneKilobyte(++index));
        history.checkPasteboard();
    }
    state.counters["entries"] = double(history.entries().size());
}
BENCHMARK(BM_AddCopyToHistoryOf1000)->Unit(benchmark::kMicrosecond);

void BM_SamplingStepWithoutChange(benchmark::State &state)
{
    QVZRClipboardHistoryStore &history = store();
    // Takes up any change still pending, so that the timed calls find nothing new.
    history.checkPasteboard();
    for (auto _ : state)
        history.checkPasteboard();
}
BENCHMARK(BM_SamplingStepWithoutChange)->Unit(benchmark::kNanosecond);

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Without a valid folder the path would be empty and the variables below would name folders
    // such as "/data".
    if (!home.isValid())
        return 2;
    // The environment has to be set before QApplication is constructed, since Qt picks its
    // platform plugin there.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the benchmark flags it knows from argv, so whatever is left is
    // reported and ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
