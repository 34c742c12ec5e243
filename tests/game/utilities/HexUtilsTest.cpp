/*
 * Checks the hex grid's coordinates and its fixed tables of corners, neighbours and squad
 * formations. A hex stores x and z with y derived so that the three sum to zero, and the neighbour
 * steps are tested on that basis. Formations are looked up by squad size, where size n sits at
 * index n − 1, and PackingFor adds clamping on top of the same table.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <glm/geometric.hpp>
#include <set>
#include <utility>

#include "game/utilities/Hex.h"
#include "game/utilities/HexUtils.h"

namespace {

using Tarnwick::Utilities::HexGrid::Hex;
using Tarnwick::Utilities::HexGrid::HexUtils;

TEST(HexTest, CubeCoordinatesAndTextForm) {
    // The fields are ordered x, z, y like the constructor's arguments, but the text form prints
    // x:y:z. Hex(1, 2) has y = −1 − 2 = −3 and reads "(1:-3:2)".
    struct Case {
        int x, z, y;
        const char* text;
    };
    for (const Case& c : {Case{2, -1, -1, "(2:-1:-1)"}, Case{1, 2, -3, "(1:-3:2)"}, Case{0, 0, 0, "(0:0:0)"},
                          Case{-4, 7, -3, "(-4:-3:7)"}}) {
        const Hex h(c.x, c.z);
        EXPECT_EQ(h.X(), c.x);
        EXPECT_EQ(h.Z(), c.z);
        EXPECT_EQ(h.Y(), c.y);
        EXPECT_EQ(h.X() + h.Y() + h.Z(), 0);
        EXPECT_EQ(h.ToString(), c.text);
    }
    // The extreme corner does not overflow: −(INT_MIN) − (−1) is out of range only as an int sum.
    EXPECT_EQ(Hex(INT_MIN + 1, 0).Y(), INT_MAX);
}

TEST(HexUtilsTest, CornersAndNeighboursAreTheSixDirectionsInTurningOrder) {
    // Compared exactly below, so the table must hold these same rounded values.
    const Engine::Vector3 corners[6] = {{1, 0, 0},  {0.5f, 0, -0.8660254f}, {-0.5f, 0, -0.8660254f},
                                        {-1, 0, 0}, {-0.5f, 0, 0.8660254f}, {0.5f, 0, 0.8660254f}};
    // Pairs are (x, z); y follows from them, so (1, -1) has y = 0.
    const std::pair<int, int> steps[6] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(HexUtils::Corners[i], corners[i]) << i;
        EXPECT_NEAR(glm::length(HexUtils::Corners[i]), 1.0f, 1e-6f);
        // Consecutive corners are 60° apart.
        EXPECT_NEAR(glm::dot(HexUtils::Corners[i], HexUtils::Corners[(i + 1) % 6]), 0.5f, 1e-6f);
        const Hex n = HexUtils::Neighbours[i];
        EXPECT_EQ(std::make_pair(n.X(), n.Z()), steps[i]) << i;
        // Every neighbour is one step away in cube distance.
        EXPECT_EQ(std::max({std::abs(n.X()), std::abs(n.Y()), std::abs(n.Z())}), 1);
    }
}

TEST(HexUtilsTest, TightPackingHoldsTheFormationOfEverySquadSize) {
    const auto& table = HexUtils::TightPacking();
    ASSERT_EQ(table.size(), 9u);
    for (size_t n = 1; n <= 9; ++n) {
        ASSERT_EQ(table[n - 1].size(), n) << n;
        // A set drops equal positions, so its size falls below n if two slots coincide.
        std::set<std::pair<float, float>> distinct;
        for (const auto& v : table[n - 1]) {
            EXPECT_EQ(v.y, 0.0f);
            distinct.insert({v.x, v.z});
        }
        EXPECT_EQ(distinct.size(), n) << "no two heroes share a slot in a squad of " << n;
    }
    // Both numbers are as the reader counts them in the table: n is the squad size from 1, slot
    // the index from 0.
    struct Worked {
        int n, slot;
        float x, z;
    };
    for (const Worked& w :
         {Worked{1, 0, 0, 0}, Worked{2, 1, 0.5f, 0}, Worked{3, 0, 0, 0.577f}, Worked{3, 2, -0.5f, -0.289f},
          Worked{4, 3, -0.707f, 0}, Worked{5, 4, -1, 0}, Worked{6, 2, 0.951f, 0.309f},
          Worked{7, 2, 0.5f, -0.8660254f}, Worked{8, 3, 1.141f, -0.26f}, Worked{9, 8, 0, -1.15f}}) {
        // Worked{3, 2} reads table[2][2], the last slot of the three-hero formation.
        const Engine::Vector3 v = table[size_t(w.n - 1)][size_t(w.slot)];
        EXPECT_FLOAT_EQ(v.x, w.x) << w.n << "/" << w.slot;
        EXPECT_FLOAT_EQ(v.z, w.z) << w.n << "/" << w.slot;
    }
    // The seven-hero formation is the centre and the six hex corners.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table[6][size_t(i + 1)], HexUtils::Corners[i]);
    // Equal addresses show that a second call returns the same table instead of a new one.
    EXPECT_EQ(&HexUtils::TightPacking(), &table) << "built once";
}

TEST(HexUtilsTest, PackingForClampsSquadSizesOutsideTheTable) {
    // Addresses are compared, so a clamped size must give the table's own entry and not a copy.
    // Sizes 0 and −3 fall to index 0, 5 gives index 4, and 12 is held at index 8, the nine-hero
    // formation.
    EXPECT_EQ(&HexUtils::PackingFor(0), &HexUtils::TightPacking()[0]);
    EXPECT_EQ(&HexUtils::PackingFor(-3), &HexUtils::TightPacking()[0]);
    EXPECT_EQ(&HexUtils::PackingFor(5), &HexUtils::TightPacking()[4]);
    EXPECT_EQ(&HexUtils::PackingFor(12), &HexUtils::TightPacking()[8]);
}

}  // namespace
