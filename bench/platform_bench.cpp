// Costs of the object pool: spawning and despawning many instances of one template (bullets,
// effects), and delayed despawns waiting on the frame scheduler.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/pool/IPoolable.h"
#include "engine/pool/ObjectPool.h"

using namespace Engine;

namespace {

class Bullet : public Behaviour, public IPoolable {
    ENGINE_OBJECT_TEMPLATE(Bullet, Behaviour)
public:
    int hits = 0;
    void OnSpawned() override { hits = 0; }
    void OnDespawned() override {}
};

struct PoolWorld {
    Application app;
    std::unique_ptr<GameObject> prefab = std::make_unique<GameObject>("Bullet");
    ObjectPool* pool = nullptr;
    explicit PoolWorld(int prewarm) {
        prefab->AddComponent<Bullet>();
        pool = GameObject::Create("Bullets")->AddComponent<ObjectPool>();
        pool->Prewarm(*prefab, prewarm);
    }
};

// Spawns n pooled instances at positions, then despawns them all: one round of a busy battle.
void BM_PoolSpawnDespawn(benchmark::State& state) {
    const int n = int(state.range(0));
    PoolWorld w(n);
    std::vector<Transform*> live(size_t(n), nullptr);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            live[size_t(i)] = w.pool->Spawn(*w.prefab, Vector3(float(i), 0, 0), Quaternion(1, 0, 0, 0));
        for (int i = 0; i < n; ++i)
            w.pool->Despawn(live[size_t(i)]);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PoolSpawnDespawn)->Arg(10)->Arg(100)->Arg(1000);

// n instances despawned after a delay, and the frames until all are back.
void BM_PoolDelayedDespawn(benchmark::State& state) {
    const int n = int(state.range(0));
    PoolWorld w(n);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            w.pool->Despawn(w.pool->Spawn(*w.prefab), 0.05f);
        for (int f = 0; f < 5; ++f)
            w.app.Step(1.0f / 60.0f);
        if (w.pool->SpawnedCount(*w.prefab) != 0) state.SkipWithError("delayed despawns did not arrive");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PoolDelayedDespawn)->Arg(100)->Arg(1000);

}  // namespace
