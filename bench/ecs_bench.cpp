// Costs of the ECS: a system walking 10,000 entities' components per frame, membership churn of
// 1,000 entities per frame, and heap allocations per frame in steady play (must be 0). Each ECS
// figure has a floor: the same work on a plain std::vector of structs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "framework/ecs/EntityComponent.h"
#include "framework/ecs/OnComponentSystem.h"
#include "framework/ecs/OnEntitiesWithComponents.h"

// Every heap allocation of the process is counted (the engine, the framework and the library).
static long g_allocations = 0;

// Out of line, so the compiler does not pair the replaced operators with malloc/free itself.
[[gnu::noinline]] static void* Acquire(std::size_t size) {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] static void Release(void* p) {
    std::free(p);
}

void* operator new(std::size_t size) {
    if (void* p = Acquire(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Acquire(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace BenchEcs {

using namespace Ambrel::Core::ECS;

class CPosition : public EntityComponent<CPosition> {
    ENGINE_OBJECT(CPosition, EntityComponent<CPosition>)
public:
    float x = 0, y = 0, vx = 1, vy = 0.5f;
};
ENGINE_REGISTER(CPosition, t) {}

class CMarked : public EntityComponent<CMarked> {
    ENGINE_OBJECT(CMarked, EntityComponent<CMarked>)
};
ENGINE_REGISTER(CMarked, t) {}

// Moves every position by its velocity once per frame.
class SMove : public OnComponentSystem<CPosition> {
    ENGINE_OBJECT(SMove, OnComponentSystem<CPosition>)
protected:
    void OnSystemUpdate() override {
        const auto& all = AffectedComponents();
        for (int i = 0; i < all.Count(); ++i) {
            CPosition* p = all[i];
            p->x += p->vx * (1.0f / 60);
            p->y += p->vy * (1.0f / 60);
        }
    }
};
ENGINE_REGISTER(SMove, t) {}

// Holds the marked entities; counts what it is told.
class SMarked : public OnEntitySystem {
    ENGINE_OBJECT(SMarked, OnEntitySystem)
public:
    long registrations = 0;

protected:
    void OnEntityRegistered(Entity&) override { ++registrations; }
    void OnEntityUnregistered(Entity&) override { --registrations; }
};
ENGINE_REGISTER(SMarked, t) {
    t.Declare(OnEntitiesWithComponents::Of<CPosition, CMarked>());
}

struct World {
    Engine::Application app;
    SMove* move = nullptr;
    std::vector<CMarked*> marked;  // the churned components
    explicit World(int entities, int churned) : app(Settings()) {
        Engine::GameObject* systems = Engine::GameObject::Create("Systems");
        move = systems->AddComponent<SMove>();
        systems->AddComponent<SMarked>();
        for (int i = 0; i < entities; ++i) {
            Engine::GameObject* go = Engine::GameObject::Create("E");
            go->AddComponent<CPosition>();
            if (i < churned) marked.push_back(go->AddComponent<CMarked>());
        }
        app.Step(1.0f / 60);
    }
    static Engine::ApplicationSettings Settings() {
        Engine::ApplicationSettings s;
        s.headless = true;
        return s;
    }
    // Every churned component changes state: half the frames they join, half they leave.
    void Churn() {
        for (CMarked* c : marked)
            c->SetEnabled(!c->IsEnabled());
    }
};

struct Plain {
    float x = 0, y = 0, vx = 1, vy = 0.5f;
    bool marked = true;
    int memberIndex = -1;
};

}  // namespace BenchEcs

using namespace BenchEcs;

// One frame of the engine with a system walking 10,000 components.
static void BM_EcsIterate10k(benchmark::State& state) {
    World world(10000, 0);
    long allocations = 0, frames = 0;
    for (int i = 0; i < 10; ++i)
        world.app.Step(1.0f / 60);
    for (auto _ : state) {
        long before = g_allocations;
        world.app.Step(1.0f / 60);
        allocations += g_allocations - before;
        ++frames;
    }
    benchmark::DoNotOptimize(world.move->AffectedComponents()[0]->x);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EcsIterate10k)->Unit(benchmark::kMicrosecond);

static void BM_VectorIterate10k(benchmark::State& state) {
    std::vector<Plain> items(10000);
    for (auto _ : state) {
        for (Plain& p : items) {
            p.x += p.vx * (1.0f / 60);
            p.y += p.vy * (1.0f / 60);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(items[0].x);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_VectorIterate10k)->Unit(benchmark::kMicrosecond);

// One frame in which 1,000 of 10,000 entities enable or disable a component: the change, the
// end-of-frame re-evaluation, the archetype events and the system's registration step (the
// 10,000-component walk of SMove included, as in play).
static void BM_EcsChurn1k(benchmark::State& state) {
    World world(10000, 1000);
    long allocations = 0, frames = 0;
    for (int i = 0; i < 10; ++i) {
        world.Churn();
        world.app.Step(1.0f / 60);
    }
    for (auto _ : state) {
        long before = g_allocations;
        world.Churn();
        world.app.Step(1.0f / 60);
        allocations += g_allocations - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_EcsChurn1k)->Unit(benchmark::kMicrosecond);

// The same work by hand: 10,000 structs walked, 1,000 flags flipped with a member list kept by
// swap-with-last removal.
static void BM_VectorChurn1k(benchmark::State& state) {
    std::vector<Plain> items(10000);
    std::vector<int> members;
    members.reserve(items.size());
    for (int i = 0; i < 1000; ++i) {
        items[size_t(i)].memberIndex = int(members.size());
        members.push_back(i);
    }
    long registrations = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            Plain& p = items[size_t(i)];
            p.marked = !p.marked;
            if (p.marked) {
                p.memberIndex = int(members.size());
                members.push_back(i);
                ++registrations;
            } else {
                int at = p.memberIndex;
                members[size_t(at)] = members.back();
                items[size_t(members[size_t(at)])].memberIndex = at;
                members.pop_back();
                p.memberIndex = -1;
                --registrations;
            }
        }
        for (Plain& p : items) {
            p.x += p.vx * (1.0f / 60);
            p.y += p.vy * (1.0f / 60);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(registrations);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_VectorChurn1k)->Unit(benchmark::kMicrosecond);

// Steady play: iteration and churn every frame; the figure is allocations per frame (0 expected).
static void BM_EcsSteadyStateAllocations(benchmark::State& state) {
    World world(10000, 1000);
    for (int i = 0; i < 10; ++i) {
        world.Churn();
        world.app.Step(1.0f / 60);
    }
    long before = g_allocations, frames = 0;
    for (auto _ : state) {
        world.Churn();
        world.app.Step(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(g_allocations - before) / double(frames);
}
BENCHMARK(BM_EcsSteadyStateAllocations)->Unit(benchmark::kMicrosecond);
