// Twins of the bare-navigation floor: the same ground and 20 cubes as a level with a navigation
// surface (the floor's cell size, climb, slope and agent size), agents of the floor's size and
// speed chasing points near the orbiting target. scripts/bench-floors.sh runs each beside its floor.
//
//   BM_Nav_Build          one build of the level's navigation mesh (1 iteration per repetition)
//   BM_Nav_Crowd/N        N agents, re-targeted every 10 ticks (staggered); one frame per tick
//   BM_Nav_SamplePosition 1,000 nearest-point queries at random points of the map
// Each reports the heap allocations of its timed part (allocs_per_frame or allocs_per_query).
// The engine's own build parameters beyond those named above, its query reach (a distance, where
// the floor uses a box) and its path check when a destination is set are its own: these rows
// compare the facility, not identical work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FloorScene.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"

using namespace Engine;
namespace F = BenchFloors;

namespace {

ApplicationSettings Settings() {
    ApplicationSettings s;
    s.headless = true;
    s.fixedDeltaTime = F::DT;
    return s;
}

// The level: ground and cubes under one surface with the floor's build parameters.
NavMeshSurface* Level() {
    GameObject* level = GameObject::Create("Level");
    auto* surface = level->AddComponent<NavMeshSurface>();
    NavMeshBuildSettings settings;
    settings.agentRadius = F::AGENT_RADIUS;
    settings.agentHeight = F::AGENT_HEIGHT;
    settings.agentClimb = 0.4f;
    settings.agentSlope = 45.0f;
    settings.cellSize = 0.2f;
    settings.cellHeight = 0.2f;
    surface->SetSettings(settings);
    auto box = [&](Vector3 center, Vector3 size) {
        GameObject* go = GameObject::Create("Box", &level->GetTransform());
        go->GetTransform().SetPosition(center);
        go->AddComponent<BoxCollider>()->SetSize(size);
    };
    box({0, -F::GROUND_HALF_THICKNESS, 0},
        {2 * F::GROUND_HALF, 2 * F::GROUND_HALF_THICKNESS, 2 * F::GROUND_HALF});
    for (const F::XZ& c : F::ObstacleCentres())
        box({c.x, F::OBSTACLE_HALF, c.z}, Vector3(2 * F::OBSTACLE_HALF));
    return surface;
}

void BM_Nav_Build(benchmark::State& state) {
    Application app(Settings());
    NavMeshSurface* surface = Level();
    bool built = false;
    for (auto _ : state)
        built = surface->BuildNavMesh();
    state.counters["built"] = built ? 1 : 0;
}
BENCHMARK(BM_Nav_Build)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Nav_Crowd(benchmark::State& state) {
    const int n = int(state.range(0));
    Application app(Settings());
    Level()->BuildNavMesh();
    std::vector<NavMeshAgent*> agents;
    for (const F::XZ& p : F::SpawnPoints(n)) {
        GameObject* go = GameObject::Create("Agent");
        go->GetTransform().SetPosition({p.x, 0.0f, p.z});
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->SetRadius(F::AGENT_RADIUS);
        agent->SetHeight(F::AGENT_HEIGHT);
        agent->SetSpeed(F::AGENT_SPEED);
        agent->SetAcceleration(8.0f);
        agent->SetUpdateRotation(false);
        agents.push_back(agent);
    }
    // Each agent aims at its own fixed offset (within 3 m) from the moving target.
    F::Rng rng(F::SPAWN_SEED + 1);
    std::vector<F::XZ> offsets(static_cast<size_t>(n));
    for (F::XZ& o : offsets) {
        const float a = rng.Range(0.0f, 6.2831853f), r = 3.0f * std::sqrt(rng.Uniform());
        o = {r * std::cos(a), r * std::sin(a)};
    }
    int tick = 0;
    auto retarget = [&](int i, float t) {
        const F::XZ target = F::TargetAt(t);
        agents[size_t(i)]->SetDestination(
            {target.x + offsets[size_t(i)].x, 0.0f, target.z + offsets[size_t(i)].z});
    };
    auto tickOnce = [&] {
        const float t = float(tick) * F::DT;
        for (int i = 0; i < n; ++i)
            if ((tick + i) % 10 == 0) retarget(i, t);
        app.Step(F::DT);
        ++tick;
    };
    for (int i = 0; i < n; ++i)
        retarget(i, 0.0f);
    for (int i = 0; i < F::WARMUP_TICKS; ++i)
        tickOnce();
    long allocations = 0;
    for (auto _ : state) {
        long before = BenchSupport::HeapAllocations();
        tickOnce();
        allocations += BenchSupport::HeapAllocations() - before;
    }
    double speed = 0;
    for (NavMeshAgent* a : agents) {
        Vector3 v = a->GetVelocity();
        speed += std::sqrt(v.x * v.x + v.z * v.z);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["agents"] = n;
    state.counters["mean_speed_end"] = speed / n;  // the agents really move
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_Nav_Crowd)->Arg(50)->Arg(200)->Iterations(F::SIM_ITERATIONS)->Unit(benchmark::kMicrosecond);

void BM_Nav_SamplePosition(benchmark::State& state) {
    Application app(Settings());
    Level()->BuildNavMesh();
    F::Rng rng(F::QUERY_SEED + 2);
    std::vector<Vector3> points(F::QUERY_COUNT);
    for (Vector3& p : points)
        p = {rng.Range(-F::GROUND_HALF, F::GROUND_HALF), 0.0f, rng.Range(-F::GROUND_HALF, F::GROUND_HALF)};
    double found = 0;
    long allocations = 0;
    for (auto _ : state) {
        long before = BenchSupport::HeapAllocations();
        for (const Vector3& p : points) {
            NavMeshHit hit;
            found += NavMesh::SamplePosition(p, hit, 2.0f) ? 1 : 0;
            benchmark::DoNotOptimize(hit.position);
        }
        allocations += BenchSupport::HeapAllocations() - before;
    }
    const double queries = double(state.iterations()) * double(points.size());
    state.SetItemsProcessed(int64_t(queries));
    state.counters["found_ratio"] = found / queries;
    state.counters["allocs_per_query"] = double(allocations) / queries;
}
BENCHMARK(BM_Nav_SamplePosition)->Unit(benchmark::kMicrosecond);

}  // namespace
