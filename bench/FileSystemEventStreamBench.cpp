// What file-system event streams cost: starting a stream on a tree of 10,000
// folders (each folder gets its watch); starting one on a tree shaped like a
// home (20,420 folders four deep under names of ordinary length), with the
// heap a started stream holds per watched folder; and handing over 10,000
// files created in a watched folder at latency 0, timed from the first
// creation until the last file has been delivered. The stream of the second runs on a thread of
// its own, as the indexing engine's streams run on its observation thread,
// while this thread makes the files.
//
// Both need one inotify watch per folder within the per-user limit
// (fs.inotify.max_user_watches) and room in the kernel's event queue
// (fs.inotify.max_queued_events); a run that hits either is reported as
// skipped with the reason, never left waiting.
#include "QVFileSystemEventStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace zinnor {

namespace {

constexpr int TopFolders = 100;
constexpr int FoldersPerTopFolder = 99; // 100 + 100 × 99 = 10,000 folders
constexpr int FolderCount = TopFolders + TopFolders * FoldersPerTopFolder;
constexpr int FileCount = 10000;
// A delivery that has not ended by then has lost events.
constexpr auto DeliveryDeadline = std::chrono::seconds(60);

qint64 kernelSetting(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().trimmed().toLongLong();
}

// The tree of 10,000 folders, made once for the whole run; empty when it
// cannot be made.
QString folderTree()
{
    static QTemporaryDir folder;
    static const QString root = [] {
        if (!folder.isValid())
            return QString();
        const QString path = QFileInfo(folder.path()).canonicalFilePath() + QStringLiteral("/tree");
        for (int top = 0; top < TopFolders; ++top) {
            for (int inner = 0; inner < FoldersPerTopFolder; ++inner) {
                if (!QDir().mkpath(QStringLiteral("%1/%2/%3").arg(path).arg(top).arg(inner)))
                    return QString();
            }
        }
        return path;
    }();
    return root;
}

// Whether the kernel lets a user watch a tree of this many folders; skips
// the benchmark when not.
bool watchesAllowed(benchmark::State &state, qint64 folders)
{
    const qint64 watchLimit = kernelSetting("/proc/sys/fs/inotify/max_user_watches");
    if (watchLimit >= 0 && watchLimit <= folders) {
        state.SkipWithError(("fs.inotify.max_user_watches is " + std::to_string(watchLimit) + ", below the "
                             + std::to_string(folders + 1) + " watches the tree needs")
                                .c_str());
        return false;
    }
    return true;
}

// One round: a stream started on the tree, then stopped. The state's timing
// runs on entry (with timeMaking false, it is paused, and runs only around
// the start) and is paused on return. False, the benchmark skipped, when the
// stream did not start or a folder refused its watch.
bool startStreamOnce(benchmark::State &state, const QString &tree, bool timeMaking)
{
    auto stream = QVFileSystemEventStream::streamForPath(tree);
    stream->setLatency(0);
    bool refused = false;
    stream->setEventHandler([&refused](QVFileSystemEventStream &, const QVFileSystemEvent &event) {
        refused = refused || (event.flags() & QVFileSystemEvent::UserDropped);
    });
    if (!timeMaking)
        state.ResumeTiming();
    const bool started = stream->start();
    state.PauseTiming();
    stream->flushSync();
    stream.reset();
    if (!started || refused) {
        state.SkipWithError(started ? "a folder refused its watch (fs.inotify.max_user_watches is shared by "
                                      "every program of the user)"
                                    : "the stream did not start");
        return false;
    }
    return true;
}

void StartStreamOnFolderTree(benchmark::State &state)
{
    if (!watchesAllowed(state, FolderCount))
        return;
    const QString tree = folderTree();
    if (tree.isEmpty()) {
        state.SkipWithError("cannot make the folder tree");
        return;
    }
    for (auto _ : state) {
        if (!startStreamOnce(state, tree, true))
            break;
        state.ResumeTiming();
    }
    state.counters["folders"] = FolderCount;
}
BENCHMARK(StartStreamOnFolderTree)->Unit(benchmark::kMillisecond);

// A home's shape: 20 top folders of 20 projects of 50 sections each.
constexpr int HomeTopFolders = 20;
constexpr int HomeProjects = 20;
constexpr int HomeSections = 50;
constexpr int HomeFolderCount
    = 1 + HomeTopFolders + HomeTopFolders * HomeProjects + HomeTopFolders * HomeProjects * HomeSections;

QString homeTree()
{
    static QTemporaryDir folder;
    static const QString root = [] {
        if (!folder.isValid())
            return QString();
        const QString path = QFileInfo(folder.path()).canonicalFilePath() + QStringLiteral("/home");
        for (int top = 0; top < HomeTopFolders; ++top) {
            for (int project = 0; project < HomeProjects; ++project) {
                for (int section = 0; section < HomeSections; ++section) {
                    if (!QDir().mkpath(QStringLiteral("%1/Documents %2/project-alpha-%3/chapter-%4")
                                           .arg(path)
                                           .arg(top, 2, 10, QLatin1Char('0'))
                                           .arg(project, 3, 10, QLatin1Char('0'))
                                           .arg(section, 4, 10, QLatin1Char('0'))))
                        return QString();
                }
            }
        }
        return path;
    }();
    return root;
}

size_t heapInUse()
{
    // Blocks above the mapping threshold are counted apart.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap a started stream holds, with the thread's inotify instance that
// it makes.
size_t heapOfStartedStream(const std::shared_ptr<QVFileSystemEventStream> &stream, bool &started)
{
    malloc_trim(0);
    const size_t before = heapInUse();
    started = stream->start();
    stream->flushSync();
    return heapInUse() - before;
}

// The time to set the watches on the home, and the heap the started stream
// holds per folder: its tables and its share of the thread's inotify
// instance, less the instance's own buffers (what a stream on an empty
// folder holds); and what a second stream on the same folders adds.
void StartStreamOnHomeTree(benchmark::State &state)
{
    if (!watchesAllowed(state, HomeFolderCount))
        return;
    const QString tree = homeTree();
    if (tree.isEmpty()) {
        state.SkipWithError("cannot make the folder tree");
        return;
    }
    QTemporaryDir empty;
    bool started = false;
    const size_t fixedCost = heapOfStartedStream(QVFileSystemEventStream::streamForPath(empty.path()), started);
    int watches = 0;
    double bytesPerFolder = 0;
    double secondStreamBytesPerFolder = 0;
    {
        const auto stream = QVFileSystemEventStream::streamForPath(tree);
        bytesPerFolder = (double(heapOfStartedStream(stream, started)) - double(fixedCost)) / HomeFolderCount;
        watches = stream->watchCount();
        // A second stream on the same folders, as two rules that overlap.
        const auto second = QVFileSystemEventStream::streamForPath(tree);
        secondStreamBytesPerFolder = double(heapOfStartedStream(second, started)) / HomeFolderCount;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!startStreamOnce(state, tree, false))
            break;
        state.ResumeTiming();
    }
    state.counters["folders"] = HomeFolderCount;
    state.counters["watches"] = watches;
    state.counters["bytes_per_folder"] = bytesPerFolder;
    state.counters["second_stream_bytes_per_folder"] = secondStreamBytesPerFolder;
}
BENCHMARK(StartStreamOnHomeTree)->Unit(benchmark::kMillisecond);

void DeliverNewFiles(benchmark::State &state)
{
    const qint64 queueLength = kernelSetting("/proc/sys/fs/inotify/max_queued_events");
    QThread thread;
    thread.start();
    QObject onThread;
    onThread.moveToThread(&thread);
    const auto onThatThread = [&](const std::function<void()> &work) {
        QMetaObject::invokeMethod(&onThread, work, Qt::BlockingQueuedConnection);
    };

    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        const QString path = QFileInfo(folder.path()).canonicalFilePath();
        std::atomic<int> created = 0;
        std::atomic<bool> dropped = false;
        auto stream = QVFileSystemEventStream::streamForPath(path);
        stream->setIncludeFileEvents(true);
        stream->setLatency(0);
        stream->setEventHandler([&](QVFileSystemEventStream &, const QVFileSystemEvent &event) {
            if (event.flags() & QVFileSystemEvent::MustScanSubDirs)
                dropped = true;
            else if (event.itemCreated())
                ++created;
        });
        bool started = false;
        onThatThread([&] { started = stream->start(); });
        const QByteArray prefix = QFile::encodeName(path) + "/file-";
        state.ResumeTiming();

        for (int i = 0; i < FileCount; ++i) {
            const int fd = ::open(prefix + QByteArray::number(i), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        const auto deadline = std::chrono::steady_clock::now() + DeliveryDeadline;
        while (started && created < FileCount && !dropped && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));

        state.PauseTiming();
        onThatThread([&] { stream.reset(); });
        if (!started || dropped || created < FileCount) {
            state.SkipWithError(!started      ? "the stream did not start"
                                    : dropped ? ("the kernel's event queue overflowed (fs.inotify.max_queued_events is "
                                                 + std::to_string(queueLength) + ")")
                                                    .c_str()
                                              : "not every file was delivered");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["files"] = FileCount;
    thread.quit();
    thread.wait();
}
BENCHMARK(DeliverNewFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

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
