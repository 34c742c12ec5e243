// Feeds mutated authored files to the asset reader: configuration assets, templates and scenes.
// Passes when no input crashes or trips a sanitizer, and every refused file is named by the last
// error of its load. Usage: fuzz_assets [inputs] [seed]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Mutator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonView.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/Object.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::vector<std::string_view> TOKENS = {"1e309",
                                              "-1e309",
                                              "1e308",
                                              "2147483648",
                                              "-2147483649",
                                              "18446744073709551616",
                                              "0",
                                              "-1",
                                              "99",
                                              "NaN",
                                              "[",
                                              "]",
                                              "{",
                                              "}",
                                              "[[[[[[[[[[[[[[[[",
                                              ",",
                                              ":",
                                              "\"",
                                              "\\u0000",
                                              "null",
                                              "true",
                                              "\"type\": \"Engine.Transform\"",
                                              "{\"type\": \"Engine.Transform\"}",
                                              "{\"type\": \"Engine.RectTransform\"}",
                                              "\"name\": \"x\", \"name\": \"y\", ",
                                              "{\"asset\": \"../../etc/passwd.json\"}",
                                              "{\"template\": \"templates/Tree.template.json\"}",
                                              "\"children\": [",
                                              "\"components\": [",
                                              "{\"object\": \"Nope\"}",
                                              "\"PassthroughType\": 99"};

// Values a structured mutation puts in place of one value of a seed that parses.
const std::vector<const char*> VALUES = {"0",
                                         "-1",
                                         "1e308",
                                         "-1e308",
                                         "2147483647",
                                         "2147483648",
                                         "-2147483649",
                                         "1.5",
                                         "99",
                                         "null",
                                         "true",
                                         "\"\"",
                                         "\"Nope\"",
                                         "[]",
                                         "[1]",
                                         "[1, 2, 3, 4, 5]",
                                         "{}",
                                         "{\"object\": \"Nope\"}",
                                         "{\"asset\": \"../project.json\"}",
                                         "\"templates/Tree.template.json\"",
                                         "[[0, 1], [1, 0]]",
                                         "{\"type\": \"Engine.Transform\"}"};

// Replaces one value (at any depth) of a seed that parses, keeping the rest well formed, so the input
// reaches the field readers, ranges and references rather than the parser only.
bool MutateStructure(const std::string& text, FuzzTests::Mutator& mutator, std::string& out) {
    Engine::Json json = Engine::Json::parse(text, nullptr, false);
    if (json.is_discarded()) return false;
    std::vector<Engine::Json*> values;
    std::vector<Engine::Json*> stack = {&json};
    while (!stack.empty()) {
        Engine::Json* v = stack.back();
        stack.pop_back();
        values.push_back(v);
        if (v->is_structured())
            for (auto& child : *v)
                stack.push_back(&child);
    }
    // Index 0 is the whole document; replace one of the values inside it.
    if (values.size() < 2) return false;
    *values[1 + mutator.Next(uint32_t(values.size() - 1))] =
        Engine::Json::parse(VALUES[mutator.Next(uint32_t(VALUES.size()))]);
    out = json.dump();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int inputs = argc > 1 ? std::atoi(argv[1]) : 10000;
    const uint32_t seed = argc > 2 ? uint32_t(std::atoi(argv[2])) : 20261224u;
    const fs::path source = TARNWICK_ASSETS_DIR;
    const fs::path testSource = TARNWICK_TEST_ASSETS_DIR;

    // Seeds: the game's own configurations, templates and scenes, and the bad-input fixtures.
    std::vector<std::pair<std::string, std::string>> seeds;  // relative path, text
    for (const fs::path& root : {source, testSource})
        for (auto& entry : fs::recursive_directory_iterator(root)) {
            std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            if (name == "project.json") continue;
            seeds.emplace_back(fs::relative(entry.path(), root).string(), ReadFile(entry.path()));
        }
    // Directory order differs between file systems; the inputs must not.
    std::sort(seeds.begin(), seeds.end());
    if (seeds.empty()) {
        std::fprintf(stderr, "fuzz_assets: no seed files under %s\n", source.c_str());
        return 2;
    }

    // A scratch copy of the game's assets, so mutated files find the references they name.
    fs::path root = FuzzTests::ScratchFolder() / ("tarnwick-fuzz-assets-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(source, root, fs::copy_options::recursive);
    fs::create_directories(root / "fuzz");

    auto log = std::make_shared<Engine::MemoryLogSink>();
    Engine::Log::ClearSinks();
    Engine::Log::AddSink(log);
    Engine::ApplicationSettings settings;
    settings.headless = true;
    settings.assetsDir = root;
    auto app = std::make_unique<Engine::Application>(settings);
    Engine::AssetDatabase::SetRoot(root);

    FuzzTests::Mutator mutator(seed);
    int refused = 0, loaded = 0, unnamed = 0;
    for (int i = 0; i < inputs; ++i) {
        const auto& [path, text] = seeds[mutator.Next(uint32_t(seeds.size()))];
        // Mostly single edits, so that many inputs still parse and reach the field readers.
        std::string input;
        if (mutator.Next(2) != 0 || !MutateStructure(text, mutator, input))
            input = mutator.Mutate(text, TOKENS, mutator.Next(4) == 0 ? 8 : 1);
        // Same kind as the seed, under fuzz/ so the game's files stay as they are.
        std::string kind = path.find(".template.json") != std::string::npos ? ".template.json"
                           : path.find(".scene.json") != std::string::npos  ? ".scene.json"
                                                                            : ".json";
        std::string relative = "fuzz/input" + kind;
        std::ofstream(root / relative, std::ios::binary | std::ios::trunc) << input;
        log->Clear();
        bool ok;
        if (kind == ".scene.json") {
            fs::rename(root / relative, root / "scenes/Fuzz.scene.json");
            relative = "scenes/Fuzz.scene.json";
            std::vector<std::unique_ptr<Engine::GameObject>> roots;
            std::string error;
            ok = Engine::AssetDatabase::ReadScene("Fuzz", roots, error);
            if (!ok && error.rfind(relative, 0) != 0) ++unnamed;
        } else {
            ok = Engine::AssetDatabase::LoadAsset(relative, Engine::Object::StaticType()) != nullptr;
            if (!ok && (log->Records().empty() || log->Records().back().text.rfind(relative, 0) != 0)) {
                ++unnamed;
                std::fprintf(stderr, "fuzz_assets: input %d refused without naming %s\n", i,
                             relative.c_str());
            }
        }
        ok ? ++loaded : ++refused;
        if (std::getenv("FUZZ_VERBOSE") && !ok && !log->Records().empty())
            std::fprintf(stderr, "%s <- %s\n", log->Records().back().text.c_str(), path.c_str());
        Engine::AssetDatabase::UnloadAll();
    }
    app.reset();
    Engine::Log::ClearSinks();
    fs::remove_all(root);
    std::printf(
        "fuzz_assets: %d inputs (seed %u): %d loaded, %d refused, %d refused without naming the file\n",
        inputs, seed, loaded, refused, unnamed);
    return unnamed == 0 ? 0 : 1;
}
