/*
 * Walks enumerators made of other enumerators and checks that their objects come out as one flat
 * sequence. Each test builds inner list enumerators, puts them behind an enclosing one through
 * nestedOver, and compares what the walk yields with the expected list. An enumerator holds its
 * position, so the order of calls matters: allObjects takes what remains and leaves the walk at
 * its end. The last test runs the same loop over a nested and a plain list enumerator, so both
 * must keep the same contract.
 */
#include "QVNestedEnumerator.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

using IntEnumerator = std::shared_ptr<QVEnumerator<int>>;

// The enclosing sequence is an enumerator too: the list is wrapped once to hand out the inner
// enumerators, and that wrapper is what the nested enumerator walks.
std::shared_ptr<QVNestedEnumerator<int>> nestedOver(const QList<IntEnumerator> &inner)
{
    return nestedEnumerator<int>(objectEnumerator(inner));
}

} // namespace

TEST(NestedEnumerator, WalksInnerEnumeratorsInTurnThenStaysAtTheEnd)
{
    auto nested = nestedOver({objectEnumerator<int>({1, 2}), objectEnumerator<int>({3}), objectEnumerator<int>({4})});
    EXPECT_EQ(nested->allObjects(), (QList<int>{1, 2, 3, 4}));
    // Asked twice, because an end that is reported once and then restarts or fails would pass a
    // single check.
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
    // The inner enumerators are shared pointers and are used up by the walk, so each case can be
    // walked only once.
    for (const auto &c : cases)
        EXPECT_EQ(nestedOver(c.inner)->allObjects(), c.objects) << c.name;
}

// A walk may take objects by pointer (no copy) and by value in any mix: both
// advance the same position, and the end answers null or nothing for good.
// The nested enumerator hands out pointers through the default (a kept copy),
// the list enumerator through its own override.
TEST(NestedEnumerator, PointerAndCopyWalksShareOnePosition)
{
    const QList<int> expected{1, 2, 3, 4, 5};
    const std::function<std::shared_ptr<QVEnumerator<int>>()> makers[] = {
        [] {
            return nestedOver(
                {objectEnumerator<int>({1, 2}), objectEnumerator<int>({}), objectEnumerator<int>({3, 4, 5})});
        },
        [] {
            return objectEnumerator<int>({1, 2, 3, 4, 5});
        },
    };
    for (const auto &make : makers) {
        const auto enumerator = make();
        QList<int> walked;
        // Even steps take by pointer, odd ones by value. With five objects, steps 0, 2 and 4 use
        // the pointer, 1 and 3 the copy, and step 5 meets the end by value.
        for (int step = 0;; ++step) {
            if (step % 2 == 0) {
                const int *object = enumerator->nextObjectPointer();
                if (!object)
                    break;
                // The value is copied out before the next call, since the pointer may refer to a
                // copy the enumerator replaces.
                walked.append(*object);
            } else {
                const std::optional<int> object = enumerator->nextObject();
                if (!object)
                    break;
                walked.append(*object);
            }
        }
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(enumerator->nextObjectPointer(), nullptr);
        EXPECT_EQ(enumerator->nextObject(), std::nullopt);
    }
}

} // namespace zinnor
