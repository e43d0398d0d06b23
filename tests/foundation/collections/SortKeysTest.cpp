/*
 * Checks the order that sort keys impose on the objects attached to them. Wrappers carry an object
 * with a float or string key and are sorted through their own less-than operator, then unwrapped,
 * while the relevance array pairs objects with a number and returns the highest first.
 */
#include "QVObjectWrapper.h"
#include "QVRelevanceArray.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

template<typename T> QList<T> sortedByWrapper(QList<QVObjectWrapper<T>> wrappers)
{
    // A stable sort keeps wrappers with equal keys in the order they were given.
    std::stable_sort(wrappers.begin(), wrappers.end());
    return unwrappedObjects(wrappers);
}

} // namespace

TEST(ObjectWrapper, FloatKeysSortSmallestFirst)
{
    using W = QVObjectWrapper<QString>;
    EXPECT_EQ(sortedByWrapper<QString>({W::wrapperWithObject("three", 3.0f), W::wrapperWithObject("one", 1.0f),
                                        W::wrapperWithObject("two", 2.0f)}),
              (QStringList{"one", "two", "three"}));
}

TEST(ObjectWrapper, StringKeysSortByUnitsCaseSensitively)
{
    using W = QVObjectWrapper<int>;
    // By code unit, "B" (0x42) comes before "a" (0x61) and "b" (0x62), hence 2, 3, 1.
    EXPECT_EQ(sortedByWrapper<int>({W::wrapperWithObject(1, QStringLiteral("b")),
                                    W::wrapperWithObject(2, QStringLiteral("B")),
                                    W::wrapperWithObject(3, QStringLiteral("a"))}),
              (QList<int>{2, 3, 1}));
}

TEST(ObjectWrapper, KeysReadAcrossKinds)
{
    using W = QVObjectWrapper<int>;
    const W floatWrapper = W::wrapperWithObject(0, 2.5f);
    const W stringWrapper = W::wrapperWithObject(0, QStringLiteral("10 apples"));
    EXPECT_EQ(floatWrapper.stringValue(), QStringLiteral("2.5"));
    // The leading number counts and the text after it is ignored.
    EXPECT_EQ(stringWrapper.floatValue(), 10.0f);
    // The receiver's kind of key decides how both are read: here as numbers, 2.5 against 10.
    EXPECT_EQ(floatWrapper.compare(stringWrapper), QVComparisonResult::Ascending);
    // As strings "10 apples" sorts before "2.5".
    EXPECT_EQ(stringWrapper.compare(floatWrapper), QVComparisonResult::Ascending);
    // A wrapper without a key compares as the same as one that has a key.
    EXPECT_EQ(W(0).compare(floatWrapper), QVComparisonResult::Same);
    EXPECT_EQ(floatWrapper.compare(W::wrapperWithObject(1, 2.5f)), QVComparisonResult::Same);
}

TEST(RelevanceArray, ReturnsObjectsBestFirst)
{
    QVRelevanceArray<QString> results;
    results.addObject("half", 0.5);
    results.addObject("two", 2.0);
    results.addObject("one", 1.0);
    EXPECT_EQ(results.objectsSortedByRelevance(), (QStringList{"two", "one", "half"}));
    EXPECT_EQ(results.entries().first().relevance, 2.0);
    EXPECT_TRUE(QVRelevanceArray<int>().objectsSortedByRelevance().isEmpty());
}

} // namespace zinnor
