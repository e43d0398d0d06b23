#include "QVSearchThreads.h"

#include <algorithm>
#include <sched.h>

namespace zinnor {

// One run: its chunks, the work, and how far the threads have got. The
// threads that join it hold it, so a late one finds it (and the work it
// holds) still there however long it was away.
struct QVSearchThreads::Job
{
    size_t chunkCount = 0;
    const std::function<void(size_t)> *work = nullptr;
    std::function<void(size_t, int)> redoableWork;
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};

    // Whether the job is stopped, asking `stop` (of the calling thread)
    // while it is not yet.
    bool askStop(const std::function<bool()> &stop)
    {
        if (stop && !stopped.load() && stop())
            stopped.store(true);
        return stopped.load();
    }
    // The pool's threads in the job.
    std::atomic<int> busy{0};
    // Redoable work: the chunks done, each counted once, and per chunk 0
    // while no go has finished it, else 2 + the go whose results count.
    std::atomic<size_t> finished{0};
    std::unique_ptr<std::atomic<quint8>[]> done;
    // The time the threads took for the chunks they finished first, for
    // telling when a held chunk is late.
    std::atomic<qint64> chunkNanoseconds{0};
    std::atomic<qint64> timedChunks{0};
};

namespace {

qint64 nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

QVSearchThreads::QVSearchThreads(int threadCount, qsizetype minimumCandidates, qsizetype chunkCandidates,
                                 std::optional<std::chrono::nanoseconds> lateAfter)
    : m_threadCount(std::clamp(threadCount, 1, 256))
    , m_minimumCandidates(minimumCandidates)
    , m_chunkCandidates(std::max<qsizetype>(chunkCandidates, 1))
    , m_lateAfter(lateAfter)
{ }

QVSearchThreads::~QVSearchThreads()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

QVSearchThreads &QVSearchThreads::shared()
{
    static QVSearchThreads pool(std::min(availableProcessors(), QVSearchThreadsMaximum));
    return pool;
}

int QVSearchThreads::availableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

std::shared_ptr<QVSearchThreads::Job> QVSearchThreads::start(size_t chunkCount)
{
    auto job = std::make_shared<Job>();
    job->chunkCount = chunkCount;
    return job;
}

// A pool thread's part of a job: takes chunks until none is left or the
// calling thread has stopped the job.
void QVSearchThreads::take(Job &job)
{
    for (;;) {
        if (job.stopped.load())
            return;
        const size_t chunk = job.next.fetch_add(1);
        if (chunk >= job.chunkCount)
            return;
        if (job.work) {
            (*job.work)(chunk);
            continue;
        }
        const qint64 began = nanosecondsNow();
        job.redoableWork(chunk, 0);
        quint8 none = 0;
        if (job.done[chunk].compare_exchange_strong(none, 2)) {
            job.chunkNanoseconds.fetch_add(nanosecondsNow() - began, std::memory_order_relaxed);
            job.timedChunks.fetch_add(1, std::memory_order_relaxed);
            if (job.finished.fetch_add(1) + 1 == job.chunkCount) {
                std::lock_guard lock(m_mutex);
                m_done.notify_all();
            }
        }
    }
}

bool QVSearchThreads::run(size_t chunkCount, const std::function<void(size_t)> &work, const std::function<bool()> &stop)
{
    std::unique_lock use(m_use, std::try_to_lock);
    if (m_threadCount == 1 || chunkCount < 2 || !use.owns_lock()) {
        for (size_t chunk = 0; chunk < chunkCount; ++chunk) {
            if (stop && stop())
                return false;
            work(chunk);
        }
        return true;
    }

    const std::shared_ptr<Job> job = start(chunkCount);
    job->work = &work;
    publish(job);
    // The calling thread asks `stop` before every chunk it takes.
    auto stops = [&] { return job->askStop(stop); };
    while (!stops()) {
        const size_t chunk = job->next.fetch_add(1);
        if (chunk >= chunkCount)
            break;
        work(chunk);
    }
    // Every chunk is taken (or none is to be). A thread that joins from now
    // on takes none; those that did may still work on theirs: wait for them,
    // still asking `stop` now and then.
    std::unique_lock lock(m_mutex);
    m_job.reset();
    while (!m_done.wait_for(lock, std::chrono::milliseconds(1), [&] { return job->busy.load() == 0; })) {
        lock.unlock();
        stops();
        lock.lock();
    }
    return !job->stopped.load();
}

void QVSearchThreads::publish(const std::shared_ptr<Job> &job)
{
    {
        std::lock_guard lock(m_mutex);
        // The pool's threads start with the first job that needs them.
        if (m_threads.empty()) {
            m_threads.reserve(size_t(m_threadCount - 1));
            for (int t = 1; t < m_threadCount; ++t)
                m_threads.emplace_back([this] { serve(); });
        }
        m_job = job;
        ++m_jobNumber;
    }
    m_wake.notify_all();
}

bool QVSearchThreads::runRedoable(size_t chunkCount, std::function<void(size_t, int)> work,
                                  std::vector<quint8> &counted, const std::function<bool()> &stop)
{
    counted.assign(chunkCount, 0);
    std::unique_lock use(m_use, std::try_to_lock);
    if (m_threadCount == 1 || chunkCount < 2 || !use.owns_lock()) {
        for (size_t chunk = 0; chunk < chunkCount; ++chunk) {
            if (stop && stop())
                return false;
            work(chunk, 0);
        }
        return true;
    }

    const std::shared_ptr<Job> job = start(chunkCount);
    job->redoableWork = std::move(work);
    job->done = std::make_unique<std::atomic<quint8>[]>(chunkCount);
    publish(job);
    auto stops = [&] { return job->askStop(stop); };
    auto close = [&] {
        std::lock_guard lock(m_mutex);
        if (m_job == job)
            m_job.reset();
    };
    while (!stops()) {
        const size_t chunk = job->next.fetch_add(1);
        if (chunk >= chunkCount)
            break;
        const qint64 began = nanosecondsNow();
        job->redoableWork(chunk, 0);
        quint8 none = 0;
        if (job->done[chunk].compare_exchange_strong(none, 2)) {
            job->chunkNanoseconds.fetch_add(nanosecondsNow() - began, std::memory_order_relaxed);
            job->timedChunks.fetch_add(1, std::memory_order_relaxed);
            job->finished.fetch_add(1);
        }
    }
    if (job->stopped.load()) {
        close();
        return false;
    }
    close();

    // Every chunk is taken. Those still held get the time a chunk takes,
    // twice over; then this thread does them again.
    std::chrono::nanoseconds late = QVSearchChunkLateMinimum;
    if (m_lateAfter) {
        late = *m_lateAfter;
    } else if (const qint64 timed = job->timedChunks.load(std::memory_order_relaxed); timed > 0) {
        late = std::max(late, std::chrono::nanoseconds(QVSearchChunkLateFactor
                                                       * (job->chunkNanoseconds.load(std::memory_order_relaxed) / timed)));
    }
    const auto deadline = std::chrono::steady_clock::now() + late;
    auto allDone = [&] { return job->finished.load() == chunkCount; };
    while (!allDone()) {
        const auto now = std::chrono::steady_clock::now();
        if (now < deadline) {
            std::unique_lock lock(m_mutex);
            m_done.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(1)), allDone);
            lock.unlock();
            if (stops())
                return false;
            continue;
        }
        for (size_t chunk = 0; chunk < chunkCount; ++chunk) {
            if (job->done[chunk].load() != 0)
                continue;
            if (stops())
                return false;
            job->redoableWork(chunk, 1);
            quint8 none = 0;
            if (job->done[chunk].compare_exchange_strong(none, 3))
                job->finished.fetch_add(1);
        }
    }
    for (size_t chunk = 0; chunk < chunkCount; ++chunk)
        counted[chunk] = quint8(job->done[chunk].load() - 2);
    return true;
}

void QVSearchThreads::settle()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_working == 0; });
}

void QVSearchThreads::serve()
{
    quint64 served = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_jobNumber != served; });
        if (m_quit)
            return;
        served = m_jobNumber;
        std::shared_ptr<Job> job = m_job;
        if (!job)
            continue;
        ++m_working;
        job->busy.fetch_add(1);
        lock.unlock();
        take(*job);
        job->busy.fetch_sub(1);
        // What the job holds is let go of here, on this thread, before the
        // job counts as left: settle() promises it.
        job.reset();
        lock.lock();
        --m_working;
        m_done.notify_all();
    }
}

} // namespace zinnor
