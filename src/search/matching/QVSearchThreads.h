// A small pool of threads that score the chunks of one large search side by
// side. The search table (the launcher's index) and the matcher (for
// zinnor-filter) cut the candidates they walk into chunks, let the pool's
// threads and the calling thread score them, and then merge what each chunk
// found on the calling thread, chunk by chunk in the walk's order: the
// results are those of a walk on one thread, item for item.
//
// One search at a time uses a pool: a search started while another one runs
// on it (from another thread) scores its chunks on its own thread. The
// threads start with the first search that asks for them and sleep between
// searches.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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
// -----------------------------------------------------------------------------

class QVSearchThreads
{
public:
    // A pool of `threadCount` threads in all, the calling thread included: 1
    // scores everything on the calling thread. A search walks in parallel
    // from `minimumCandidates` candidates on, in chunks of `chunkCandidates`
    // (at least 1).
    explicit QVSearchThreads(int threadCount, qsizetype minimumCandidates = QVParallelSearchMinimumCandidates,
                             qsizetype chunkCandidates = QVParallelSearchChunkCandidates);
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

private:
    void serve();

    const int m_threadCount;
    const qsizetype m_minimumCandidates;
    const qsizetype m_chunkCandidates;
    std::vector<std::thread> m_threads;
    // Held by the search that uses the pool.
    std::mutex m_use;
    // The current job, guarded by m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(size_t)> *m_work = nullptr;
    size_t m_chunkCount = 0;
    quint64 m_job = 0;
    // Whether threads may still join the job, and how many work on it.
    bool m_open = false;
    int m_busy = 0;
    bool m_quit = false;
    std::atomic<size_t> m_nextChunk{0};
    std::atomic<bool> m_stopped{false};
};
