/*
 * Checks how long a cache keeps a value made by its provider, and when it asks for a new one. Most
 * tests drive the cache with a clock that moves only on request, so a delay of one second passes
 * without waiting. Weak pointers watch the cached value: they expire as soon as the cache lets go
 * of it, provided the test holds no strong pointer itself. The last test uses the cache's default
 * clock and a real second thread instead.
 */
#include "QVTimedCache.h"

#include "TestSupport.h"

#include <QThread>
#include <gtest/gtest.h>
#include <map>

namespace zinnor {

namespace {

// A clock that stands still until the test moves it; timers that fall due on
// the way fire in order.
class ManualClock final : public QVCacheClock
{
public:
    double now() const override { return m_now; }
    void callAfter(double seconds, std::function<void()> callback) override
    {
        // Timers are keyed by absolute due time. A multimap allows several at one time and keeps
        // them in the order they were added.
        m_timers.emplace(m_now + seconds, std::move(callback));
    }

    void advanceTo(double time)
    {
        while (!m_timers.empty() && m_timers.begin()->first <= time) {
            // The timer leaves the map before its callback runs, so the callback may add timers.
            // The clock stands at the due time meanwhile: a callback that runs at 1.0 and asks for
            // 0.8 more gets 1.8, even when the test is moving to 1.7.
            auto due = m_timers.extract(m_timers.begin());
            m_now = due.key();
            due.mapped()();
        }
        m_now = time;
    }
    size_t pendingTimers() const { return m_timers.size(); }

private:
    double m_now = 0;
    std::multimap<double, std::function<void()>> m_timers;
};

struct Fixture
{
    // Members are initialized in the order they are declared, so the clock must stay above the
    // cache that receives it. The provider captures this, which ties it to the place of this
    // object.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    int calls = 0;
    std::weak_ptr<QString> lastValue;
    QVTimedCache<QString> cache{1.0,
                                [this] {
                                    ++calls;
                                    auto value = std::make_shared<QString>(QString::number(calls));
                                    lastValue = value;
                                    return value;
                                },
                                clock};
};

} // namespace

TEST(TimedCache, DropsTheValueWhenTheDelayPassesAfterTheLastUse)
{
    Fixture f;
    EXPECT_EQ(*f.cache.content(), QStringLiteral("1"));
    f.clock->advanceTo(0.8);
    EXPECT_EQ(*f.cache.content(), QStringLiteral("1"));
    // The first use at 0 set a limit of 1.0, but the use at 0.8 moved it to 1.8. At 1.7 the value
    // must still live, at 1.8 it must be gone.
    f.clock->advanceTo(1.7);
    EXPECT_FALSE(f.lastValue.expired()); // asked for 0.9 seconds ago
    f.clock->advanceTo(1.8);
    EXPECT_TRUE(f.lastValue.expired());
    EXPECT_EQ(f.calls, 1);

    EXPECT_EQ(*f.cache.content(), QStringLiteral("2")); // made again
    EXPECT_EQ(f.calls, 2);
}

TEST(TimedCache, KeepsOneTimerPendingHoweverOftenItIsAsked)
{
    Fixture f;
    for (int i = 0; i < 100; ++i)
        f.cache.content();
    EXPECT_EQ(f.clock->pendingTimers(), 1u);
}

TEST(TimedCache, PurgeDropsTheValueAtOnce)
{
    Fixture f;
    f.cache.content();
    f.cache.purgeContent();
    EXPECT_TRUE(f.lastValue.expired());
    EXPECT_EQ(*f.cache.content(), QStringLiteral("2"));
}

TEST(TimedCache, InvalidatedCacheNeverCallsTheProviderAgain)
{
    Fixture f;
    f.cache.content();
    f.cache.invalidate();
    EXPECT_TRUE(f.lastValue.expired());
    EXPECT_EQ(f.cache.content(), nullptr);
    f.clock->advanceTo(5);
    EXPECT_EQ(f.cache.content(), nullptr);
    EXPECT_EQ(f.calls, 1);
}

TEST(TimedCache, NullFromTheProviderIsAskedForAgainNextTime)
{
    auto clock = std::make_shared<ManualClock>();
    int calls = 0;
    // The first call counts to 1 and gives null, the second counts to 2 and gives a value.
    QVTimedCache<int> cache(
        1.0, [&] { return ++calls < 2 ? nullptr : std::make_shared<int>(calls); }, clock);
    EXPECT_EQ(cache.content(), nullptr);
    // With no value kept there is nothing to purge, so no timer may be started.
    EXPECT_EQ(clock->pendingTimers(), 0u);
    EXPECT_EQ(*cache.content(), 2);
}

TEST(TimedCache, DestroyedCacheReleasesItsValueAndItsPendingPurgeDoesNothing)
{
    auto clock = std::make_shared<ManualClock>();
    std::weak_ptr<int> value;
    {
        QVTimedCache<int> cache(
            1.0,
            [&] {
                auto made = std::make_shared<int>(1);
                value = made;
                return made;
            },
            clock);
        cache.content();
    }
    EXPECT_TRUE(value.expired());
    // The clock still holds the callback after the cache is gone, so the callback has to cope with
    // that by itself.
    EXPECT_EQ(clock->pendingTimers(), 1u);
    clock->advanceTo(2); // must not touch the destroyed cache
    EXPECT_EQ(clock->pendingTimers(), 0u);
}

TEST(TimedCache, MainLoopClockPurgesOnTheMainThreadAfterABackgroundRequest)
{
    std::weak_ptr<int> value;
    QVTimedCache<int> cache(0.0, [&] {
        auto made = std::make_shared<int>(1);
        value = made;
        return made;
    });
    QThread *worker = QThread::create([&] { cache.content(); });
    worker->start();
    // Waiting for the thread ensures that value has been written before this thread reads it.
    worker->wait();
    delete worker;
    EXPECT_TRUE(QVTest::waitUntil([&] { return value.expired(); }));
}

} // namespace zinnor
