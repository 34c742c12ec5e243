// Costs of the engine core: the bare frame loop per behaviour, and loading and instantiating a
// large template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace BenchCore {

// Measures frame stepping, template loading and instantiation, with one trivial behaviour as the
// load for all three. The frame benchmark attaches it to objects made in code; the other two get
// it from a JSON template that WriteTemplate generates in the temp folder, so they need none of
// the game's assets.
class Spinner : public Engine::Behaviour {
    ENGINE_OBJECT(Spinner, Engine::Behaviour)
public:
    float angle = 0;

protected:
    void Update() override { angle += 1.0f; }
};
ENGINE_REGISTER(Spinner, t) {
    // The template JSON written below sets this field by the same key, so the two must change
    // together.
    t.Field("angle", &Spinner::angle);
}

}  // namespace BenchCore

static void BM_FrameLoopPerBehaviour(benchmark::State& state) {
    const int count = int(state.range(0));
    Engine::Application app;
    for (int i = 0; i < count; ++i)
        Engine::GameObject::Create("S")->AddComponent<BenchCore::Spinner>();
    // One untimed frame first keeps any first-step work on the new objects out of the measurement.
    app.Step(1.0f / 60);
    for (auto _ : state)
        app.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
    // The inverted rate is time / (iterations * count), in seconds: a 50 us frame over 10000
    // behaviours gives 5e-9, shown as 5n.
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoopPerBehaviour)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A template of `n` objects: a root with 10 groups of n/10 children, each with one behaviour.
static std::filesystem::path WriteTemplate(int n) {
    auto dir = std::filesystem::temp_directory_path() / "tarnwick-bench-assets" / "templates";
    std::filesystem::create_directories(dir);
    auto file = dir / ("Big" + std::to_string(n) + ".template.json");
    std::ofstream out(file);
    out << R"({"name":"Big","children":[)";
    for (int g = 0; g < 10; ++g) {
        out << (g ? "," : "") << R"({"name":"G)" << g << R"(","children":[)";
        // The group itself counts towards its n/10: for n = 1000, each has 99 children, making
        // 1000 objects below the root.
        for (int i = 0; i < n / 10 - 1; ++i)
            out << (i ? "," : "") << R"({"name":"O)" << i
                << R"(","position":[1,2,3],"components":[{"type":"BenchCore.Spinner","angle":)" << i << "}]}";
        out << "]}";
    }
    out << "]}";
    // Asset paths start with "templates/", so the root is the folder above it.
    return dir.parent_path();
}

static void BM_LoadTemplate1000(benchmark::State& state) {
    auto root = WriteTemplate(1000);
    Engine::ApplicationSettings settings;
    settings.assetsDir = root;
    Engine::Application app(settings);
    for (auto _ : state) {
        // Drops the previous iteration's template so that each load starts afresh; the unloading
        // is timed too.
        Engine::AssetDatabase::UnloadAll();
        benchmark::DoNotOptimize(Engine::AssetDatabase::LoadTemplate("templates/Big1000.template.json"));
    }
    Engine::AssetDatabase::UnloadAll();
}
BENCHMARK(BM_LoadTemplate1000)->Unit(benchmark::kMillisecond);

static void BM_Instantiate1000(benchmark::State& state) {
    auto root = WriteTemplate(1000);
    Engine::ApplicationSettings settings;
    settings.assetsDir = root;
    Engine::Application app(settings);
    Engine::GameObject* big = Engine::AssetDatabase::LoadTemplate("templates/Big1000.template.json");
    for (auto _ : state) {
        Engine::GameObject* copy = Engine::Object::Instantiate(*big);
        // Only the Instantiate call is timed, not the Destroy call.
        state.PauseTiming();
        Engine::Object::Destroy(copy);
        state.ResumeTiming();
    }
    Engine::AssetDatabase::UnloadAll();
}
BENCHMARK(BM_Instantiate1000)->Unit(benchmark::kMillisecond);
