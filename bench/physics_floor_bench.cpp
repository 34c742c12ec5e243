// Twins of the bare-physics floor: the same ground, 20 cubes and N capsules chasing the orbiting
// point, built and queried through the engine's components and Physics. scripts/bench-floors.sh
// runs each beside its floor and prints the ratios.
//
//   BM_Physics_Step/N           N capsules steered at the moving point; one frame, one physics step
//   BM_Physics_Raycast/N        1,000 closest-hit ray casts (static snapshot after the warm-up)
//   BM_Physics_OverlapSphere/N  1,000 sphere overlaps of radius 8, results in any order
// Each reports the heap allocations of its timed part (allocs_per_frame or allocs_per_query,
// 0 expected).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FloorScene.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;
namespace F = BenchFloors;

namespace {

// Times steps, ray casts and sphere overlaps on one kind of scene, which owns the application and
// the tick counter. Building the scene places the boxes and bodies, and WarmUp then runs ticks off
// the clock. After that the step case goes on ticking, while the query cases leave the bodies
// where they stopped. A tick steers the bodies first and then steps by F::DT, the same value as
// the fixed step set here, so that one frame matches one physics step. Allocation counts are read
// inside the timed loop, which keeps set-up out of them.
ApplicationSettings Settings() {
    ApplicationSettings s;
    s.headless = true;
    s.fixedDeltaTime = F::DT;
    return s;
}

// No Rigidbody is added, so the box stays put. The size is the full extent, which is why callers
// double their half sizes; a ground centred at minus its half thickness has its top at y = 0.
void StaticBox(Vector3 center, Vector3 size) {
    GameObject* go = GameObject::Create("Box");
    go->GetTransform().SetPosition(center);
    go->AddComponent<BoxCollider>()->SetSize(size);
}

// The floors' scene: one frame of the engine is one tick with one physics step.
struct Scene {
    Application app{Settings()};
    // Plain pointers in spawn order; nothing here deletes the bodies.
    std::vector<Rigidbody*> agents;
    // Counts warm-up and timed ticks alike, so the target moves on without a jump when timing
    // starts.
    int tick = 0;

    explicit Scene(int n) {
        StaticBox({0, -F::GROUND_HALF_THICKNESS, 0},
                  {2 * F::GROUND_HALF, 2 * F::GROUND_HALF_THICKNESS, 2 * F::GROUND_HALF});
        for (const F::XZ& c : F::ObstacleCentres())
            StaticBox({c.x, F::OBSTACLE_HALF, c.z}, Vector3(2 * F::OBSTACLE_HALF));
        for (const F::XZ& p : F::SpawnPoints(n)) {
            GameObject* go = GameObject::Create("Agent");
            // The capsule's lower end starts 0.05 above the ground and settles during the warm-up.
            // With a height of 1.8 the centre starts at 0.95 and comes to rest near 0.9.
            go->GetTransform().SetPosition({p.x, F::AGENT_HEIGHT * 0.5f + 0.05f, p.z});
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->SetRadius(F::AGENT_RADIUS);
            capsule->SetHeight(F::AGENT_HEIGHT);
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetMass(1);
            rb->SetFreezeRotation(true);
            agents.push_back(rb);
        }
    }

    // Velocities are set before the step so that this frame's physics uses them. The counter rises
    // last, so the first tick aims at the target's place at time 0.
    void Tick() {
        const F::XZ target = F::TargetAt(float(tick) * F::DT);
        for (Rigidbody* rb : agents) {
            Vector3 p = rb->GetPosition();
            Vector3 v = rb->GetVelocity();
            float dx = target.x - p.x, dz = target.z - p.z;
            float len = std::sqrt(dx * dx + dz * dz);
            float vx = 0, vz = 0;
            // Within 0.05 of the target the horizontal speed stays zero, which also avoids a
            // division by zero. Otherwise the offset is scaled to the agent speed: dx = 3 and dz =
            // 4 give 0.6 and 0.8 of it.
            if (len > 0.05f) {
                vx = dx / len * F::AGENT_SPEED;
                vz = dz / len * F::AGENT_SPEED;
            }
            // The y speed is passed through unchanged; a zero here would cancel the fall gained
            // from gravity at each tick.
            rb->SetVelocity({vx, v.y, vz});
        }
        app.Step(F::DT);
        ++tick;
    }
    void WarmUp() {
        for (int i = 0; i < F::WARMUP_TICKS; ++i)
            Tick();
    }
};

void BM_Physics_Step(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene scene(n);
    scene.WarmUp();
    long allocations = 0;
    for (auto _ : state) {
        long before = BenchSupport::HeapAllocations();
        scene.Tick();
        allocations += BenchSupport::HeapAllocations() - before;
    }
    // Starts above any height a body could have, so the first body replaces it. A body that fell
    // through the ground would show as a low minimum.
    double minY = 1e9;
    for (Rigidbody* rb : scene.agents)
        minY = std::min(minY, double(rb->GetPosition().y));
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["bodies"] = n;
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["min_y_end"] = minY;  // 0.9: standing on the ground
}
// The fixed iteration count makes each run cover the same stretch of the target's path, so the end
// height is read at the same tick.
BENCHMARK(BM_Physics_Step)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(F::SIM_ITERATIONS)
    ->Unit(benchmark::kMicrosecond);

void BM_Physics_Raycast(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene scene(n);
    scene.WarmUp();
    struct Cast {
        Vector3 origin, direction;
        float length;
    };
    std::vector<Cast> casts;
    for (const F::Segment& r : F::QueryRays()) {
        Vector3 from{r.fromX, 1.0f, r.fromZ}, to{r.toX, 1.0f, r.toZ};
        // The direction keeps the full offset and the reach is passed beside it: an offset of (6,
        // 0, 8) has length 10. Working this out here keeps the square root off the clock.
        casts.push_back({from, to - from, glm::length(to - from)});
    }
    double hits = 0;
    long allocations = 0;
    for (auto _ : state) {
        long before = BenchSupport::HeapAllocations();
        for (const Cast& c : casts) {
            RaycastHit hit;
            hits += Physics::Raycast(c.origin, c.direction, hit, c.length) ? 1 : 0;
        }
        allocations += BenchSupport::HeapAllocations() - before;
    }
    const double queries = double(state.iterations()) * double(casts.size());
    state.SetItemsProcessed(int64_t(queries));
    state.counters["bodies"] = n;
    state.counters["hit_ratio"] = hits / queries;
    state.counters["allocs_per_query"] = double(allocations) / queries;
}
BENCHMARK(BM_Physics_Raycast)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Physics_OverlapSphere(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene scene(n);
    scene.WarmUp();
    std::vector<Vector3> points;
    for (const F::XZ& p : F::QueryPoints())
        points.push_back({p.x, 1.0f, p.z});
    // One buffer serves all queries, each overwriting the last, since only the counts are used.
    // The capacity passed below must match its size.
    Collider* buffer[256];
    double objects = 0;
    long allocations = 0;
    for (auto _ : state) {
        long before = BenchSupport::HeapAllocations();
        // The mask takes in all layers, so the ground and cubes are counted along with the
        // capsules.
        for (const Vector3& p : points)
            objects +=
                Physics::OverlapSphereNonAlloc(p, F::OVERLAP_RADIUS, buffer, 256, LayerMask::Everything(),
                                               QueryTriggerInteraction::UseGlobal, OverlapOrder::Any);
        allocations += BenchSupport::HeapAllocations() - before;
    }
    const double queries = double(state.iterations()) * double(points.size());
    state.SetItemsProcessed(int64_t(queries));
    state.counters["bodies"] = n;
    state.counters["objects_per_query"] = objects / queries;
    state.counters["allocs_per_query"] = double(allocations) / queries;
}
BENCHMARK(BM_Physics_OverlapSphere)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
