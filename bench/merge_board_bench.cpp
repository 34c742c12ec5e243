// Frame cost of the merge field with every slot holding a hero (argument -1; 0: the empty board): the merge
// board showcase scene (board, slot marks, the merge camera, MConfig and the hero view systems), each slot
// filled with a merge hero from the game's template, idling at its level. Offscreen through OpenGL at the
// portrait reference size (Mesa's software rasteriser on CI), update and render, with the draw
// calls of a frame; and the same frame on the Null renderer, to tell update from drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSettings.h"
#include "game/components/CHero.h"
#include "game/components/MergeBoardShowcase.h"
#include "game/configs/CoreConfig.h"

namespace {

void Run(benchmark::State& state, bool render, int filled) {
    Engine::AssetDatabase::UnloadAll();
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    Engine::RenderSettings::Reset();
    Engine::ApplicationSettings settings;
    settings.assetsDir = TARNWICK_ASSETS_DIR;
    settings.headless = !render;
    auto app = std::make_unique<Engine::Application>(settings);
    Engine::GraphicsSettings graphics;
    graphics.offscreen = true;
    graphics.width = 1080;
    graphics.height = 1920;
    if (!Engine::Graphics::Start(*app, !render, graphics)) {
        state.SkipWithError("offscreen OpenGL 3.3 is not available");
        return;
    }
    if (!app->Scenes().LoadScene("MergeBoard")) {
        state.SkipWithError("the MergeBoard scene did not load");
        return;
    }
    auto* showcase = Engine::Object::FindObjectOfType<Tarnwick::Components::MergeBoardShowcase>();
    auto* core = Engine::AssetDatabase::Load<Tarnwick::Configs::CoreConfig>("configs/CoreConfig.json");
    if (!showcase || !core) {
        state.SkipWithError("no showcase or no CoreConfig");
        return;
    }
    // The first `filled` slots of the field (-1: every slot), levels cycling through the
    // progression, set before the showcase starts.
    if (filled < 0) filled = core->MaxMergeHeroesOnField;
    showcase->Levels.clear();
    for (int i = 0; i < core->MaxMergeHeroesOnField; ++i)
        showcase->Levels.push_back(i < filled ? i % 15 : -1);
    for (int i = 0; i < 120; ++i)  // registered, dressed, spawn bursts over
        app->Step(1.0f / 60);
    Engine::Graphics::Finish();
    std::vector<Tarnwick::Components::CHero*> heroes;
    for (auto* o : Engine::Object::FindObjectsOfType(Tarnwick::Components::CHero::StaticType()))
        heroes.push_back(static_cast<Tarnwick::Components::CHero*>(o));
    const long allocationsBefore = BenchSupport::HeapAllocations();
    for (auto _ : state) {
        app->Step(1.0f / 60);
        Engine::Graphics::Finish();
    }
    state.counters["allocs_per_frame"] = double(BenchSupport::HeapAllocations() - allocationsBefore) /
                                         double(std::max<int64_t>(state.iterations(), 1));
    const Engine::FrameStats& stats = Engine::Graphics::LastFrameStats();
    state.counters["heroes"] = double(heroes.size());
    state.counters["triangles"] = double(stats.triangles);
    state.counters["draw_calls"] = double(stats.drawCalls);
    state.counters["renderers"] = double(stats.renderers);
    state.counters["instances"] = double(stats.instances);
    state.counters["quads"] = double(stats.quads);
    app.reset();
    Engine::AssetDatabase::UnloadAll();
}

void BM_MergeFieldFullFrame(benchmark::State& state) {
    Run(state, true, int(state.range(0)));
}
void BM_MergeFieldUpdateOnly(benchmark::State& state) {
    Run(state, false, int(state.range(0)));
}

}  // namespace

BENCHMARK(BM_MergeFieldFullFrame)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MergeFieldUpdateOnly)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
