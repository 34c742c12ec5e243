// Costs of the object pool: spawning and despawning many instances of one template (bullets,
// effects), and delayed despawns waiting on the frame scheduler; then the game's main pool (MPool)
// against instantiating and destroying the same authored templates without a pool.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/pool/IPoolable.h"
#include "engine/pool/ObjectPool.h"
#include "engine/storage/JsonSerializer.h"
#include "framework/core/Managers.h"
#include "game/managers/MPool.h"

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

// The authored templates the game spawns most: a two-system effect with its returner, and a small
// prop of three objects with two renderers.
const char* const TEMPLATES[] = {"templates/effects/EnemyExplosion.template.json",
                                 "templates/Tree.template.json"};

// An application with the game's MPool registered on its own ObjectPool, and one authored template.
struct GameWorld {
    Application app;
    GameObject* prefab = nullptr;
    Tarnwick::AppManagers::MPool* manager = nullptr;

    static ApplicationSettings Settings() {
        ApplicationSettings s;
        s.headless = true;
        s.assetsDir = TARNWICK_ASSETS_DIR;
        return s;
    }
    explicit GameWorld(int templateIndex) : app(Settings()) {
        AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        prefab = AssetDatabase::Load<GameObject>(TEMPLATES[templateIndex]);
        GameObject* go = GameObject::Create("MPool");
        go->SetActive(false);
        go->AddComponent<ObjectPool>();
        auto* m = go->AddComponent<Tarnwick::AppManagers::MPool>();
        std::string error;
        JsonSerializer::FromJson(R"({"_mainPool": {"object": "MPool", "component": "Engine.ObjectPool"}})",
                                 *m, error);
        go->SetActive(true);
        for (int i = 0; i < 3; ++i)
            app.Step(1.0f / 60.0f);
        manager = Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MPool>();
    }
    bool Ready(benchmark::State& state) const {
        if (!prefab) state.SkipWithError("the template did not load");
        if (!manager) state.SkipWithError("MPool did not register");
        return prefab && manager;
    }
};

// n instances spawned through MPool at their places, then all despawned (after a first round has
// filled the pool, as after the start-up warm-up and the first wave).
void BM_MPoolSpawnDespawn(benchmark::State& state) {
    const int n = int(state.range(1));
    GameWorld w(int(state.range(0)));
    if (!w.Ready(state)) return;
    std::vector<Transform*> live(size_t(n), nullptr);
    auto round = [&] {
        for (int i = 0; i < n; ++i)
            live[size_t(i)] =
                w.manager->Spawn(w.prefab, Vector3(float(i % 20), 0, float(i / 20)), Quaternion(1, 0, 0, 0));
        for (int i = 0; i < n; ++i)
            w.manager->Despawn(live[size_t(i)]);
    };
    round();
    for (auto _ : state)
        round();
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(TEMPLATES[state.range(0)]);
}
BENCHMARK(BM_MPoolSpawnDespawn)->ArgsProduct({{0, 1}, {10, 100}});

// The same n instances made with Instantiate at their places and destroyed (between frames the
// destroy takes effect at once, as it would at the end of a frame).
void BM_InstantiateDestroy(benchmark::State& state) {
    const int n = int(state.range(1));
    GameWorld w(int(state.range(0)));
    if (!w.Ready(state)) return;
    std::vector<GameObject*> live(size_t(n), nullptr);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            live[size_t(i)] = Object::Instantiate(*w.prefab, Vector3(float(i % 20), 0, float(i / 20)),
                                                  Quaternion(1, 0, 0, 0));
        for (int i = 0; i < n; ++i)
            Object::Destroy(live[size_t(i)]);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(TEMPLATES[state.range(0)]);
}
BENCHMARK(BM_InstantiateDestroy)->ArgsProduct({{0, 1}, {10, 100}});

}  // namespace
