/*
 * Checks the shared random generator for repeatable sequences and for the bounds of its ranges and
 * unit shapes. Its state is global, so each test seeds it first and gets the same draws on every
 * run.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <set>

#include "engine/core/Random.h"

using Engine::Random;

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random::InitState(77);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i)
        a.push_back(Random::Range(0, 1000));
    Random::InitState(77);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random::Range(0, 1000), a[size_t(i)]);
}

TEST(Random, RangesKeepTheirBounds) {
    Random::InitState(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Integer arguments exclude the upper bound, leaving -2 to 2, the five values counted
        // below. The float overload may return its upper bound.
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = Random::Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
        ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.0f);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
    }
    EXPECT_EQ(seen.size(), 5u);
    // An empty or reversed range returns the first argument.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
}
