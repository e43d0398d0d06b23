// A small pool of threads that score the chunks of one large search side by
// side. The search table (the launcher's index) and the matcher (for
// zinnor-filter) cut the candidates they walk into chunks, let the pool's
// threads and the calling thread score them, and then merge what each chunk
// found on the calling thread, chunk by chunk in the walk's order: the
// results are those of a walk on one thread, item for item.
//
// The threads take the chunks one by one from a shared counter, so a thread
// that starts late takes fewer. What no counter can help is a thread that
// the system takes off its processor while it holds a chunk: on a busy
// machine it can come back many milliseconds later, and a search that waits
// for it waits as long. For work that may be done twice (each go writes
// only its own results), runRedoable() does not wait: once every chunk is
// taken, the calling thread does a chunk again whose thread is late, and the
// first go to finish a chunk counts. The late thread finishes its go later,
// unseen, and the caller keeps what that go reads alive until then.
//
// One search at a time uses a pool: a search started while another one runs
// on it (from another thread) scores its chunks on its own thread. The
// threads start with the first search that asks for them and sleep between
// searches.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zinnor {

// ---- Tunables: when a search is walked in parallel ---------------------------
// Below this many candidates to score, a search stays on the calling thread.
// The threads start to pay between 8,192 and 16,384 generated names (the
// MatcherThreads benchmark in bench/SearchBench.cpp: a one-character walk of
// 8,192 names took 1.34 ms on one thread and 1.48-1.62 ms on 2-6, one of
// 16,384 took 2.65 ms and 0.84-1.42 ms). On a busy machine a woken thread can
// wait for a processor for longer than such a walk takes, and the keystrokes
// over a 100k-item index (at most some 45,000 candidates to score) came out
// slower in their 99th percentile; from 65,536 on, the walks of a million
// items gain and those of 100k stay as they were.
inline constexpr qsizetype QVParallelSearchMinimumCandidates = 65536;
// The candidates of one chunk: small enough that the threads share the work
// evenly (a thread kept off its processor holds up one chunk only) and the
// calling thread asks the break condition often, large enough that handing
// out a chunk costs nothing beside scoring it.
inline constexpr qsizetype QVParallelSearchChunkCandidates = 4096;
// The most threads (the calling one included) a search uses.
inline constexpr int QVSearchThreadsMaximum = 8;
// When the calling thread does a chunk of a redoable run again: once its
// thread has held it for this many times the mean time of the chunks done so
// far (counted from when the last chunk was taken), and at least
// QVSearchChunkLateMinimum. A chunk takes some 0.1-0.5 ms; a thread kept off
// its processor comes back after several milliseconds on a busy machine.
inline constexpr int QVSearchChunkLateFactor = 2;
inline constexpr std::chrono::microseconds QVSearchChunkLateMinimum{50};
// -----------------------------------------------------------------------------

class QVSearchThreads
{
public:
    // A pool of `threadCount` threads in all, the calling thread included: 1
    // scores everything on the calling thread. A search walks in parallel
    // from `minimumCandidates` candidates on, in chunks of `chunkCandidates`
    // (at least 1).
    // `lateAfter`, when given, replaces the time after which a held chunk
    // counts as late (0: every chunk still held once all are taken is done
    // again at once, as the tests ask).
    explicit QVSearchThreads(int threadCount, qsizetype minimumCandidates = QVParallelSearchMinimumCandidates,
                             qsizetype chunkCandidates = QVParallelSearchChunkCandidates,
                             std::optional<std::chrono::nanoseconds> lateAfter = std::nullopt);
    ~QVSearchThreads();
    QVSearchThreads(const QVSearchThreads &) = delete;
    QVSearchThreads &operator=(const QVSearchThreads &) = delete;

    // The pool of the process, with a thread for each processor the process
    // may run on (its affinity, as taskset sets it), at most
    // QVSearchThreadsMaximum.
    static QVSearchThreads &shared();
    // The processors the process may run on, at least 1.
    static int availableProcessors();

    int threadCount() const { return m_threadCount; }
    qsizetype chunkCandidates() const { return m_chunkCandidates; }
    // Whether a walk over this many candidates is worth the threads.
    bool pays(qsizetype candidates) const { return m_threadCount > 1 && candidates >= m_minimumCandidates; }

    // Calls work(chunk) once for every chunk from 0 to chunkCount - 1, on the
    // pool's threads and the calling thread, in no set order, and returns when
    // all have returned. Between the chunks it scores itself, the calling
    // thread asks `stop` (when given); once it answers true no further chunk
    // is started, and run() returns false when the started ones are done.
    bool run(size_t chunkCount, const std::function<void(size_t chunk)> &work, const std::function<bool()> &stop = {});

    // The same for work that may be done twice: work(chunk, go) does the chunk
    // for go 0 (the thread that took it) or go 1 (the calling thread, again,
    // when that thread is late), each go writing only results of its own.
    // Returns once every chunk has been done by one go, with `counted[chunk]`
    // saying whose results count; a late go may still be under way, and the
    // pool holds `work` (and what it holds) until it has returned. Whatever
    // else the work reads must stay as it is until then: settle() waits for
    // it. With `stop` as in run(), and no waiting for the started chunks when
    // it answers true (the answer is then false and `counted` says nothing).
    bool runRedoable(size_t chunkCount, std::function<void(size_t chunk, int go)> work,
                     std::vector<quint8> &counted, const std::function<bool()> &stop = {});

    // Waits until no thread of the pool works on a chunk of an earlier run.
    void settle();

private:
    struct Job;
    void serve();
    std::shared_ptr<Job> start(size_t chunkCount);
    // Hands the job to the pool's threads (starting them the first time).
    void publish(const std::shared_ptr<Job> &job);
    void take(Job &job);

    const int m_threadCount;
    const qsizetype m_minimumCandidates;
    const qsizetype m_chunkCandidates;
    const std::optional<std::chrono::nanoseconds> m_lateAfter;
    std::vector<std::thread> m_threads;
    // Held by the search that uses the pool.
    std::mutex m_use;
    // The current job and the threads that work on any, guarded by m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::shared_ptr<Job> m_job;
    quint64 m_jobNumber = 0;
    int m_working = 0;
    bool m_quit = false;
};

} // namespace zinnor
