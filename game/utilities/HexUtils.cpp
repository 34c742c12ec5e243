/*
 * Holds the constant geometry of the hex grid and the table of squad formations. PackingFor is the
 * bounded way into that table: it turns a squad size into a row index, and TightPacking builds the
 * rows once.
 */
#include "game/utilities/HexUtils.h"

#include <algorithm>

namespace Tarnwick::Utilities::HexGrid {

namespace {
constexpr float SIN60 = 0.8660254f;
}

// Each corner is 60 degrees on from the one before and has length 1: for (0.5, -SIN60), 0.25 +
// 0.75 = 1.
const std::array<Engine::Vector3, 6> HexUtils::Corners = {
    Engine::Vector3{1.0f, 0.0f, 0.0f},    Engine::Vector3{0.5f, 0.0f, -SIN60},
    Engine::Vector3{-0.5f, 0.0f, -SIN60}, Engine::Vector3{-1.0f, 0.0f, 0.0f},
    Engine::Vector3{-0.5f, 0.0f, SIN60},  Engine::Vector3{0.5f, 0.0f, SIN60},
};

// Opposite steps lie three entries apart: entry 1 is (1, -1) and entry 4 is (-1, 1).
const std::array<Hex, 6> HexUtils::Neighbours = {Hex(1, 0),  Hex(1, -1), Hex(0, -1),
                                                 Hex(-1, 0), Hex(-1, 1), Hex(0, 1)};

const std::vector<std::vector<Engine::Vector3>>& HexUtils::TightPacking() {
    // Initialised once, by the first call, so references to its rows stay valid afterwards.
    static const std::vector<std::vector<Engine::Vector3>> table = [] {
        using V = Engine::Vector3;
        auto xz = [](float x, float z) { return V{x, 0.0f, z}; };
        // The row order is the lookup key, and the number of rows must equal MAX_PACKED. From five
        // heroes up, slot 0 is the centre.
        return std::vector<std::vector<V>>{
            {xz(0, 0)},
            {xz(-0.5f, 0), xz(0.5f, 0)},
            {xz(0, 0.577f), xz(0.5f, -0.289f), xz(-0.5f, -0.289f)},
            {xz(0, 0.707f), xz(0.707f, 0), xz(0, -0.707f), xz(-0.707f, 0)},
            {xz(0, 0), xz(0, 1), xz(1, 0), xz(0, -1), xz(-1, 0)},
            {xz(0, 0), xz(0, 1), xz(0.951f, 0.309f), xz(0.588f, -0.809f), xz(-0.588f, -0.809f),
             xz(-0.951f, 0.309f)},
            {xz(0, 0), xz(1, 0), xz(0.5f, -SIN60), xz(-0.5f, -SIN60), xz(-1, 0), xz(-0.5f, SIN60),
             xz(0.5f, SIN60)},
            {xz(0, 0), xz(0, 1.17f), xz(0.915f, 0.729f), xz(1.141f, -0.26f), xz(0.508f, -1.054f),
             xz(-0.508f, -1.054f), xz(-1.141f, -0.26f), xz(-0.915f, 0.729f)},
            {xz(0, 0), xz(0, 1.15f), xz(1, 1), xz(1.15f, 0), xz(1, -1), xz(-1, -1), xz(-1.15f, 0), xz(-1, 1),
             xz(0, -1.15f)},
        };
    }();
    return table;
}

const std::vector<Engine::Vector3>& HexUtils::PackingFor(int n) {
    // A squad of 12 is clamped to 9 and reads row 8; a squad of 0 is clamped to 1 and reads row 0.
    return TightPacking()[size_t(std::clamp(n, 1, MAX_PACKED) - 1)];
}

}  // namespace Tarnwick::Utilities::HexGrid
