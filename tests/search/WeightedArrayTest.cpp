#include "QVWeightedArray.h"

#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

namespace zinnor {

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

namespace {

// The array as it was before it kept a heap: a scan of the whole list for the
// earliest entry of the lowest weight after every change of a full list, the
// same sort when asked. Whatever the array keeps, pushes out or lists, in
// whatever order, this gives too.
class ScanningArray
{
public:
    struct Entry
    {
        int object;
        float weight;
    };

    explicit ScanningArray(quint64 capacity)
        : m_capacity(capacity)
    { }

    std::optional<Entry> addObject(int object, float weight)
    {
        if (!(weight > m_lowestWeight && m_capacity != 0))
            return Entry{object, weight};
        std::optional<Entry> lost;
        m_isSorted = false;
        if (m_list.size() < m_capacity) {
            m_list.push_back(Entry{object, weight});
        } else {
            lost = m_list[m_lowestIndex];
            m_list[m_lowestIndex] = Entry{object, weight};
        }
        if (m_list.size() == m_capacity)
            findLowest();
        return lost;
    }

    QList<int> objects()
    {
        // Sorted again only after a change: a sort of sorted entries may
        // swap equal ones.
        if (!m_isSorted) {
            std::sort(m_list.begin(), m_list.end(), [](const Entry &a, const Entry &b) { return a.weight > b.weight; });
            m_isSorted = true;
            if (m_list.size() == m_capacity && m_capacity != 0)
                findLowest();
        }
        QList<int> result;
        for (const Entry &entry : m_list)
            result.append(entry.object);
        return result;
    }

private:
    void findLowest()
    {
        m_lowestIndex = 0;
        for (size_t i = 1; i < m_list.size(); ++i) {
            if (m_list[i].weight < m_list[m_lowestIndex].weight)
                m_lowestIndex = i;
        }
        m_lowestWeight = m_list[m_lowestIndex].weight;
    }

    quint64 m_capacity;
    size_t m_lowestIndex = 0;
    float m_lowestWeight = 0.0f;
    bool m_isSorted = false;
    std::vector<Entry> m_list;
};

// How the weights of a generated stream are drawn.
enum class Weights {
    FewDistinct, // three values, so most newcomers tie with the lowest
    AllEqual,
    Rising,
    Falling,
    Spread, // many values, with some of 0, below 0 and NaN among them
};

float drawWeight(Weights kind, int n, QRandomGenerator &random)
{
    switch (kind) {
    case Weights::FewDistinct:
        return 0.25f * float(1 + random.bounded(3));
    case Weights::AllEqual:
        return 0.5f;
    case Weights::Rising:
        return 0.001f * float(1 + n / 3);
    case Weights::Falling:
        return 1000.0f - 0.01f * float(n / 2);
    case Weights::Spread:
        switch (random.bounded(40)) {
        case 0:
            return 0.0f;
        case 1:
            return -0.5f;
        case 2:
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return float(random.bounded(200)) / 64.0f;
        }
    }
    return 0.0f;
}

} // namespace

// Every object offered, every one handed back (refused or pushed out, with
// its weight) and every listing, now and then in the middle of the stream,
// are those of the scanning array, over streams full of ties.
TEST(WeightedArray, KeepsPushesOutAndListsAsAFullScanWould)
{
    struct Case
    {
        quint64 capacity;
        int objects;
        Weights weights;
        int listEvery; // 0: listed only at the end
    };
    const Case cases[] = {
        {1, 200, Weights::FewDistinct, 0},
        {2, 300, Weights::FewDistinct, 7},
        {3, 300, Weights::AllEqual, 11},
        {7, 500, Weights::Spread, 13},
        {64, 3000, Weights::FewDistinct, 0},
        {64, 3000, Weights::FewDistinct, 97},
        {64, 3000, Weights::Spread, 250},
        {100, 2000, Weights::Rising, 0},
        {100, 2000, Weights::Falling, 333},
        {1000, 6000, Weights::FewDistinct, 1500},
        {1000, 6000, Weights::Spread, 0},
        {4096, 12000, Weights::FewDistinct, 0},
        {5000, 12000, Weights::FewDistinct, 4000},
        {10000, 5000, Weights::FewDistinct, 1000}, // never full
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", " << c.objects << " objects, weights "
                                        << int(c.weights) << ", listed every " << c.listEvery);
        QRandomGenerator random(quint32(c.capacity * 31 + quint64(c.objects)));
        QVWeightedArray<int> array(c.capacity);
        ScanningArray scanning(c.capacity);
        for (int n = 0; n < c.objects; ++n) {
            const float weight = drawWeight(c.weights, n, random);
            const auto lost = array.addObject(n, weight);
            const auto expected = scanning.addObject(n, weight);
            ASSERT_EQ(lost.has_value(), expected.has_value()) << "object " << n;
            if (lost) {
                ASSERT_EQ(lost->object, expected->object) << "object " << n;
                const bool sameWeight = lost->weight == expected->weight
                    || (std::isnan(lost->weight) && std::isnan(expected->weight));
                ASSERT_TRUE(sameWeight) << "object " << n;
            }
            if (c.listEvery != 0 && n % c.listEvery == c.listEvery - 1) {
                ASSERT_EQ(array.objects(), scanning.objects()) << "after object " << n;
            }
        }
        EXPECT_EQ(array.count(), quint64(scanning.objects().size()));
        EXPECT_EQ(array.objects(), scanning.objects());
    }
}

} // namespace zinnor
