/*
 * Checks that removal from an EcsReadOnlyList fills the gap with the last item, and that growth
 * loses nothing. The table covers removal by value, including absent and cleared values; the last
 * test covers removal by index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ecs/EcsReadOnlyList.h"

using Ambrel::Core::ECS::EcsReadOnlyList;

namespace {

struct RemoveCase {
    const char* name;
    std::vector<int> items;
    bool clearFirst;
    int remove;
    std::vector<int> expected;  // live items afterwards, in index order
};

class EcsReadOnlyListRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(EcsReadOnlyListRemove, SwapsTheLastItemIntoTheGap) {
    const RemoveCase& c = GetParam();
    // Starts at capacity 2, so the rows with more than two items also remove from a list that has
    // grown.
    EcsReadOnlyList<int> list(2);
    for (int i : c.items)
        list.Add(i);
    if (c.clearFirst) list.Clear();
    list.Remove(c.remove);
    std::vector<int> live;
    // Reads only up to Count, since slots beyond it are not live items.
    for (int i = 0; i < list.Count(); ++i)
        live.push_back(list[i]);
    EXPECT_EQ(live, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, EcsReadOnlyListRemove,
                         ::testing::Values(RemoveCase{"First", {1, 2, 3, 4}, false, 1, {4, 2, 3}},
                                           RemoveCase{"Middle", {1, 2, 3, 4}, false, 2, {1, 4, 3}},
                                           RemoveCase{"Last", {1, 2, 3, 4}, false, 4, {1, 2, 3}},
                                           RemoveCase{"Single", {7}, false, 7, {}},
                                           RemoveCase{"FirstOfTwoEqual", {5, 1, 5}, false, 5, {5, 1}},
                                           RemoveCase{"Missing", {1, 2}, false, 9, {1, 2}},
                                           // Cleared items are no longer live: nothing to remove.
                                           RemoveCase{"AfterClear", {1, 2}, true, 1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EcsReadOnlyListRules, RemoveAtAndGrowthKeepTheLiveItems) {
    EcsReadOnlyList<int> list(1);
    for (int i = 0; i < 5; ++i)
        list.Add(i);
    // The second, third and fifth Add each find the list full.
    EXPECT_EQ(list.Capacity(), 8) << "doubles from 1: 2, 4, 8";
    // An index this time: 0, 1, 2, 3, 4 becomes 0, 4, 2, 3, so value 4 must now be found at index
    // 1.
    list.RemoveAt(1);
    EXPECT_EQ(list[1], 4);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetIndex(4), 1);
}

}  // namespace
