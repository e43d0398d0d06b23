// One value made on demand by a provider and dropped again when nobody has
// asked for it during a fixed delay. Holds large data that is needed in bursts
// (the character-information tables) only while it is being used.
//
// The value lives until the purge delay has passed since the last content()
// call; the next call then asks the provider again. The purge runs on the main
// thread's event loop, whichever thread asked. Time and timers come from a
// QVCacheClock, so tests can drive the delay without waiting.
#pragma once

#include <QMutex>
#include <functional>
#include <memory>

namespace zinnor {

// The time source and timers of timed caches.
class QVCacheClock
{
public:
    virtual ~QVCacheClock() = default;

    // Seconds on a steady scale (only differences matter).
    virtual double now() const = 0;
    // Calls the callback once after the delay in seconds, on the main thread.
    virtual void callAfter(double seconds, std::function<void()> callback) = 0;

    // Steady time and single-shot timers on the main thread's event loop.
    // Without a QCoreApplication no timer runs, and values stay until purged.
    static std::shared_ptr<QVCacheClock> mainRunLoopClock();
};

template<typename T> class QVTimedCache
{
public:
    using ContentProvider = std::function<std::shared_ptr<T>()>;

    QVTimedCache(double purgeDelay, ContentProvider contentProvider,
                 std::shared_ptr<QVCacheClock> clock = QVCacheClock::mainRunLoopClock())
        : m_state(std::make_shared<State>())
    {
        m_state->purgeDelay = purgeDelay;
        m_state->provider = std::move(contentProvider);
        m_state->clock = std::move(clock);
    }

    // A pending purge finds the cache gone and does nothing.
    ~QVTimedCache() = default;
    QVTimedCache(const QVTimedCache &) = delete;
    QVTimedCache &operator=(const QVTimedCache &) = delete;

    double purgeDelay() const { return m_state->purgeDelay; }

    // The value, made by the provider when there is none; restarts the purge
    // delay. Null when the provider gives null or the cache was invalidated.
    // The provider runs under the cache's lock: it must not use this cache.
    std::shared_ptr<T> content()
    {
        State &state = *m_state;
        QMutexLocker locker(&state.mutex);
        if (!state.content && state.provider)
            state.content = state.provider();
        if (state.content) {
            state.lastUse = state.clock->now();
            if (!state.purgePending) {
                state.purgePending = true;
                schedulePurge(m_state, state.purgeDelay);
            }
        }
        return state.content;
    }

    // Drops the value; the next content() call makes it again.
    void purgeContent()
    {
        std::shared_ptr<T> dropped; // released after the lock
        QMutexLocker locker(&m_state->mutex);
        dropped.swap(m_state->content);
    }

    // Drops the provider and the value: content() gives null from now on.
    void invalidate()
    {
        ContentProvider provider;
        {
            QMutexLocker locker(&m_state->mutex);
            provider.swap(m_state->provider);
        }
        purgeContent();
    }

private:
    struct State
    {
        QMutex mutex;
        double purgeDelay = 0;
        ContentProvider provider;
        std::shared_ptr<QVCacheClock> clock;
        std::shared_ptr<T> content;
        double lastUse = 0;
        bool purgePending = false;
    };

    // One timer is pending at a time. When it fires before the delay has
    // passed since the last use (the value was asked for meanwhile), it is
    // set again for the rest of the delay instead of restarting on every call.
    static void schedulePurge(const std::shared_ptr<State> &state, double seconds)
    {
        std::weak_ptr<State> weakState = state;
        state->clock->callAfter(seconds, [weakState] {
            const std::shared_ptr<State> state = weakState.lock();
            if (!state)
                return;
            std::shared_ptr<T> dropped;
            QMutexLocker locker(&state->mutex);
            state->purgePending = false;
            if (!state->content)
                return;
            const double remaining = state->lastUse + state->purgeDelay - state->clock->now();
            if (remaining > 1e-9) {
                state->purgePending = true;
                schedulePurge(state, remaining);
                return;
            }
            dropped.swap(state->content); // released after the lock
        });
    }

    std::shared_ptr<State> m_state;
};

} // namespace zinnor
