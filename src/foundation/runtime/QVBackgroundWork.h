// One piece of work at a time on the global thread pool, its result handed
// to a function on the owner's thread. A start while one runs drops the
// running one; a dropped piece, or one whose owner is gone, reaches nobody.
// The global pool, because the application waits for its workers before it
// ends, so no worker still reads what the program is tearing down.
// Owner's thread only (the work itself runs on the pool).
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <utility>

namespace zinnor {

template<class T>
class QVBackgroundWork
{
public:
    // The work runs on the pool; `done` gets its result on the owner's thread.
    QVBackgroundWork(QObject *owner, std::function<T()> work, std::function<void(const T &)> done)
        : m_owner(owner)
        , m_work(std::move(work))
        , m_done(std::move(done))
    { }
    ~QVBackgroundWork() { discard(); }
    QVBackgroundWork(const QVBackgroundWork &) = delete;
    QVBackgroundWork &operator=(const QVBackgroundWork &) = delete;

    bool isRunning() const { return m_watcher != nullptr; }

    void start()
    {
        discard();
        auto promise = std::make_shared<QPromise<T>>();
        auto *watcher = new QFutureWatcher<T>(m_owner);
        QObject::connect(watcher, &QFutureWatcherBase::finished, m_owner, [this, watcher] { finished(watcher); });
        promise->start();
        watcher->setFuture(promise->future());
        m_watcher = watcher;
        QThreadPool::globalInstance()->start([promise, work = m_work] {
            promise->addResult(work());
            promise->finish();
        });
    }

    // Drops the running piece: its result reaches nobody.
    void discard()
    {
        if (!m_watcher)
            return;
        m_watcher->disconnect(m_owner);
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }

    // Waits for the running piece and hands its result over now; its later
    // "finished" tells nothing.
    void wait()
    {
        if (QFutureWatcher<T> *watcher = m_watcher) {
            watcher->waitForFinished();
            finished(watcher);
        }
    }

private:
    void finished(QFutureWatcher<T> *watcher)
    {
        // A watcher already taken (wait()) or discarded tells nothing.
        if (watcher != m_watcher)
            return;
        // A promise dropped unrun (the pool ending) has no result.
        const QFuture<T> future = watcher->future();
        discard();
        if (future.resultCount() > 0)
            m_done(future.result());
    }

    QObject *m_owner;
    std::function<T()> m_work;
    std::function<void(const T &)> m_done;
    QFutureWatcher<T> *m_watcher = nullptr; // a child of the owner
};

} // namespace zinnor
