#pragma once

#include <array>
#include <vector>

#include "engine/core/MathTypes.h"
#include "game/utilities/Hex.h"

namespace Tarnwick::Utilities::HexGrid {

// Hex-grid constants on the ground plane (x, z) and the squad's tight formations.
class HexUtils {
public:
    // Six unit corner directions, starting at +x and turning towards −z.
    static const std::array<Engine::Vector3, 6> Corners;
    // The six neighbour steps (x, z), in the same turning order as the corners.
    static const std::array<Hex, 6> Neighbours;

    // Entry n − 1 holds the unit offsets (x, 0, z) of a squad of n heroes (1 ≤ n ≤ 9), in slot
    // order; a slot is its offset times the squad spacing. Built at first use.
    static const std::vector<std::vector<Engine::Vector3>>& TightPacking();
    static constexpr int MAX_PACKED = 9;
    // The offsets for a squad of n: n is clamped to 1..MAX_PACKED (a larger squad shares the
    // largest formation's slots; 0 or less gets the single centre slot).
    static const std::vector<Engine::Vector3>& PackingFor(int n);
};

}  // namespace Tarnwick::Utilities::HexGrid
