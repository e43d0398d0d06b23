#include "QVNestedEnumerator.h"

#include <gtest/gtest.h>

namespace {

using IntEnumerator = std::shared_ptr<QVEnumerator<int>>;

std::shared_ptr<QVNestedEnumerator<int>> nestedOver(const QList<IntEnumerator> &inner)
{
    return nestedEnumerator<int>(objectEnumerator(inner));
}

} // namespace

TEST(NestedEnumerator, WalksInnerEnumeratorsInTurnThenStaysAtTheEnd)
{
    auto nested = nestedOver({objectEnumerator<int>({1, 2}), objectEnumerator<int>({3}), objectEnumerator<int>({4})});
    EXPECT_EQ(nested->allObjects(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(nested->nextObject(), std::nullopt);
    EXPECT_EQ(nested->nextObject(), std::nullopt);
}

TEST(NestedEnumerator, EmptyEnclosingEnumeratorYieldsNothing)
{
    EXPECT_EQ(nestedOver({})->nextObject(), std::nullopt);
}

TEST(NestedEnumerator, EmptyAndMissingInnerEnumeratorsDoNotEndTheWalk)
{
    const struct
    {
        const char *name;
        QList<IntEnumerator> inner;
        QList<int> objects;
    } cases[] = {
        {"empty first", {objectEnumerator<int>({}), objectEnumerator<int>({1})}, {1}},
        {"two empty in a row",
         {objectEnumerator<int>({1}), objectEnumerator<int>({}), objectEnumerator<int>({}), objectEnumerator<int>({2})},
         {1, 2}},
        {"null entry", {objectEnumerator<int>({1}), nullptr, objectEnumerator<int>({2})}, {1, 2}},
        {"empty then null first", {objectEnumerator<int>({}), nullptr, objectEnumerator<int>({3})}, {3}},
        {"all empty", {objectEnumerator<int>({}), objectEnumerator<int>({})}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nestedOver(c.inner)->allObjects(), c.objects) << c.name;
}
