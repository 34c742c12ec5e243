// Cost of synthesising the game's sounds when they load: each recipe alone (all its takes), and the
// whole catalogue as start-up loads it, against the length of audio it makes.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/SoundRecipe.h"
#include "game/configs/SoundsConfig.h"

using namespace Engine;

namespace {

void BM_LoadRecipe(benchmark::State& state, const char* path) {
    AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    double seconds = 0;
    for (auto _ : state) {
        AssetDatabase::UnloadAll();
        auto* clip = AssetDatabase::Load<AudioClip>(path);
        benchmark::DoNotOptimize(clip);
        seconds = 0;
        for (int i = 0; clip && i < clip->TakeCount(); ++i)
            seconds += clip->Take(i).Length();
    }
    // Seconds of audio rendered per second of work.
    state.counters["audio_s"] = seconds;
    state.counters["realtime_x"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_LoadRecipe, Click, "sounds/UIButtonClick.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRecipe, Shot, "sounds/Shot.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRecipe, EnemyExplosion, "sounds/EnemyExplosion.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRecipe, RoundWin, "sounds/RoundWin.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRecipe, Music, "sounds/Music.json")->Unit(benchmark::kMillisecond);

// Everything the sound catalogue refers to, as the main scene loads it.
void BM_LoadSoundCatalogue(benchmark::State& state) {
    AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    for (auto _ : state) {
        AssetDatabase::UnloadAll();
        benchmark::DoNotOptimize(
            AssetDatabase::Load<Tarnwick::Configs::SoundsConfig>("configs/SoundsConfig.json"));
    }
}
BENCHMARK(BM_LoadSoundCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
