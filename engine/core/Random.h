#pragma once

#include <cstdint>

#include "engine/core/MathTypes.h"

namespace Engine {

// The engine's one random generator (xoshiro256**). Seeded with --seed for reproducible runs;
// the same seed gives the same sequence on every machine.
class Random {
public:
    static void InitState(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    static uint64_t NextBits();
};

}  // namespace Engine
