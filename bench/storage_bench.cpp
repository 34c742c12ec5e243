// Cost of the persistent store: a save of one changed key, of 100 changed keys, a save with nothing
// to write, and reads. Saves sync to disk (WAL, synchronous=FULL), so their cost depends on the
// folder's file system: TARNWICK_BENCH_DIR picks the folder (default: the system temp folder).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/Prefs.h"

namespace {

class BenchFolder {
public:
    BenchFolder() {
        const char* base = getenv("TARNWICK_BENCH_DIR");
        std::filesystem::path root =
            base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::string pattern = (root / "tarnwick-storage-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    std::filesystem::path File() const { return _path / "prefs.sqlite"; }

private:
    std::filesystem::path _path;
};

std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back("SquadMember_" + std::to_string(i));
    return keys;
}

// Changes `state.range(0)` keys and saves, each iteration.
void BM_SetAndSave(benchmark::State& state) {
    BenchFolder folder;
    Engine::Prefs prefs(folder.File());
    auto keys = Keys(int(state.range(0)));
    for (int i = 0; i < 200; ++i)
        prefs.SetString("other" + std::to_string(i), "background value");
    prefs.Save();
    int32_t value = 0;
    for (auto _ : state) {
        ++value;
        for (auto& key : keys)
            prefs.SetInt(key, value);
        if (!prefs.Save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetAndSave)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// A bound value changed without a save: a write into memory.
void BM_SetWithoutSave(benchmark::State& state) {
    BenchFolder folder;
    Engine::Prefs prefs(folder.File());
    int32_t value = 0;
    for (auto _ : state)
        prefs.SetInt("Money", ++value);
}
BENCHMARK(BM_SetWithoutSave);

void BM_SaveWithNothingChanged(benchmark::State& state) {
    BenchFolder folder;
    Engine::Prefs prefs(folder.File());
    prefs.SetInt("Level", 3);
    prefs.Save();
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.Save());
}
BENCHMARK(BM_SaveWithNothingChanged);

void BM_GetInt(benchmark::State& state) {
    BenchFolder folder;
    Engine::Prefs prefs(folder.File());
    auto keys = Keys(100);
    for (auto& key : keys)
        prefs.SetInt(key, 1);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefs.GetInt(keys[i], 0));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_GetInt);

void BM_GetString(benchmark::State& state) {
    BenchFolder folder;
    Engine::Prefs prefs(folder.File());
    prefs.SetString("LastTimeGainedSpawnCharge", "-8585000000000000000");
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.GetString("LastTimeGainedSpawnCharge", "-1"));
}
BENCHMARK(BM_GetString);

// Opening a store of 300 keys: the start-up cost (includes the integrity check).
void BM_Open(benchmark::State& state) {
    BenchFolder folder;
    {
        Engine::Prefs prefs(folder.File());
        for (int i = 0; i < 300; ++i)
            prefs.SetString("key" + std::to_string(i), std::string(40, 'v'));
        prefs.Save();
    }
    for (auto _ : state) {
        Engine::Prefs prefs(folder.File());
        benchmark::DoNotOptimize(prefs.Count());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

}  // namespace
