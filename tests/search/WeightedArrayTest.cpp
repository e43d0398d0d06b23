#include "QVWeightedArray.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Array = QVWeightedArray<QString>;

TEST(WeightedArray, KeepsBestAndReturnsPushedOut)
{
    Array array(2);
    EXPECT_FALSE(array.addObject(QStringLiteral("a"), 0.5f));
    EXPECT_FALSE(array.addObject(QStringLiteral("b"), 0.7f));
    const auto lost = array.addObject(QStringLiteral("c"), 0.6f);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->object, QStringLiteral("a"));
    EXPECT_EQ(lost->weight, 0.5f);
    EXPECT_EQ(array.objects(), (QList<QString>{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(array.count(), 2u);
}

TEST(WeightedArray, HugeCapacityTakesMemoryOnlyForWhatArrives)
{
    // A caller's "no limit" (zinnor-filter --limit 3000000000): an array of
    // that capacity must not ask for it up front, and still keeps everything
    // it is given.
    for (const quint64 capacity : {quint64(3000000000), std::numeric_limits<quint64>::max()}) {
        SCOPED_TRACE(capacity);
        Array array(capacity);
        EXPECT_EQ(array.capacity(), capacity);
        for (int i = 0; i < 5000; ++i)
            EXPECT_FALSE(array.addObject(QString::number(i), float(i + 1)));
        EXPECT_EQ(array.count(), 5000u);
        const QList<QString> objects = array.objects();
        ASSERT_EQ(objects.size(), 5000);
        EXPECT_EQ(objects.first(), QStringLiteral("4999"));
        EXPECT_EQ(objects.last(), QStringLiteral("0"));
    }
}

TEST(WeightedArray, EqualLowestWeightsRefuseTheNewcomer)
{
    Array array(2);
    array.addObject(QStringLiteral("a"), 0.5f);
    array.addObject(QStringLiteral("b"), 0.5f);
    const auto lost = array.addObject(QStringLiteral("c"), 0.5f);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->object, QStringLiteral("c"));
    EXPECT_EQ(lost->weight, 0.5f);
    const QList<QString> objects = array.objects();
    EXPECT_EQ(objects.size(), 2);
    EXPECT_TRUE(objects.contains(QStringLiteral("a")) && objects.contains(QStringLiteral("b")));

    // Two more of the lowest weight into the full array: both refused.
    EXPECT_EQ(array.addObject(QStringLiteral("d"), 0.5f)->object, QStringLiteral("d"));
    EXPECT_EQ(array.addObject(QStringLiteral("e"), 0.5f)->object, QStringLiteral("e"));
}

TEST(WeightedArray, RefusesWeightsOfZeroAndBelowAndNaN)
{
    Array array(3);
    for (float weight : {0.0f, -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const auto lost = array.addObject(QStringLiteral("x"), weight);
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->object, QStringLiteral("x"));
        EXPECT_TRUE(lost->weight == weight || (std::isnan(lost->weight) && std::isnan(weight)));
    }
    EXPECT_EQ(array.count(), 0u);
    EXPECT_TRUE(array.objects().isEmpty());
}

TEST(WeightedArray, CapacityZeroRefusesEverything)
{
    Array array(0);
    for (float weight : {0.1f, 1.0f, 100.0f}) {
        const auto lost = array.addObject(QStringLiteral("x"), weight);
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->weight, weight);
    }
    EXPECT_EQ(array.count(), 0u);
    EXPECT_TRUE(array.objects().isEmpty());
}

TEST(WeightedArray, ReplacesTheEarliestOfEqualLowestEntries)
{
    Array array(3);
    array.addObject(QStringLiteral("a"), 0.4f);
    array.addObject(QStringLiteral("b"), 0.9f);
    array.addObject(QStringLiteral("c"), 0.4f);
    EXPECT_EQ(array.addObject(QStringLiteral("d"), 0.6f)->object, QStringLiteral("a"));
    EXPECT_EQ(array.addObject(QStringLiteral("e"), 0.5f)->object, QStringLiteral("c"));
    EXPECT_EQ(array.objects(), (QList<QString>{QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("e")}));
}

TEST(WeightedArray, SortsAgainAfterAChangeAndStillReplacesTheLowest)
{
    Array array(3);
    array.addObject(QStringLiteral("a"), 0.2f);
    array.addObject(QStringLiteral("b"), 0.3f);
    EXPECT_EQ(array.objects(), (QList<QString>{QStringLiteral("b"), QStringLiteral("a")}));
    array.addObject(QStringLiteral("c"), 0.9f);
    EXPECT_EQ(array.objects(), (QList<QString>{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    // Full and sorted: the lowest (a), now at another index, gives way.
    EXPECT_EQ(array.addObject(QStringLiteral("d"), 0.5f)->object, QStringLiteral("a"));
    EXPECT_EQ(array.objects(), (QList<QString>{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("b")}));
}
