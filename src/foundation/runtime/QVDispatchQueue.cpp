/*
 * Runs blocks on the main thread, on shared or serial thread pools, or on a given QThread, at once
 * or after a delay. The static functions pass their work to a queue's async() or sync(), and
 * delayed blocks first wait on a separate timer thread that forwards them to their queue. A
 * thread-local pointer records whose block a thread is running, which lets sync() on a pool run in
 * place instead of waiting for itself. The two functions for a QThread bypass the queues and post
 * to its event loop.
 */
#include "QVDispatchQueue.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <cmath>

namespace zinnor {

namespace {

// Null on a thread that is running no queue's block.
thread_local const QVDispatchQueue::Queue *currentQueue = nullptr;

// Marks the calling thread as running a block of the queue while it lives.
class CurrentQueueScope
{
public:
    explicit CurrentQueueScope(const QVDispatchQueue::Queue *queue)
        : m_previous(currentQueue)
    {
        currentQueue = queue;
    }
    // Restores instead of clearing, since scopes nest: a main queue block that calls sync() on the
    // main queue opens a second scope, and the first must still hold afterwards.
    ~CurrentQueueScope() { currentQueue = m_previous; }

private:
    const QVDispatchQueue::Queue *m_previous;
};

bool isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application each thread counts as the main one, so MainQueue::sync() then runs
    // its block in place.
    return !app || QThread::currentThread() == app->thread();
}

class MainQueue final : public QVDispatchQueue::Queue
{
public:
    void async(QVBlock block) override
    {
        // Queued even when called from the main thread, so the block runs only after control
        // returns to the event loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, block = std::move(block)] {
                CurrentQueueScope scope(this);
                block();
            },
            Qt::QueuedConnection);
    }
    void sync(const QVBlock &block) override
    {
        // A blocking queued call from the main thread to itself would deadlock.
        if (isMainThread()) {
            CurrentQueueScope scope(this);
            block();
            return;
        }
        // Capturing the block by reference works because the caller stays blocked until it has
        // run.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, &block] {
                CurrentQueueScope scope(this);
                block();
            },
            Qt::BlockingQueuedConnection);
    }
    // True anywhere on the main thread, even outside a block of this queue, unlike the pool
    // queues' answer.
    bool isCurrent() const override { return isMainThread(); }
};

// A queue backed by a thread pool: a global queue (many threads) or a serial
// queue (one thread, blocks in the order they were queued).
class PoolQueue final : public QVDispatchQueue::Queue
{
public:
    PoolQueue(int maxThreads, QThread::Priority priority, const QString &label)
    {
        m_pool.setMaxThreadCount(maxThreads);
        m_pool.setThreadPriority(priority);
        m_pool.setObjectName(label);
    }
    // Queued blocks hold a pointer to this queue, so destruction waits until they have all run.
    ~PoolQueue() override { m_pool.waitForDone(); }

    void async(QVBlock block) override
    {
        m_pool.start([this, block = std::move(block)] {
            CurrentQueueScope scope(this);
            block();
        });
    }
    void sync(const QVBlock &block) override
    {
        // On a serial queue the only thread would otherwise wait for a block queued behind the one
        // it is running.
        if (isCurrent()) {
            block();
            return;
        }
        QSemaphore done;
        m_pool.start([this, &block, &done] {
            {
                CurrentQueueScope scope(this);
                block();
            }
            // The last use of the caller's stack: once released, the caller may return, and block
            // and semaphore may be gone. The scope above has closed by then.
            done.release();
        });
        done.acquire();
    }
    bool isCurrent() const override { return currentQueue == this; }

private:
    QThreadPool m_pool;
};

// The thread whose event loop times delayed blocks, so that a busy main thread
// does not hold back delayed work meant for other queues.
QObject *timerContext()
{
    // Built once, on first use, and kept for the rest of the process. The object is moved before
    // the thread starts; calls posted before its event loop runs are kept until it does.
    static QObject *context = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("QVDispatchQueue timer"));
        auto *object = new QObject;
        object->moveToThread(thread);
        thread->start();
        return object;
    }();
    return context;
}

// Turns seconds into whole milliseconds: 0.0015 is 1500000 ns, then 1.5 ms, then 2. A negative
// delay, or one below a nanosecond, gives 0.
std::chrono::milliseconds delayInterval(double delay)
{
    const double nanoseconds = std::trunc(std::max(delay, 0.0) * 1e9);
    // Round up to the timer's resolution so a block never runs early.
    return std::chrono::milliseconds(qint64(std::ceil(nanoseconds / 1e6)));
}

} // namespace

QVDispatchQueue::Queue &QVDispatchQueue::mainQueue()
{
    static MainQueue *queue = new MainQueue;
    return *queue;
}

QVDispatchQueue::Queue &QVDispatchQueue::globalQueue(Priority priority)
{
    // Indexed by the number of the Priority value, so the order here must match the enum's. The
    // queues are never deleted, so no exit waits in their destructors.
    static PoolQueue *queues[] = {
        new PoolQueue(QThread::idealThreadCount(), QThread::HighPriority, QStringLiteral("global-high")),
        new PoolQueue(QThread::idealThreadCount(), QThread::NormalPriority, QStringLiteral("global-default")),
        new PoolQueue(QThread::idealThreadCount(), QThread::LowPriority, QStringLiteral("global-low")),
        new PoolQueue(2, QThread::IdlePriority, QStringLiteral("global-background")),
    };
    return *queues[int(priority)];
}

std::shared_ptr<QVDispatchQueue::Queue> QVDispatchQueue::createSerialQueue(const QString &label)
{
    // The queue lives as long as its references; dropping the last one blocks until the queued
    // blocks have run.
    return std::make_shared<PoolQueue>(1, QThread::NormalPriority, label);
}

void QVDispatchQueue::performSyncOnMainQueue(const QVBlock &block)
{
    mainQueue().sync(block);
}

void QVDispatchQueue::performAsyncOnMainQueue(QVBlock block)
{
    mainQueue().async(std::move(block));
}

void QVDispatchQueue::performOnMainQueueAfterDelay(double delay, QVBlock block)
{
    performAfterDelay(delay, mainQueue(), std::move(block));
}

void QVDispatchQueue::performSyncOnQueue(Queue &queue, const QVBlock &block)
{
    queue.sync(block);
}

void QVDispatchQueue::performAsyncOnQueue(Queue &queue, QVBlock block)
{
    queue.async(std::move(block));
}

void QVDispatchQueue::performAfterDelay(double delay, Queue &queue, QVBlock block)
{
    const auto interval = delayInterval(delay);
    // No delay means no detour through the timer thread.
    if (interval.count() == 0) {
        queue.async(std::move(block));
        return;
    }
    QObject *context = timerContext();
    // The timer has to be started on the thread that will time it, hence the queued call. Only a
    // reference to the queue travels along, so a serial queue must be kept alive until its delayed
    // blocks have been handed over.
    QMetaObject::invokeMethod(
        context,
        [context, interval, &queue, block = std::move(block)]() mutable {
            QTimer::singleShot(interval, Qt::PreciseTimer, context,
                               [&queue, block = std::move(block)]() mutable { queue.async(std::move(block)); });
        },
        Qt::QueuedConnection);
}

void QVDispatchQueue::performOnGlobalQueueWithPriority(Priority priority, QVBlock block)
{
    globalQueue(priority).async(std::move(block));
}

void QVDispatchQueue::performOnGlobalQueueWithPriority(Priority priority, double delay, QVBlock block)
{
    performAfterDelay(delay, globalQueue(priority), std::move(block));
}

// Returns after the block has run on the thread, which needs a running event loop unless it is the
// calling one. A null thread or empty block is ignored.
void QVPerformSyncOnThread(QThread *thread, const QVBlock &block)
{
    if (!block || !thread)
        return;
    if (QThread::currentThread() == thread) {
        block();
        return;
    }
    // A throwaway receiver living in the target thread; the QThread object itself belongs to the
    // thread that created it, so a call posted to it would run there.
    auto *context = new QObject;
    context->moveToThread(thread);
    QMetaObject::invokeMethod(
        context,
        [context, &block] {
            block();
            context->deleteLater();
        },
        Qt::BlockingQueuedConnection);
}

void QVPerformAsyncOnThread(QThread *thread, QVBlock block)
{
    if (!block || !thread)
        return;
    // No shortcut for the current thread here: the block is queued there too, and owned by the
    // call because the caller does not wait.
    auto *context = new QObject;
    context->moveToThread(thread);
    QMetaObject::invokeMethod(
        context,
        [context, block = std::move(block)] {
            block();
            context->deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace zinnor
