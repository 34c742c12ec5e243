/*
 * Checks the word-level rules of BitSet and the storage rules of EcsReadOnlyList on plain
 * integers, without a world or entities. Table rows are turned into two sets bit by bit, so a set
 * has a second word only when its row names a member above 31. The list tests then cover swap
 * removal, growth and enumeration while the list changes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/ecs/BitSet.h"
#include "framework/ecs/EcsReadOnlyList.h"

using Ambrel::Core::ECS::EcsReadOnlyList;
using Ambrel::Utilities::BitSet;

namespace {

struct SetCase {
    const char* name;
    std::vector<int> a;
    std::vector<int> b;
    // One direction only: {1} lies in {1, 4}, but a row says nothing about the reverse.
    bool aSubsetOfB;
    bool intersect;
};

class BitSetRules : public ::testing::TestWithParam<SetCase> {};

TEST_P(BitSetRules, SubsetAndIntersection) {
    const SetCase& c = GetParam();
    BitSet a, b;
    for (int m : c.a)
        a.SetBit(m);
    for (int m : c.b)
        b.SetBit(m);
    EXPECT_EQ(a.IsSubsetOf(b), c.aSubsetOfB);
    // Intersection is symmetric, so both orders are checked; with sets of unequal length this puts
    // the shorter one on each side in turn.
    EXPECT_EQ(a.IsIntersectWith(b), c.intersect);
    EXPECT_EQ(b.IsIntersectWith(a), c.intersect);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BitSetRules,
    ::testing::Values(
        SetCase{"EmptyInEmpty", {}, {}, true, false}, SetCase{"EmptyInAny", {}, {3}, true, false},
        SetCase{"Equal", {1, 4}, {1, 4}, true, true}, SetCase{"Proper", {1}, {1, 4}, true, true},
        SetCase{"Missing", {1, 5}, {1, 4}, false, true}, SetCase{"Disjoint", {2}, {3}, false, false},
        // A required member in the second word is never in a one-word set.
        SetCase{"SecondWordRequired", {1, 32}, {1, 2}, false, true},
        // A one-word mask against a two-word set: only the first word matters.
        SetCase{"OneWordInTwoWords", {1}, {1, 40}, true, true},
        SetCase{"IntersectOnlyInSecondWord", {33}, {33}, true, true},
        SetCase{"SecondWordOnlyOnOneSide", {40}, {8}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitSet, WordRules) {
    BitSet b;
    EXPECT_EQ(b.bits.size(), 1u);
    b.SetBit(31);
    EXPECT_EQ(b.bits.size(), 1u);
    // Member 31 is the top bit of the first word, 1 << 31; member 32 starts the next word at bit
    // 0.
    EXPECT_EQ(b.bits[0], 0x80000000u);
    b.SetBit(32);  // the 33rd member grows the set to two words
    EXPECT_EQ(b.bits.size(), 2u);
    EXPECT_EQ(b.bits[1], 1u);
    b.ClearBit(200);  // beyond the array: nothing
    EXPECT_EQ(b.bits.size(), 2u);
    b.ClearAll();
    EXPECT_EQ(b.bits.size(), 2u) << "clearing never shrinks";
    EXPECT_EQ(b.bits[0] | b.bits[1], 0u);
    // The cast gives the null a BitSet pointer type, which selects the pointer overload.
    EXPECT_THROW(b.IsSubsetOf(static_cast<const BitSet*>(nullptr)), std::invalid_argument);
    EXPECT_THROW(b.IsIntersectWith(static_cast<const BitSet*>(nullptr)), std::invalid_argument);
}

TEST(EcsReadOnlyList, RemovalMovesTheLastItemIntoTheGap) {
    EcsReadOnlyList<int> list(2);
    for (int i : {1, 2, 3, 4})
        list.Add(i);
    EXPECT_EQ(list.Capacity(), 4);
    // Remove takes a value, not an index: 2 sits at index 1, so 1, 2, 3, 4 becomes 1, 4, 3.
    list.Remove(2);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1], 4);
    list.Remove(99);
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    list.Remove(1);  // not a live item any more
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetIndex(1), -1);
}

TEST(EcsReadOnlyList, EnumerationReReadsTheCount) {
    EcsReadOnlyList<int> list;
    for (int i : {1, 2, 3})
        list.Add(i);
    std::vector<int> seen;
    // The list is 1, 2, 3, 10 after the visit of 1 and 10, 2, 3 after the visit of 2. Index 2 then
    // yields 3, and the loop stops at the current count of 3.
    for (int x : list) {
        seen.push_back(x);
        if (x == 1) list.Add(10);    // appended: visited
        if (x == 2) list.Remove(1);  // removes a visited item: 10 moves into slot 0, not visited again
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Count(), 3);
}

TEST(EcsReadOnlyList, DefaultCapacityIsTen) {
    EXPECT_EQ(EcsReadOnlyList<int>().Capacity(), 10);
}

}  // namespace
