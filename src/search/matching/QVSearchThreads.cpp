#include "QVSearchThreads.h"

#include <algorithm>
#include <chrono>
#include <sched.h>

QVSearchThreads::QVSearchThreads(int threadCount, qsizetype minimumCandidates, qsizetype chunkCandidates)
    : m_threadCount(std::clamp(threadCount, 1, 256))
    , m_minimumCandidates(minimumCandidates)
    , m_chunkCandidates(std::max<qsizetype>(chunkCandidates, 1))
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

bool QVSearchThreads::run(size_t chunkCount, const std::function<void(size_t)> &work, const std::function<bool()> &stop)
{
    // The calling thread asks `stop` before every chunk it takes.
    auto stops = [&stop](std::atomic<bool> &stopped) {
        if (stop && !stopped.load(std::memory_order_relaxed) && stop())
            stopped.store(true, std::memory_order_relaxed);
        return stopped.load(std::memory_order_relaxed);
    };
    auto scoreHere = [&](std::atomic<size_t> &next, std::atomic<bool> &stopped) {
        while (!stops(stopped)) {
            const size_t chunk = next.fetch_add(1, std::memory_order_relaxed);
            if (chunk >= chunkCount)
                return;
            work(chunk);
        }
    };

    std::unique_lock use(m_use, std::try_to_lock);
    if (m_threadCount == 1 || chunkCount < 2 || !use.owns_lock()) {
        std::atomic<size_t> next{0};
        std::atomic<bool> stopped{false};
        scoreHere(next, stopped);
        return !stopped.load();
    }

    {
        std::lock_guard lock(m_mutex);
        if (m_threads.empty()) {
            m_threads.reserve(size_t(m_threadCount - 1));
            for (int t = 1; t < m_threadCount; ++t)
                m_threads.emplace_back([this] { serve(); });
        }
        m_work = &work;
        m_chunkCount = chunkCount;
        m_nextChunk.store(0, std::memory_order_relaxed);
        m_stopped.store(false, std::memory_order_relaxed);
        m_open = true;
        ++m_job;
    }
    m_wake.notify_all();
    scoreHere(m_nextChunk, m_stopped);
    // Every chunk is taken. A thread that has not woken yet (on a busy
    // machine it can wait for a processor for a while) takes none of this
    // search's; those that did may still score theirs: wait for them.
    std::unique_lock lock(m_mutex);
    m_open = false;
    // Still asking `stop` now and then: a thread that another program keeps
    // off its processor can hold a chunk for a while.
    while (!m_done.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_busy == 0; })) {
        lock.unlock();
        stops(m_stopped);
        lock.lock();
    }
    m_work = nullptr;
    return !m_stopped.load();
}

void QVSearchThreads::serve()
{
    quint64 served = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_job != served; });
        if (m_quit)
            return;
        served = m_job;
        if (!m_open)
            continue;
        ++m_busy;
        const std::function<void(size_t)> *work = m_work;
        const size_t chunkCount = m_chunkCount;
        lock.unlock();
        for (;;) {
            if (m_stopped.load(std::memory_order_relaxed))
                break;
            const size_t chunk = m_nextChunk.fetch_add(1, std::memory_order_relaxed);
            if (chunk >= chunkCount)
                break;
            (*work)(chunk);
        }
        lock.lock();
        if (--m_busy == 0)
            m_done.notify_one();
    }
}
