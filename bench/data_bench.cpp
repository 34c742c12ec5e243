// Cost of a change of a value bound to the persistent store: without a save (one store write in
// memory) and with a save after each change (a commit that syncs to disk, WAL with
// synchronous=FULL). The saving case depends on the folder's file system: TARNWICK_BENCH_DIR picks
// the folder (default: the system temp folder).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Prefs.h"
#include "framework/data/DataManager.h"

namespace BenchData {

class BoundValues : public Ambrel::Modules::Data::DataManager<BoundValues> {
    ENGINE_OBJECT(BoundValues, Ambrel::Modules::Data::DataManager<BoundValues>)
public:
    Engine::ReactiveProperty<int32_t> Value;
};
ENGINE_REGISTER(BoundValues, t) {}

}  // namespace BenchData

namespace {

// A headless application whose store lives in a fresh folder, with other keys already saved in it.
class BoundRun {
public:
    BoundRun() {
        const char* base = getenv("TARNWICK_BENCH_DIR");
        std::filesystem::path root =
            base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::string pattern = (root / "tarnwick-data-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _folder = pattern;
        Engine::ApplicationSettings settings;
        settings.headless = true;
        settings.dataDir = _folder;
        _app = std::make_unique<Engine::Application>(settings);
        for (int i = 0; i < 40; ++i)
            Engine::Prefs::Main().SetInt("SquadMember_" + std::to_string(i), -1);
        Engine::Prefs::Main().Save();
        Data = Engine::GameObject::Create("Data")->AddComponent<BenchData::BoundValues>();
    }
    ~BoundRun() {
        _app.reset();
        Engine::Prefs::CloseMain();
        std::error_code ec;
        if (!_folder.empty()) std::filesystem::remove_all(_folder, ec);
    }
    BenchData::BoundValues* Data = nullptr;

private:
    std::filesystem::path _folder;
    std::unique_ptr<Engine::Application> _app;
};

// state.range(0): 1 = save after each change (a flushing key such as "Level"), 0 = no save ("Money").
void BM_BoundIntChange(benchmark::State& state) {
    BoundRun run;
    bool flush = state.range(0) != 0;
    run.Data->BindIntRP(run.Data->Value, "Money", 0, flush);
    int32_t v = 0;
    for (auto _ : state)
        run.Data->Value.SetValue(++v);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(flush ? "with flush" : "without flush");
}
BENCHMARK(BM_BoundIntChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An assignment of the value already held: no write at all.
void BM_BoundIntSameValue(benchmark::State& state) {
    BoundRun run;
    run.Data->BindIntRP(run.Data->Value, "Money", 5, true);
    for (auto _ : state) {
        run.Data->Value.SetValue(5);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoundIntSameValue)->Unit(benchmark::kNanosecond);

}  // namespace
