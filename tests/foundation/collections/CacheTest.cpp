/*
 * Exercises the cache through small limits, so that one extra entry is enough to force an
 * eviction. Both storing and reading a key make it the most recent one, and description() lists
 * entries from least to most recent, which lets the tests see the eviction order directly.
 */
#include "QVCache.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(Cache, EvictsTheLeastRecentlyUsedEntry)
{
    QVCache<QString, int> cache(2);
    cache.setObject(1, QStringLiteral("A"));
    cache.setObject(2, QStringLiteral("B"));
    EXPECT_EQ(cache.objectForKey(QStringLiteral("A")), 1); // A is now the most recent
    // The third entry exceeds the limit of 2. B goes, because the read above moved A behind it.
    cache.setObject(3, QStringLiteral("C"));

    EXPECT_EQ(cache.count(), 2);
    EXPECT_EQ(cache.objectForKey(QStringLiteral("B")), std::nullopt);
    EXPECT_EQ(cache.objectForKey(QStringLiteral("A")), 1);
    EXPECT_EQ(cache.objectForKey(QStringLiteral("C")), 3);
}

TEST(Cache, ReplacingAValueEvictsNothingAndMakesItTheMostRecent)
{
    QVCache<QString, int> cache(2);
    cache.setObject(1, QStringLiteral("A"));
    cache.setObject(2, QStringLiteral("B"));
    // The key is already present, so the count stays at 2 and nothing has to leave. A moves behind
    // B and takes the new value.
    cache.setObject(10, QStringLiteral("A"));
    EXPECT_EQ(cache.count(), 2);
    EXPECT_EQ(cache.description(), QStringLiteral("{\n\tB = 2\n\tA = 10\n}"));

    cache.setObject(3, QStringLiteral("C")); // B is the least recent now
    EXPECT_EQ(cache.description(), QStringLiteral("{\n\tA = 10\n\tC = 3\n}"));
}

TEST(Cache, CreationHandlerRunsOnlyOnAMiss)
{
    QVCache<int, QString> cache;
    int calls = 0;
    const auto make = [&] {
        ++calls;
        return QStringLiteral("made");
    };
    EXPECT_EQ(cache.objectForKey(7, make), QStringLiteral("made"));
    // The first call stored the made value, so this one finds it and the handler's counter stays
    // at 1.
    EXPECT_EQ(cache.objectForKey(7, make), QStringLiteral("made"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cache.countLimit(), (QVCache<int, QString>::DefaultCountLimit));
}

TEST(Cache, RemovedEntryIsGoneAndFreesItsPlace)
{
    QVCache<int, int> cache(2);
    cache.setObject(1, 1);
    cache.setObject(2, 2);
    cache.removeObjectForKey(1);
    // Removing a key that was never stored changes nothing.
    cache.removeObjectForKey(99);
    // Only key 2 is left at this point, so 3 fits within the limit without an eviction.
    cache.setObject(3, 3);
    EXPECT_EQ(cache.objectForKey(1), std::nullopt);
    EXPECT_EQ(cache.objectForKey(2), 2);
    EXPECT_EQ(cache.objectForKey(3), 3);
    EXPECT_EQ(cache.description(), QStringLiteral("{\n\t2 = 2\n\t3 = 3\n}"));
}

TEST(Cache, PointerKeysCompareByAddress)
{
    QString first = QStringLiteral("same");
    QString second = QStringLiteral("same");
    QVCache<const QString *, int> cache(4);
    cache.setObject(1, &first);
    EXPECT_EQ(cache.objectForKey(&first), 1);
    // Both strings have the same text but are different objects, so the second address is a miss.
    EXPECT_EQ(cache.objectForKey(&second), std::nullopt);
}

TEST(Cache, LimitBelowOneIsTakenAsOne)
{
    QVCache<int, int> cache(0);
    cache.setObject(1, 1);
    // With a limit of one, storing 2 pushes out 1. The newest entry is still kept.
    cache.setObject(2, 2);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.objectForKey(2), 2);
}

} // namespace zinnor
