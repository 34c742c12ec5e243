// Costs of loading a level, per authored level (argument: position in LevelsConfig.Levels):
//   BM_LevelLoad       what preloading pays: instantiate the template and build its navigation
//                      mesh from scratch (the build cache emptied first), then deactivate it
//   BM_LevelActivate   what starting the battle pays: activate the loaded level, whose mesh then
//                      comes from the build cache
//   BM_LevelFirstRead  reading and parsing the template file, once per run when first chosen
// Five repetitions each; quote the medians.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshSurface.h"
#include "game/configs/LevelsConfig.h"

using namespace Engine;

namespace {

ApplicationSettings Headless() {
    ApplicationSettings s;
    s.headless = true;
    s.seed = 7;
    s.assetsDir = TARNWICK_ASSETS_DIR;
    return s;
}

Tarnwick::Configs::LevelTemplate& Entry(int position) {
    AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    auto* levels = AssetDatabase::Load<Tarnwick::Configs::LevelsConfig>("configs/LevelsConfig.json");
    return levels->Levels[size_t(position)];
}

// Instantiates the level where the world puts it and builds its meshes, as preloading does.
GameObject* Load(const GameObject& levelTemplate) {
    GameObject* level = Object::Instantiate(levelTemplate, Vector3(0.0f), Quaternion(1, 0, 0, 0));
    std::vector<NavMeshSurface*> surfaces;
    level->GetComponentsInChildren(surfaces);
    for (NavMeshSurface* s : surfaces)
        s->BuildNavMesh();
    level->SetActive(false);
    return level;
}

void BM_LevelLoad(benchmark::State& state) {
    Application app(Headless());
    GameObject* levelTemplate = Entry(int(state.range(0))).Get();
    state.SetLabel(levelTemplate->GetName());
    for (auto _ : state) {
        state.PauseTiming();
        NavMeshData::ClearCache();
        state.ResumeTiming();
        GameObject* level = Load(*levelTemplate);
        benchmark::DoNotOptimize(level);
        state.PauseTiming();
        Object::Destroy(level);  // outside a frame: at once
        state.ResumeTiming();
    }
    AssetDatabase::UnloadAll();
}

void BM_LevelActivate(benchmark::State& state) {
    Application app(Headless());
    GameObject* levelTemplate = Entry(int(state.range(0))).Get();
    state.SetLabel(levelTemplate->GetName());
    GameObject* level = Load(*levelTemplate);
    auto* surface = level->GetComponent<NavMeshSurface>();
    for (auto _ : state) {
        level->SetActive(true);
        benchmark::DoNotOptimize(surface->GetData());
        state.PauseTiming();
        level->SetActive(false);
        state.ResumeTiming();
    }
    AssetDatabase::UnloadAll();
}

void BM_LevelFirstRead(benchmark::State& state) {
    Application app(Headless());
    const std::string path = Entry(int(state.range(0))).Path();
    state.SetLabel(path);
    for (auto _ : state) {
        state.PauseTiming();
        AssetDatabase::UnloadAll();
        state.ResumeTiming();
        benchmark::DoNotOptimize(AssetDatabase::LoadTemplate(path));
    }
    AssetDatabase::UnloadAll();
}

}  // namespace

BENCHMARK(BM_LevelLoad)
    ->DenseRange(0, 9)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LevelActivate)
    ->DenseRange(0, 9)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LevelFirstRead)
    ->DenseRange(0, 9)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
