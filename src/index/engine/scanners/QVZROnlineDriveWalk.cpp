/*
 * Lists a folder tree on a thread of its own, so that a folder that hangs cannot block the caller.
 * The walking thread appends each listing to a shared state and signals; walk() waits on that
 * state until the walk is done, is stopped or makes no progress for too long, then cancels it and
 * returns the entries gathered so far. The mutex guards everything in the state but the atomic
 * cancel flag.
 */
#include "QVZROnlineDriveWalk.h"

#include "QVFileEnumerator.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zinnor {

namespace {

// How often the waiting scanner looks at its stop flag.
constexpr std::chrono::milliseconds stopCheckInterval(100);

// What the walk's thread and the waiting scanner share; the thread keeps it
// alive after the scanner gave up.
struct WalkState
{
    std::mutex mutex;
    std::condition_variable changed;
    QList<std::shared_ptr<QVFile>> entries;
    // Counts failed listings too; a change in it is how the waiting side sees progress.
    quint64 listings = 0;
    bool done = false;
    bool rootFailed = false;
    std::atomic<bool> cancelled = false;
};

// Breadth first: folders wait in a queue with their depth. With levels 0 only the root is listed;
// with 1 its direct subfolders are listed too, but nothing below them.
void runWalk(const std::shared_ptr<WalkState> &state, const QString &root, quint64 levels,
             const QVZROnlineDriveWalk::Lister &lister)
{
    struct Pending
    {
        QString folder;
        quint64 level;
    };
    QList<Pending> pending{{root, 0}};
    bool first = true;
    while (!pending.isEmpty() && !state->cancelled.load()) {
        const Pending next = pending.takeFirst();
        // Called without the lock, so the waiting side can still time out or stop while a listing
        // hangs.
        const std::optional<QList<std::shared_ptr<QVFile>>> listing = lister(next.folder);
        std::lock_guard lock(state->mutex);
        ++state->listings;
        // Only a failed root fails the walk. A subfolder that cannot be listed adds no entries and
        // the walk goes on.
        if (!listing && first)
            state->rootFailed = true;
        first = false;
        if (listing) {
            for (const std::shared_ptr<QVFile> &entry : *listing) {
                if (!entry)
                    continue;
                state->entries.append(entry);
                // Links are reported but not followed, as one pointing back up the tree would
                // repeat it.
                if (next.level < levels && entry->isFolder() && !entry->isSymlink())
                    pending.append({entry->path(), next.level + 1});
            }
        }
        state->changed.notify_all();
    }
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->changed.notify_all();
}

} // namespace

// A path that is no container gives no value, which means failure, while an empty folder gives an
// empty list.
QVZROnlineDriveWalk::Lister QVZROnlineDriveWalk::folderLister()
{
    return [](const QString &folder) -> std::optional<QList<std::shared_ptr<QVFile>>> {
        const std::shared_ptr<QVFile> own = QVFile::fileWithPath(folder);
        if (!own || !own->isContainer())
            return std::nullopt;
        QList<std::shared_ptr<QVFile>> entries;
        QVFileEnumerator enumerator(folder, 0, 0);
        while (const std::optional<std::shared_ptr<QVFile>> entry = enumerator.nextObject())
            entries.append(*entry);
        return entries;
    };
}

// The lister is copied into the detached thread and may still be running after this returns, so it
// must not refer to anything the caller may destroy.
QVZROnlineDriveWalk::Result QVZROnlineDriveWalk::walk(const QString &root, quint64 levels, const Lister &lister,
                                                      int timeoutMs, const std::atomic<bool> *stop)
{
    auto state = std::make_shared<WalkState>();
    // Detached: a listing that never returns must not hold the scan; the
    // thread ends after it, seeing the walk cancelled.
    std::thread([state, root, levels, lister] { runWalk(state, root, levels, lister); }).detach();

    // The limit is for each listing, not for the whole walk: at 5000 ms, ten listings of 3000 ms
    // each pass. Values below 1 count as 1.
    const std::chrono::milliseconds limit(std::max(timeoutMs, 1));
    Result result;
    std::unique_lock lock(state->mutex);
    quint64 seenListings = 0;
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Checked before the stop flag and the deadline, so a finished walk is reported as
        // finished.
        if (state->done) {
            result.outcome = state->rootFailed ? Outcome::failed : Outcome::complete;
            break;
        }
        if (stop && stop->load(std::memory_order_relaxed)) {
            result.outcome = Outcome::stopped;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (state->listings != seenListings) {
            seenListings = state->listings;
            deadline = now + limit;
        } else if (now >= deadline) {
            result.outcome = Outcome::timedOut;
            break;
        }
        // Wakes at least every 100 ms to look at the stop flag, which nothing signals; an early
        // wake just runs the checks again.
        state->changed.wait_until(lock, std::min(deadline, now + stopCheckInterval));
    }
    state->cancelled = true;
    // Taken under the lock, as the thread may still append a late listing to the shared state; the
    // result does not see it.
    result.entries = state->entries;
    return result;
}

} // namespace zinnor
