// Moving work between threads: run blocks on the main thread, on a serial queue
// or on a global queue of a priority, now or after a delay; and run a block on
// one particular thread. Every subsystem hands results from background work back
// to the main thread through these.
//
// The main queue is the Qt event loop of the application's thread; global
// queues are thread pools, one per priority; serial queues run one block at a
// time, in order, on a pool thread of their own.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QThread;
class QThreadPool;

namespace zinnor {

using QVBlock = std::function<void()>;

class QVDispatchQueue
{
public:
    enum class Priority { High, Default, Low, Background };

    // The handle of a queue. Queues made by createSerialQueue live as long as
    // a handle does; the main and global queues live until the process ends.
    class Queue
    {
    public:
        virtual ~Queue() = default;
        virtual void async(QVBlock block) = 0;
        // Runs the block and returns when it has finished. A block asked to run
        // synchronously on the queue it is already running on runs at once,
        // instead of waiting for itself forever.
        virtual void sync(const QVBlock &block) = 0;
        // Whether the calling thread is running a block of this queue.
        virtual bool isCurrent() const = 0;
    };

    static Queue &mainQueue();
    static Queue &globalQueue(Priority priority);
    static std::shared_ptr<Queue> createSerialQueue(const QString &label);

    // On the main thread calls the block at once; elsewhere runs it on the main
    // queue and waits until it has finished. Never waits on itself.
    static void performSyncOnMainQueue(const QVBlock &block);
    static void performAsyncOnMainQueue(QVBlock block);
    static void performOnMainQueueAfterDelay(double delay, QVBlock block);

    static void performSyncOnQueue(Queue &queue, const QVBlock &block);
    static void performAsyncOnQueue(Queue &queue, QVBlock block);
    // Runs the block on the queue once the delay (seconds) has passed, counted
    // from now; the delay is truncated to whole nanoseconds. A delay of 0 still
    // runs the block later, never before this call returns. A serial queue must
    // be kept alive until its delayed blocks have run.
    static void performAfterDelay(double delay, Queue &queue, QVBlock block);

    static void performOnGlobalQueueWithPriority(Priority priority, QVBlock block);
    static void performOnGlobalQueueWithPriority(Priority priority, double delay, QVBlock block);
};

// Runs the block on the thread and waits for it: directly when the caller is
// that thread (even if its event loop is not running), otherwise through the
// thread's event loop. A null block does nothing.
void QVPerformSyncOnThread(QThread *thread, const QVBlock &block);
// Runs the block on the thread's event loop without waiting (also when the
// caller is that thread). A null block does nothing.
void QVPerformAsyncOnThread(QThread *thread, QVBlock block);

} // namespace zinnor
