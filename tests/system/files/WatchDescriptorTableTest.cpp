#include "QVWatchDescriptorTable.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace zinnor {

namespace {

// Random descriptors, in runs as the kernel hands them out and scattered,
// added and erased and checked against a map: every descriptor in the map is
// found with its holder and mask, none other is.
TEST(WatchDescriptorTable, ManyAddsAndErasesAgreeWithAMap)
{
    int holders[4] = {};
    QVWatchDescriptorTable<int> table;
    std::map<int, std::pair<int *, quint32>> expected;
    std::mt19937 random(1216);
    int next = 1;
    for (int step = 0; step < 40000; ++step) {
        SCOPED_TRACE(step);
        const unsigned choice = random() % 8;
        // Growing for the first half, shrinking in the second.
        const bool adding = step < 20000 ? choice < 5 : choice < 2;
        if (adding) {
            const int wd = choice == 0 ? int(random() % 100000) : next++;
            auto &slot = table.add(wd);
            if (!expected.contains(wd)) {
                ASSERT_EQ(slot.holder, nullptr);
                ASSERT_EQ(slot.mask, 0u);
            }
            slot.holder = &holders[random() % 4];
            slot.mask = random();
            expected[wd] = {slot.holder, slot.mask};
        } else if (!expected.empty()) {
            const auto it = std::next(expected.begin(), random() % expected.size());
            auto *slot = table.find(it->first);
            ASSERT_NE(slot, nullptr);
            table.erase(slot);
            expected.erase(it);
            table.squeeze();
        }
        ASSERT_EQ(table.size(), expected.size());
        if (step % 100 == 0) {
            for (const auto &[wd, value] : expected) {
                const auto *slot = table.find(wd);
                ASSERT_NE(slot, nullptr) << wd;
                ASSERT_EQ(slot->holder, value.first);
                ASSERT_EQ(slot->mask, value.second);
            }
            size_t visited = 0;
            table.forEach([&](const auto &slot) {
                ++visited;
                EXPECT_TRUE(expected.contains(slot.wd)) << slot.wd;
            });
            ASSERT_EQ(visited, expected.size());
            for (int wd = 0; wd < 200; ++wd)
                ASSERT_EQ(table.find(wd) != nullptr, expected.contains(wd)) << wd;
        }
    }
    ASSERT_LT(table.capacity(), 200u);
}

} // namespace

} // namespace zinnor
