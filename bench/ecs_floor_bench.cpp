// Twins of the ECS floor: the same 10,000 entities, motion, damage zone and churn batches as the
// plain-vector floor, run through the framework (components, systems, one engine frame per
// iteration). scripts/bench-floors.sh runs each beside its floor and prints the ratios.
//
//   BM_Ecs_MoveDamage/1   one component holding position, velocity and health; one system
//   BM_Ecs_MoveDamage/3   position, velocity and health as three components; a move system and a
//                         damage system, each walking its archetype's component columns
//   BM_Ecs_Churn/1        1,000 components enabled or disabled per frame, a system watching them
//   BM_Ecs_Churn/0        the same churn with no system
//   BM_Engine_BehaviourChurn  the same churn on bare engine behaviours: the engine's share
// Each reports the heap allocations per frame in steady play (allocs_per_frame, 0 expected); the
// churn also reports toggle_us, the part of the frame spent in the 1,000 toggles themselves (the
// rest is the end-of-frame re-evaluation and the system's registration step).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FloorScene.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "framework/ecs/EntitiesArchetype.h"
#include "framework/ecs/EntityComponent.h"
#include "framework/ecs/OnComponentSystem.h"
#include "framework/ecs/OnEntitiesWithComponents.h"

namespace BenchEcsFloor {

using namespace Ambrel::Core::ECS;
using BenchFloors::Vec3;

// Shared by the systems of one scenario: the frame number drives dt's sign and the zone.
struct Clock {
    long iteration = 0;
    double hits = 0;
};
Clock g_clock;

class CMover : public EntityComponent<CMover> {
    ENGINE_OBJECT(CMover, EntityComponent<CMover>)
public:
    Vec3 position{}, velocity{};
    float health = 0;
};
ENGINE_REGISTER(CMover, t) {}

// Integrates and damages in one pass over its components.
class SMoveDamage : public OnComponentSystem<CMover> {
    ENGINE_OBJECT(SMoveDamage, OnComponentSystem<CMover>)
protected:
    void OnSystemUpdate() override {
        const float dt = BenchFloors::SignedDt(g_clock.iteration);
        const BenchFloors::XZ c = BenchFloors::DamageCentre(g_clock.iteration);
        const float r2 = BenchFloors::DAMAGE_RADIUS * BenchFloors::DAMAGE_RADIUS;
        const float damage = BenchFloors::DAMAGE_PER_SECOND * BenchFloors::DT;
        const EcsReadOnlyList<CMover*>& all = AffectedComponents();
        long hit = 0;
        for (int i = 0, n = all.Count(); i < n; ++i) {
            CMover& m = *all[i];
            m.position.x += m.velocity.x * dt;
            m.position.y += m.velocity.y * dt;
            m.position.z += m.velocity.z * dt;
            const float dx = m.position.x - c.x, dy = m.position.y, dz = m.position.z - c.z;
            if (dx * dx + dy * dy + dz * dz < r2) {
                m.health -= damage;
                ++hit;
            }
        }
        g_clock.hits += double(hit);
        ++g_clock.iteration;
    }
};
ENGINE_REGISTER(SMoveDamage, t) {}

class CPosition : public EntityComponent<CPosition> {
    ENGINE_OBJECT(CPosition, EntityComponent<CPosition>)
public:
    Vec3 value{};
};
ENGINE_REGISTER(CPosition, t) {}

class CVelocity : public EntityComponent<CVelocity> {
    ENGINE_OBJECT(CVelocity, EntityComponent<CVelocity>)
public:
    Vec3 value{};
};
ENGINE_REGISTER(CVelocity, t) {}

class CHealth : public EntityComponent<CHealth> {
    ENGINE_OBJECT(CHealth, EntityComponent<CHealth>)
public:
    float value = 0;
};
ENGINE_REGISTER(CHealth, t) {}

class SMove : public OnEntitySystem {
    ENGINE_OBJECT(SMove, OnEntitySystem)
protected:
    void OnSystemUpdate() override {
        const float dt = BenchFloors::SignedDt(g_clock.iteration);
        const auto positions = Archetype()->Column<CPosition>();
        const auto velocities = Archetype()->Column<CVelocity>();
        for (int i = 0, n = positions.Count(); i < n; ++i) {
            Vec3& p = positions[i]->value;
            const Vec3& v = velocities[i]->value;
            p.x += v.x * dt;
            p.y += v.y * dt;
            p.z += v.z * dt;
        }
    }
};
ENGINE_REGISTER(SMove, t) {
    t.Declare(OnEntitiesWithComponents::Of<CPosition, CVelocity>());
}

class SDamage : public OnEntitySystem {
    ENGINE_OBJECT(SDamage, OnEntitySystem)
protected:
    void OnSystemPostUpdate() override {
        const BenchFloors::XZ c = BenchFloors::DamageCentre(g_clock.iteration);
        const float r2 = BenchFloors::DAMAGE_RADIUS * BenchFloors::DAMAGE_RADIUS;
        const float damage = BenchFloors::DAMAGE_PER_SECOND * BenchFloors::DT;
        const auto positions = Archetype()->Column<CPosition>();
        const auto healths = Archetype()->Column<CHealth>();
        long hit = 0;
        for (int i = 0, n = positions.Count(); i < n; ++i) {
            const Vec3& p = positions[i]->value;
            const float dx = p.x - c.x, dy = p.y, dz = p.z - c.z;
            if (dx * dx + dy * dy + dz * dz < r2) {
                healths[i]->value -= damage;
                ++hit;
            }
        }
        g_clock.hits += double(hit);
        ++g_clock.iteration;
    }
};
ENGINE_REGISTER(SDamage, t) {
    t.Declare(OnEntitiesWithComponents::Of<CPosition, CHealth>());
}

// The churned component and the system that watches it.
class CToggled : public EntityComponent<CToggled> {
    ENGINE_OBJECT(CToggled, EntityComponent<CToggled>)
};
ENGINE_REGISTER(CToggled, t) {}

class SWatch : public OnEntitySystem {
    ENGINE_OBJECT(SWatch, OnEntitySystem)
public:
    long members = 0;

protected:
    void OnEntityRegistered(Entity&) override { ++members; }
    void OnEntityUnregistered(Entity&) override { --members; }
};
ENGINE_REGISTER(SWatch, t) {
    t.Declare(OnEntitiesWithComponents::Of<CToggled>());
}

// A bare engine behaviour toggled the same way: what the engine itself costs per toggle, under
// everything the ECS adds.
class BToggled : public Engine::Behaviour {
    ENGINE_OBJECT(BToggled, Engine::Behaviour)
};
ENGINE_REGISTER(BToggled, t) {}

Engine::ApplicationSettings Settings() {
    Engine::ApplicationSettings s;
    s.headless = true;
    s.fixedDeltaTime = BenchFloors::DT;
    return s;
}

// Steps the frames of the timed loop, counting their heap allocations.
struct FrameCounter {
    long allocations = 0;
    long frames = 0;
    void Report(benchmark::State& state) const {
        state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
    }
};

}  // namespace BenchEcsFloor

using namespace BenchEcsFloor;

static void BM_Ecs_MoveDamage(benchmark::State& state) {
    const bool split = state.range(0) == 3;
    Engine::Application app(Settings());
    Engine::GameObject* systems = Engine::GameObject::Create("Systems");
    if (split) {
        systems->AddComponent<SMove>();
        systems->AddComponent<SDamage>();
    } else {
        systems->AddComponent<SMoveDamage>();
    }
    for (const BenchFloors::Initial& e : BenchFloors::InitialEntities()) {
        Engine::GameObject* go = Engine::GameObject::Create("E");
        if (split) {
            go->AddComponent<CPosition>()->value = e.position;
            go->AddComponent<CVelocity>()->value = e.velocity;
            go->AddComponent<CHealth>()->value = e.health;
        } else {
            CMover* m = go->AddComponent<CMover>();
            m->position = e.position;
            m->velocity = e.velocity;
            m->health = e.health;
        }
    }
    // Systems become active and register their members in the first frames.
    for (int i = 0; i < 3; ++i)
        app.Step(BenchFloors::DT);
    g_clock = {};
    FrameCounter counter;
    for (auto _ : state) {
        long before = BenchSupport::HeapAllocations();
        app.Step(BenchFloors::DT);
        counter.allocations += BenchSupport::HeapAllocations() - before;
        ++counter.frames;
    }
    counter.Report(state);
    state.SetItemsProcessed(state.iterations() * BenchFloors::ENTITIES);
    state.counters["entities"] = BenchFloors::ENTITIES;
    state.counters["in_radius"] = benchmark::Counter(g_clock.hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Ecs_MoveDamage)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

static void BM_Ecs_Churn(benchmark::State& state) {
    const bool watched = state.range(0) == 1;
    Engine::Application app(Settings());
    SWatch* watch = nullptr;
    if (watched) watch = Engine::GameObject::Create("Systems")->AddComponent<SWatch>();
    // All start out of the set (component disabled, after its first frame as every component in
    // play has had); a toggle flips one component.
    std::vector<CToggled*> toggled;
    toggled.reserve(BenchFloors::ENTITIES);
    for (int i = 0; i < BenchFloors::ENTITIES; ++i)
        toggled.push_back(Engine::GameObject::Create("E")->AddComponent<CToggled>());
    app.Step(BenchFloors::DT);
    for (CToggled* c : toggled)
        c->Disable();
    app.Step(BenchFloors::DT);
    const std::vector<uint32_t> batches = BenchFloors::ChurnBatches();
    BenchFloors::Rng pick(BenchFloors::BATCH_PICK_SEED);
    auto applyBatch = [&] {
        const uint32_t* ids = batches.data() + size_t(pick.Below(BenchFloors::CHURN_BATCHES)) *
                                                   BenchFloors::CHURN_PER_ITERATION;
        for (int k = 0; k < BenchFloors::CHURN_PER_ITERATION; ++k) {
            CToggled* c = toggled[ids[k]];
            if (c->IsEnabled())
                c->Disable();
            else
                c->Enable();
        }
    };
    for (int w = 0; w < BenchFloors::CHURN_BATCHES; ++w) {
        applyBatch();
        app.Step(BenchFloors::DT);
    }
    FrameCounter counter;
    double toggleNs = 0;
    for (auto _ : state) {
        long before = BenchSupport::HeapAllocations();
        auto t0 = std::chrono::steady_clock::now();
        applyBatch();
        toggleNs += double((std::chrono::steady_clock::now() - t0).count());
        app.Step(BenchFloors::DT);
        counter.allocations += BenchSupport::HeapAllocations() - before;
        ++counter.frames;
    }
    counter.Report(state);
    state.counters["toggle_us"] = toggleNs / 1000.0 / double(counter.frames);
    state.SetItemsProcessed(state.iterations() * BenchFloors::CHURN_PER_ITERATION);
    state.counters["moves"] = BenchFloors::CHURN_PER_ITERATION;
    state.counters["set1_size_end"] = double(CToggled::GetAllComponents().Count());
    if (watch) state.counters["watched_end"] = double(watch->members);
}
BENCHMARK(BM_Ecs_Churn)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The churn on bare engine behaviours (no ECS): the engine's own share of BM_Ecs_Churn.
static void BM_Engine_BehaviourChurn(benchmark::State& state) {
    Engine::Application app(Settings());
    std::vector<BToggled*> toggled;
    toggled.reserve(BenchFloors::ENTITIES);
    for (int i = 0; i < BenchFloors::ENTITIES; ++i)
        toggled.push_back(Engine::GameObject::Create("E")->AddComponent<BToggled>());
    app.Step(BenchFloors::DT);
    for (BToggled* b : toggled)
        b->SetEnabled(false);
    app.Step(BenchFloors::DT);
    const std::vector<uint32_t> batches = BenchFloors::ChurnBatches();
    BenchFloors::Rng pick(BenchFloors::BATCH_PICK_SEED);
    auto applyBatch = [&] {
        const uint32_t* ids = batches.data() + size_t(pick.Below(BenchFloors::CHURN_BATCHES)) *
                                                   BenchFloors::CHURN_PER_ITERATION;
        for (int k = 0; k < BenchFloors::CHURN_PER_ITERATION; ++k) {
            BToggled* b = toggled[ids[k]];
            b->SetEnabled(!b->IsEnabled());
        }
    };
    for (int w = 0; w < BenchFloors::CHURN_BATCHES; ++w) {
        applyBatch();
        app.Step(BenchFloors::DT);
    }
    FrameCounter counter;
    for (auto _ : state) {
        long before = BenchSupport::HeapAllocations();
        applyBatch();
        app.Step(BenchFloors::DT);
        counter.allocations += BenchSupport::HeapAllocations() - before;
        ++counter.frames;
    }
    counter.Report(state);
    state.SetItemsProcessed(state.iterations() * BenchFloors::CHURN_PER_ITERATION);
}
BENCHMARK(BM_Engine_BehaviourChurn)->Unit(benchmark::kMicrosecond);

// A bare engine frame with the same 10,000 entities and nothing changing: what every twin pays
// for the frame itself.
static void BM_Ecs_IdleFrame(benchmark::State& state) {
    Engine::Application app(Settings());
    for (int i = 0; i < BenchFloors::ENTITIES; ++i)
        Engine::GameObject::Create("E")->AddComponent<CToggled>();
    app.Step(BenchFloors::DT);
    FrameCounter counter;
    for (auto _ : state) {
        long before = BenchSupport::HeapAllocations();
        app.Step(BenchFloors::DT);
        counter.allocations += BenchSupport::HeapAllocations() - before;
        ++counter.frames;
    }
    counter.Report(state);
}
BENCHMARK(BM_Ecs_IdleFrame)->Unit(benchmark::kMicrosecond);
