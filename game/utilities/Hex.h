#pragma once

#include <string>

namespace Tarnwick::Utilities::HexGrid {

// A cell of a hex grid in axial coordinates (X, Z); Y = −X − Z completes the cube coordinates, so
// X + Y + Z is always 0.
class Hex {
public:
    constexpr Hex() = default;
    constexpr Hex(int x, int z) : _x(x), _z(z) {}

    constexpr int X() const { return _x; }
    constexpr int Z() const { return _z; }
    // Computed in 64 bits and narrowed: −X − Z of the extreme coordinates does not overflow here.
    constexpr int Y() const { return int(-static_cast<long long>(_x) - static_cast<long long>(_z)); }

    constexpr bool operator==(const Hex&) const = default;

    // "(X:Y:Z)", for example "(1:-3:2)" for X = 1, Z = 2.
    std::string ToString() const;

private:
    int _x = 0;
    int _z = 0;
};

}  // namespace Tarnwick::Utilities::HexGrid
