#pragma once

// The fixed scenarios our twin benchmarks share with the bare-library floors: every constant,
// seed and sequence below must stay equal to the floors' own, or the ratio twin ÷ floor means
// nothing. The random numbers are a hand-written splitmix64, so every side draws the same values.
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace BenchFloors {

struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t Next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1) with 24 bits of mantissa.
    float Uniform() { return float(Next() >> 40) * (1.0f / 16777216.0f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    uint32_t Below(uint32_t n) { return uint32_t(Next() % n); }
};

// --- the scene -------------------------------------------------------------------------------
inline constexpr float DT = 1.0f / 50.0f;
inline constexpr float GROUND_HALF = 100.0f;  // 200 × 200, top at y = 0
inline constexpr float GROUND_HALF_THICKNESS = 0.5f;
inline constexpr int OBSTACLE_COUNT = 20;
inline constexpr float OBSTACLE_HALF = 1.0f;  // 2 × 2 × 2 cubes on the ground
inline constexpr float OBSTACLE_AREA = 80.0f;
inline constexpr float SPAWN_AREA = 80.0f;
inline constexpr float AGENT_RADIUS = 0.4f;
inline constexpr float AGENT_HEIGHT = 1.8f;  // caps included
inline constexpr float AGENT_SPEED = 3.5f;
inline constexpr float TARGET_ORBIT_RADIUS = 30.0f;
inline constexpr float TARGET_ORBIT_OMEGA = 0.1f;
inline constexpr int WARMUP_TICKS = 50;
inline constexpr int SIM_ITERATIONS = 500;
inline constexpr uint64_t OBSTACLE_SEED = 20240601ull;
inline constexpr uint64_t SPAWN_SEED = 777ull;
inline constexpr uint64_t QUERY_SEED = 4242ull;
inline constexpr int QUERY_COUNT = 1000;
inline constexpr float OVERLAP_RADIUS = 8.0f;

struct XZ {
    float x, z;
};

// Obstacle centres >= 6 m apart and >= 10 m from the origin.
inline std::vector<XZ> ObstacleCentres() {
    Rng rng(OBSTACLE_SEED);
    std::vector<XZ> out;
    while (int(out.size()) < OBSTACLE_COUNT) {
        XZ c{rng.Range(-OBSTACLE_AREA, OBSTACLE_AREA), rng.Range(-OBSTACLE_AREA, OBSTACLE_AREA)};
        if (c.x * c.x + c.z * c.z < 10.0f * 10.0f) continue;
        bool ok = true;
        for (const XZ& o : out) {
            float dx = o.x - c.x, dz = o.z - c.z;
            if (dx * dx + dz * dz < 6.0f * 6.0f) {
                ok = false;
                break;
            }
        }
        if (ok) out.push_back(c);
    }
    return out;
}

// `n` spawn points clear of the obstacles and >= 1 m apart.
inline std::vector<XZ> SpawnPoints(int n) {
    const std::vector<XZ> obstacles = ObstacleCentres();
    Rng rng(SPAWN_SEED);
    std::vector<XZ> out;
    out.reserve(size_t(n));
    const float clear = OBSTACLE_HALF + AGENT_RADIUS + 0.3f;
    while (int(out.size()) < n) {
        XZ p{rng.Range(-SPAWN_AREA, SPAWN_AREA), rng.Range(-SPAWN_AREA, SPAWN_AREA)};
        bool ok = true;
        for (const XZ& o : obstacles)
            if (std::fabs(p.x - o.x) < clear && std::fabs(p.z - o.z) < clear) {
                ok = false;
                break;
            }
        if (ok)
            for (const XZ& q : out) {
                float dx = q.x - p.x, dz = q.z - p.z;
                if (dx * dx + dz * dz < 1.0f) {
                    ok = false;
                    break;
                }
            }
        if (ok) out.push_back(p);
    }
    return out;
}

// The point everything chases at time t.
inline XZ TargetAt(float t) {
    return {TARGET_ORBIT_RADIUS * std::cos(TARGET_ORBIT_OMEGA * t),
            TARGET_ORBIT_RADIUS * std::sin(TARGET_ORBIT_OMEGA * t)};
}

// Horizontal line-of-sight rays at y = 1 between two random points of the map.
struct Segment {
    float fromX, fromZ, toX, toZ;
};
inline std::vector<Segment> QueryRays() {
    Rng rng(QUERY_SEED);
    std::vector<Segment> rays(QUERY_COUNT);
    for (Segment& r : rays) {
        r.fromX = rng.Range(-GROUND_HALF, GROUND_HALF);
        r.fromZ = rng.Range(-GROUND_HALF, GROUND_HALF);
        r.toX = rng.Range(-GROUND_HALF, GROUND_HALF);
        r.toZ = rng.Range(-GROUND_HALF, GROUND_HALF);
    }
    return rays;
}
// Overlap centres at y = 1.
inline std::vector<XZ> QueryPoints() {
    Rng rng(QUERY_SEED + 1);
    std::vector<XZ> points(QUERY_COUNT);
    for (XZ& p : points) {
        p.x = rng.Range(-GROUND_HALF, GROUND_HALF);
        p.z = rng.Range(-GROUND_HALF, GROUND_HALF);
    }
    return points;
}

// --- the ECS scenarios -----------------------------------------------------------------------
inline constexpr int ENTITIES = 10'000;
inline constexpr int CHURN_PER_ITERATION = 1'000;
inline constexpr int CHURN_BATCHES = 64;
inline constexpr float DAMAGE_RADIUS = 20.0f;
inline constexpr float DAMAGE_PER_SECOND = 10.0f;
inline constexpr long FLIP_EVERY = 250;  // dt changes sign every 250 iterations
inline constexpr uint64_t ENTITY_SEED = 99ull;
inline constexpr uint64_t CHURN_SEED = 1234ull;
inline constexpr uint64_t BATCH_PICK_SEED = 5678ull;

struct Vec3 {
    float x, y, z;
};
struct Initial {
    Vec3 position, velocity;
    float health;
};

// Positions uniform on the ground, random heading at 0.5..3.5 m/s, health 100.
inline std::vector<Initial> InitialEntities() {
    Rng rng(ENTITY_SEED);
    std::vector<Initial> out(ENTITIES);
    for (Initial& e : out) {
        e.position = {rng.Range(-GROUND_HALF, GROUND_HALF), 0.0f, rng.Range(-GROUND_HALF, GROUND_HALF)};
        const float a = rng.Range(0.0f, 6.2831853f), s = rng.Range(0.5f, 3.5f);
        e.velocity = {s * std::cos(a), 0.0f, s * std::sin(a)};
        e.health = 100.0f;
    }
    return out;
}

// CHURN_BATCHES batches of CHURN_PER_ITERATION distinct entity indices (heads of Fisher-Yates
// shuffles). One batch, picked with Rng(BATCH_PICK_SEED), is applied per iteration, after a
// warm-up of CHURN_BATCHES picks.
inline std::vector<uint32_t> ChurnBatches() {
    Rng rng(CHURN_SEED);
    std::vector<uint32_t> perm(ENTITIES), out;
    out.reserve(size_t(CHURN_BATCHES) * CHURN_PER_ITERATION);
    for (int b = 0; b < CHURN_BATCHES; ++b) {
        std::iota(perm.begin(), perm.end(), 0u);
        for (uint32_t i = 0; i < uint32_t(CHURN_PER_ITERATION); ++i) {
            const uint32_t j = i + rng.Below(ENTITIES - i);
            std::swap(perm[i], perm[j]);
            out.push_back(perm[i]);
        }
    }
    return out;
}

inline float SignedDt(long iteration) {
    return ((iteration / FLIP_EVERY) & 1) ? -DT : DT;
}
inline XZ DamageCentre(long iteration) {
    return TargetAt(float(iteration) * DT);
}

}  // namespace BenchFloors
