/*
 * Drives the shared date change observer with a clock and system sources that the test controls,
 * so that midnight, clock changes and waking can be played without waiting. The fixture installs
 * both before an observer is added, because adding the first observer creates the sources and arms
 * the midnight timer. Each trigger makes the observer compare the current day with the day it last
 * saw, and the handlers run only if the two differ. Removing the last observer drops the timer and
 * the sources again.
 */
#include "QVDateChangeObserver.h"
#include "ScopedTimeZone.h"
#include "TestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Stands for the system's announcements; the test fires them.
struct FakeSources : QVDateChangeObserver::Sources
{
    explicit FakeSources(Callbacks callbacks, int &alive)
        : callbacks(std::move(callbacks))
        , alive(alive)
    {
        ++alive;
    }
    ~FakeSources() override { --alive; }

    Callbacks callbacks;
    // Refers to the fixture's counter, which shows how many sources exist at the moment. The
    // fixture must therefore outlive every fake.
    int &alive;
};

// The observer is shared by the whole process, so whatever a test sets on it has to be undone
// before the next one.
class DateChangeObserverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reads the member at every call, so a test moves time just by assigning to clock.
        observer().setNowFunctionForTesting([this] { return clock; });
        observer().setSourcesFactoryForTesting([this](QVDateChangeObserver::Sources::Callbacks callbacks) {
            ++sourcesMade;
            auto sources = std::make_unique<FakeSources>(std::move(callbacks), sourcesAlive);
            // Only borrowed: the observer owns the fake and destroys it when watching stops, after
            // which this pointer must not be used.
            current = sources.get();
            return sources;
        });
    }
    void TearDown() override
    {
        // The observers go first, so that the last fake is destroyed while its counter still
        // exists. Only then are the functions that capture this fixture taken away. Keys that a
        // test has already removed do no harm here.
        for (const void *key : {&first, &second})
            observer().removeObserver(key);
        observer().setNowFunctionForTesting(nullptr);
        observer().setSourcesFactoryForTesting(nullptr);
    }

    static QVDateChangeObserver &observer() { return QVDateChangeObserver::sharedInstance(); }

    static QDateTime local(int year, int month, int day, int hour, int minute, int second, int ms = 0)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
    }

    // The handler keeps a reference to count, so it must not be called once the test's variable is
    // gone.
    void addCounting(const void *key, int &count)
    {
        observer().addObserver(key, [&count] { ++count; });
    }

    // Takes the path of a real announcement, through the callbacks handed to the sources. It needs
    // a living fake, and so at least one registered observer.
    void clockChanged() { current->callbacks.systemClockDidChange(); }
    void woke() { current->callbacks.didWakeFromSleep(); }

    // Fixes the zone, so that midnight and the day changes are the same on every machine.
    ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    QDateTime clock;
    int sourcesMade = 0;
    int sourcesAlive = 0;
    FakeSources *current = nullptr;
    int first = 0; // the observers' keys: their addresses
    int second = 0;
};

} // namespace

TEST_F(DateChangeObserverTest, CallsEveryObserverOnceAtMidnight)
{
    clock = local(2024, 5, 10, 23, 59, 50);
    int firstCalls = 0, secondCalls = 0;
    addCounting(&first, firstCalls);
    addCounting(&second, secondCalls);
    ASSERT_TRUE(observer().midnightTimer());
    EXPECT_TRUE(observer().midnightTimer()->isActive());
    // From 23:59:50 to midnight are 10 seconds, or 10,000 ms.
    EXPECT_EQ(observer().midnightTimer()->interval(), 10'000); // from the injected clock

    // The timer is fired by hand, 5 ms after midnight, so 86,400,000 - 5 ms remain until the next
    // one.
    clock = local(2024, 5, 11, 0, 0, 0, 5);
    observer().midnightTimerDidFire();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(observer().midnightTimer()->interval(), 24 * 3600 * 1000 - 5); // armed for the next midnight

    clock = local(2024, 5, 11, 0, 0, 1);
    observer().midnightTimerDidFire(); // early or repeated: the same day
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(DateChangeObserverTest, TheTimerItselfFiresAtTheInjectedMidnight)
{
    clock = local(2024, 5, 10, 23, 59, 59, 900);
    int calls = 0;
    addCounting(&first, calls);
    EXPECT_EQ(observer().midnightTimer()->interval(), 100);
    // The clock has to move before the timer fires. Otherwise the observer would still see 10 May
    // and call nobody.
    clock = local(2024, 5, 11, 0, 0, 0, 1);
    ASSERT_TRUE(QVTest::waitUntil([&] { return calls > 0; }));
    // Leaves time for an unwanted second call. The timer should now be armed for a midnight almost
    // 24 hours away.
    QVTest::spinEventLoop(200);
    EXPECT_EQ(calls, 1);
}

TEST_F(DateChangeObserverTest, ClockChangesCallObserversOnlyWhenTheDayChanged)
{
    const struct
    {
        const char *change;
        QDateTime from;
        QDateTime to;
        // The whole date counts, not just the day and month, so 10 May 2024 to 10 May 2025 is a
        // change. The direction does not matter: a day back calls as well.
        int calls;
    } cases[] = {
        {"a day forward", local(2024, 5, 10, 12, 0, 0), local(2024, 5, 11, 12, 0, 0), 1},
        {"an hour forward within the day", local(2024, 5, 10, 12, 0, 0), local(2024, 5, 10, 13, 0, 0), 0},
        {"an hour forward over midnight", local(2024, 5, 10, 23, 30, 0), local(2024, 5, 11, 0, 30, 0), 1},
        {"a day back", local(2024, 5, 10, 12, 0, 0), local(2024, 5, 9, 12, 0, 0), 1},
        {"a year forward to the same day", local(2024, 5, 10, 12, 0, 0), local(2025, 5, 10, 12, 0, 0), 1},
    };
    for (const auto &c : cases) {
        // Set before the observer is added, because the day on which watching starts is the one
        // later looks are compared with.
        clock = c.from;
        int calls = 0;
        addCounting(&first, calls);
        clock = c.to;
        clockChanged();
        EXPECT_EQ(calls, c.calls) << c.change;
        clockChanged(); // the day of the last look moved on
        EXPECT_EQ(calls, c.calls) << c.change;
        // Stops watching, so the next case starts from its own day, and drops the handler before
        // the calls it refers to goes out of scope.
        observer().removeObserver(&first);
    }
}

TEST_F(DateChangeObserverTest, WakeOnTheNextDayCallsOnceThoughTheTimerFiresLate)
{
    clock = local(2024, 5, 10, 22, 0, 0);
    int calls = 0;
    addCounting(&first, calls);
    clock = local(2024, 5, 10, 23, 0, 0);
    woke(); // the same day: nothing changed
    EXPECT_EQ(calls, 0);

    clock = local(2024, 5, 11, 7, 0, 0);
    woke();
    EXPECT_EQ(calls, 1);
    // Waking already made 11 May the day last seen, so the late timer finds no change. It is armed
    // again all the same.
    observer().midnightTimerDidFire(); // overdue after the sleep
    EXPECT_EQ(calls, 1);
    // From 07:00 to midnight are 17 hours.
    EXPECT_EQ(observer().midnightTimer()->interval(), 17 * 3600 * 1000);
}

TEST_F(DateChangeObserverTest, WatchesOnlyWhileObservedAndRestartsWithoutDuplicates)
{
    clock = local(2024, 5, 10, 12, 0, 0);
    int firstCalls = 0, secondCalls = 0;
    addCounting(&first, firstCalls);
    addCounting(&second, secondCalls);
    EXPECT_TRUE(observer().isObserving());
    // The second observer joins the watch that is already running, so no further sources are made.
    EXPECT_EQ(sourcesMade, 1);
    EXPECT_EQ(sourcesAlive, 1);

    observer().removeObserver(&first);
    EXPECT_TRUE(observer().isObserving());
    observer().removeObserver(&second);
    EXPECT_FALSE(observer().isObserving());
    EXPECT_FALSE(observer().midnightTimer());
    EXPECT_FALSE(observer().hasSources());
    EXPECT_EQ(sourcesAlive, 0);
    observer().removeObserver(&second); // unknown by now: nothing happens

    addCounting(&first, firstCalls);
    // The old sources are not brought back: the factory runs a second time, and only the new set
    // is alive.
    EXPECT_EQ(sourcesMade, 2);
    EXPECT_EQ(sourcesAlive, 1);
    ASSERT_TRUE(observer().midnightTimer());
    EXPECT_TRUE(observer().midnightTimer()->isActive());
    clock = local(2024, 5, 11, 12, 0, 0);
    clockChanged();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(DateChangeObserverTest, StoppedObserverIgnoresTriggers)
{
    clock = local(2024, 5, 10, 12, 0, 0);
    int calls = 0;
    addCounting(&first, calls);
    observer().removeObserver(&first);
    clock = local(2024, 5, 11, 12, 0, 0);
    // Called on the observer itself, because the fake that clockChanged() goes through was
    // destroyed with the last observer.
    observer().systemClockDidChange();
    observer().midnightTimerDidFire();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(observer().midnightTimer()); // not re-armed by a stray trigger
}

TEST_F(DateChangeObserverTest, AnotherHandlerOfTheSameObserverReplacesTheFirst)
{
    clock = local(2024, 5, 10, 12, 0, 0);
    int replaced = 0, replacing = 0;
    addCounting(&first, replaced);
    // The same key again: the new handler takes the place of the old one and watching goes on with
    // the sources it has.
    addCounting(&first, replacing);
    EXPECT_EQ(sourcesMade, 1);
    clock = local(2024, 5, 11, 12, 0, 0);
    clockChanged();
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(replacing, 1);
}

TEST_F(DateChangeObserverTest, HandlersMayRemoveObserversWhileBeingCalled)
{
    clock = local(2024, 5, 10, 12, 0, 0);
    int calls = 0;
    // Whichever handler runs first removes both keys, its own included, so the total is one call
    // whatever the order.
    const auto removeBoth = [this, &calls] {
        ++calls;
        observer().removeObserver(&first);
        observer().removeObserver(&second);
    };
    observer().addObserver(&first, removeBoth);
    observer().addObserver(&second, removeBoth);
    clock = local(2024, 5, 11, 12, 0, 0);
    clockChanged();
    EXPECT_EQ(calls, 1); // the other one was gone before its turn
    EXPECT_FALSE(observer().isObserving());
    EXPECT_FALSE(observer().midnightTimer());
    EXPECT_EQ(sourcesAlive, 0);
}

TEST_F(DateChangeObserverTest, MidnightTimerRunsToTheStartOfTheNextLocalDay)
{
    // Real time to the start of tomorrow, which is not always 24 hours after
    // today's start, nor always at 00:00.
    const struct
    {
        const char *zone;
        QDateTime now;
        // On 31 March 2024 the clocks in Berlin skip from 02:00 to 03:00, so 22 hours remain after
        // 01:00 instead of 23. On 27 October an hour is repeated, which makes it 24. In Havana 10
        // March has no 00:00, but its first moment still comes 10 seconds after 23:59:50.
        qint64 expectedMs;
    } cases[] = {
        {"Europe/Berlin", local(2024, 5, 10, 18, 0, 0), 6 * 3600 * 1000},
        {"Europe/Berlin", local(2024, 3, 31, 1, 0, 0), 22 * 3600 * 1000}, // 23-hour day
        {"Europe/Berlin", local(2024, 10, 27, 1, 0, 0), 24 * 3600 * 1000}, // 25-hour day
        {"America/Havana", local(2024, 3, 9, 23, 59, 50), 10 * 1000}, // tomorrow starts at 01:00
    };
    for (const auto &c : cases) {
        // Replaces the fixture's zone until the end of this round.
        const ScopedTimeZone caseZone(QString::fromLatin1(c.zone));
        // The table was built while Berlin was the local zone. Taking only the date and the time
        // of day keeps the clock reading and lets it count in the zone of this case.
        clock = QDateTime(c.now.date(), c.now.time()); // local time of this zone
        int calls = 0;
        addCounting(&first, calls);
        EXPECT_EQ(observer().midnightTimer()->interval(), c.expectedMs)
            << c.zone << " " << c.now.toString().toStdString();
        observer().removeObserver(&first);
    }
}

TEST_F(DateChangeObserverTest, SystemSourcesAreMadeWhenWatchingStartsAndDroppedWhenItStops)
{
    // Without a factory the observer uses its own system sources, so the fixture's counter stays
    // at 0. This has to happen before the observer is added, as the sources are made then.
    observer().setSourcesFactoryForTesting(nullptr);
    clock = local(2024, 5, 10, 12, 0, 0);
    int calls = 0;
    addCounting(&first, calls);
    EXPECT_TRUE(observer().hasSources());
    EXPECT_EQ(sourcesMade, 0);
    observer().removeObserver(&first);
    EXPECT_FALSE(observer().hasSources());
}

} // namespace zinnor
