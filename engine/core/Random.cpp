/*
 * All draws advance one shared four-word state without locking, so the order of calls decides
 * which values each caller gets.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace Engine {

namespace {
uint64_t g_state[4];

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// Seeds the state during static initialisation, so draws work even if InitState is never called.
struct Seeder {
    Seeder() { Random::InitState(0x5EED); }
} g_seeder;
}  // namespace

void Random::InitState(uint64_t seed) {
    // SplitMix advances `seed` through its reference, so the four words differ.
    for (auto& s : g_state)
        s = SplitMix(seed);
}

uint64_t Random::NextBits() {
    uint64_t* s = g_state;
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the full int range spans 2^32 - 1, which overflows int.
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Lemire's nearly divisionless method: unbiased.
    unsigned __int128 m = (unsigned __int128)NextBits() * span;
    uint64_t low = uint64_t(m);
    if (low < span) {
        // This is 2^64 mod span. For span 6 it is 4, so low values 0 to 3 are redrawn and each
        // result keeps an equal share.
        uint64_t threshold = -span % span;
        while (low < threshold) {
            m = (unsigned __int128)NextBits() * span;
            low = uint64_t(m);
        }
    }
    return int(int64_t(minInclusive) + int64_t(m >> 64));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both ends are reachable.
    return float(NextBits() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

// Redraws points in the square's corners; about 79% are accepted, so the number of draws varies.
Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace Engine
