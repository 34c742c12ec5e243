// Costs of physics and navigation: one physics step with 500 moving capsules, 1,000 ray casts and
// 1,000 overlap queries among them; and one frame of 200 navigation agents in a crowd.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;

namespace {

// Times physics steps, ray casts, overlaps and navigation frames, each in a fresh headless
// application. GameObject::Create takes no application, so the Application is built first and the
// arena or level after it. The physics cases share an arena whose generator first places the
// capsules and then feeds the steering or the queries, so adding or moving a draw changes all that
// follow. The navigation case builds its own level, steps once for the mesh, and only then adds
// agents and lets them walk before timing single frames.
constexpr float STEP = 0.02f;
constexpr float HALF = 40.0f;  // the arena is 80 × 80

// The fixed step equals the STEP that the physics cases pass to app.Step, so a frame covers the
// time of one physics step. The navigation case steps by 1/60 instead.
ApplicationSettings Headless() {
    ApplicationSettings s;
    s.headless = true;
    s.seed = 7;
    s.fixedDeltaTime = STEP;
    return s;
}

// The size is the full extent, not half: the ground, 1 high with its centre at y = -0.5, has its
// top at y = 0.
GameObject* Box(const char* name, Vector3 center, Vector3 size, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform().SetPosition(center);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

// A walled arena with `count` upright capsules walking about on it.
struct Arena {
    std::vector<Rigidbody*> bodies;
    std::mt19937 rng{42};

    explicit Arena(int count) {
        Box("Ground", {0, -0.5f, 0}, {2 * HALF, 1, 2 * HALF});
        // The two passes, with side -1 and then 1, make four walls. Each is 1 thick and centred on
        // the edge, so the inner faces stand at 39.5.
        for (int side = -1; side <= 1; side += 2) {
            Box("WallX", {side * HALF, 1, 0}, {1, 2, 2 * HALF});
            Box("WallZ", {0, 1, side * HALF}, {2 * HALF, 2, 1});
        }
        // Centres stay within 38 of the middle on each axis, clear of the walls' inner faces.
        std::uniform_real_distribution<float> pos(-HALF + 2, HALF - 2);
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("Capsule");
            // Layers alternate between 8 and 9. A query masked to one of them can meet only half
            // of the capsules.
            go->SetLayer(8 + i % 2);
            go->GetTransform().SetPosition({pos(rng), 1.0f, pos(rng)});
            go->AddComponent<CapsuleCollider>();
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetFreezeRotation(true);
            bodies.push_back(rb);
        }
    }
    // Changes only x and z and hands y back as it was, so falling and ground contact stay with the
    // simulation. Beyond 36 on an axis the speed points back in proportion to the distance: x = 38
    // gives -7.6. Elsewhere the old speed gains a nudge of at most 0.3.
    void Steer() {
        std::uniform_real_distribution<float> v(-3, 3);
        for (Rigidbody* rb : bodies) {
            Vector3 p = rb->GetPosition();
            Vector3 vel = rb->GetVelocity();
            // Head back to the middle near the walls, else wander.
            vel.x = std::abs(p.x) > HALF - 4 ? -p.x * 0.2f : vel.x + v(rng) * 0.1f;
            vel.z = std::abs(p.z) > HALF - 4 ? -p.z * 0.2f : vel.z + v(rng) * 0.1f;
            rb->SetVelocity(vel);
        }
    }
};

// Steer runs inside the timed loop, so rewriting 500 velocities is part of the result.
void BM_PhysicsStep500MovingCapsules(benchmark::State& state) {
    Application app(Headless());
    Arena arena(500);
    app.Step(STEP);
    for (auto _ : state) {
        arena.Steer();
        app.Step(STEP);
    }
}
BENCHMARK(BM_PhysicsStep500MovingCapsules)->Unit(benchmark::kMicrosecond);

void BM_Raycasts1000(benchmark::State& state) {
    Application app(Headless());
    Arena arena(500);
    app.Step(STEP);
    std::uniform_real_distribution<float> pos(-HALF, HALF), dir(-1, 1);
    std::vector<Vector3> origins, directions;
    for (int i = 0; i < 1000; ++i) {
        origins.push_back({pos(arena.rng), 1.0f, pos(arena.rng)});
        // The directions are not unit vectors, so the tilt varies: with a horizontal length of 1,
        // a ray drops about 1 in 20.
        directions.push_back({dir(arena.rng), -0.05f, dir(arena.rng)});
    }
    int hits = 0;
    // Nothing steps the world in this loop, so each pass repeats the same 1,000 rays against
    // capsules at rest in place.
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            RaycastHit hit;
            hits += Physics::Raycast(origins[size_t(i)], directions[size_t(i)], hit, 30.0f, LayerMask::Of(8));
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Raycasts1000)->Unit(benchmark::kMicrosecond);

void BM_Overlaps1000(benchmark::State& state) {
    Application app(Headless());
    Arena arena(500);
    app.Step(STEP);
    std::uniform_real_distribution<float> pos(-HALF, HALF);
    std::vector<Vector3> centers;
    for (int i = 0; i < 1000; ++i)
        centers.push_back({pos(arena.rng), 1.0f, pos(arena.rng)});
    Collider* buffer[8];
    int found = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            if (i % 2) {
                found +=
                    Physics::OverlapSphereNonAlloc(centers[size_t(i)], 3.0f, buffer, 8, LayerMask::Of(9));
            } else {
                // With radius 1 around a 3 long axis at y = 1, the capsule spans y from 0 to 2 and
                // just reaches the ground's top.
                Vector3 c = centers[size_t(i)];
                found += Physics::OverlapCapsuleNonAlloc(c, c + Vector3(3, 0, 0), 1.0f, buffer, 8);
            }
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Overlaps1000)->Unit(benchmark::kMicrosecond);

// The three together, as one physics frame of a busy battle.
void BM_StepRaysAndOverlaps(benchmark::State& state) {
    Application app(Headless());
    Arena arena(500);
    app.Step(STEP);
    std::uniform_real_distribution<float> pos(-HALF, HALF), dir(-1, 1);
    Collider* buffer[8];
    int n = 0;
    for (auto _ : state) {
        arena.Steer();
        app.Step(STEP);
        // Points and directions are drawn on the clock, so four random draws per pair of queries
        // are in the time.
        for (int i = 0; i < 1000; ++i) {
            Vector3 p(pos(arena.rng), 1.0f, pos(arena.rng));
            n += Physics::Raycast(p, {dir(arena.rng), 0, dir(arena.rng)}, 30.0f);
            n += Physics::OverlapSphereNonAlloc(p, 2.0f, buffer, 8);
        }
    }
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_StepRaysAndOverlaps)->Unit(benchmark::kMicrosecond);

void BM_Navigation200AgentsOneFrame(benchmark::State& state) {
    Application app(Headless());
    GameObject* level = GameObject::Create("Level");
    level->AddComponent<NavMeshSurface>();
    Box("Floor", {0, -0.5f, 0}, {2 * HALF, 1, 2 * HALF}, &level->GetTransform());
    for (int i = -2; i <= 2; ++i)  // pillars the agents walk around
        for (int j = -2; j <= 2; ++j)
            Box("Pillar", {i * 14.0f, 1, j * 14.0f}, {3, 2, 3}, &level->GetTransform());
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-HALF + 2, HALF - 2);
    std::vector<NavMeshAgent*> agents;
    app.Step(1.0f / 60);  // builds the mesh
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("Agent");
        go->GetTransform().SetPosition({pos(rng), 0, pos(rng)});
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    for (NavMeshAgent* a : agents)
        a->SetDestination({pos(rng), 0, pos(rng)});
    for (int i = 0; i < 30; ++i)
        app.Step(1.0f / 60);  // paths planned, everyone walking
    for (auto _ : state) {
        app.Step(1.0f / 60);
        // Agents without a path get a new goal off the clock. This keeps the crowd walking without
        // charging the SetDestination calls to the frame.
        state.PauseTiming();
        for (NavMeshAgent* a : agents)
            if (!a->HasPath()) a->SetDestination({pos(rng), 0, pos(rng)});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Navigation200AgentsOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
