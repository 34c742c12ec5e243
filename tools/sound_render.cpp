// sound_render: synthesises sound recipes into WAV files and prints what can be judged without
// listening: length, peak (nothing may reach full scale), loudness, the first and last samples (a
// one-shot starts and ends in silence) and, for a loop, the step across its seam next to the
// largest step inside it.
//
//   sound_render [--out DIR] [RECIPE ...]
//
// RECIPE paths are relative to the assets folder ("sounds/Shot.json"); without any, every recipe
// under assets/sounds is rendered. Each take is written too (Shot.wav, Shot-take1.wav, …). Exits
// with 1 when a recipe fails to load (its error names the file and the field).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synthesizer.h"
#include "engine/core/ConsoleLogSink.h"
#include "engine/core/Log.h"

namespace {

std::vector<float> Samples(const Engine::AudioClip& clip) {
    const auto& bytes = clip.WavBytes();
    std::vector<float> out;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        out.push_back(float(int16_t(uint16_t(bytes[i]) | uint16_t(bytes[i + 1]) << 8)) / 32767.0f);
    return out;
}

void Report(const std::string& name, const Engine::AudioClip& clip, bool loop) {
    std::vector<float> s = Samples(clip);
    float peak = 0, step = 0;
    double sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, std::fabs(s[i]));
        sum += double(s[i]) * s[i];
        if (i > 0) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    }
    const double rms = s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
    std::printf("%-24s %7.3f s  peak %5.3f (%6.1f dBFS)  rms %5.3f (%6.1f dBFS)", name.c_str(), clip.Length(),
                peak, 20 * std::log10(std::max(peak, 1e-9f)), rms, 20 * std::log10(std::max(rms, 1e-9)));
    if (!s.empty()) {
        if (loop)
            std::printf("  seam %.4f (largest step %.4f)", std::fabs(s.back() - s.front()), step);
        else
            std::printf("  ends %.4f / %.4f", s.front(), s.back());
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = ".";
    std::vector<std::string> recipes;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--help" || a == "-h" || a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: sound_render [--out DIR] [RECIPE ...]\n");
            return a.rfind("--", 0) == 0 && a != "--help" && a != "-h" ? 2 : 0;
        } else {
            recipes.push_back(a);
        }
    }
    Engine::Log::AddSink(std::make_shared<Engine::ConsoleLogSink>());
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    if (recipes.empty())
        for (const auto& entry :
             std::filesystem::directory_iterator(Engine::AssetDatabase::Root() / "sounds"))
            if (entry.path().extension() == ".json")
                recipes.push_back("sounds/" + entry.path().filename().string());
    std::sort(recipes.begin(), recipes.end());
    std::filesystem::create_directories(out);

    int failed = 0;
    for (const std::string& path : recipes) {
        auto* recipe = Engine::AssetDatabase::Load<Engine::SoundRecipe>(path);
        if (!recipe) {
            ++failed;
            continue;
        }
        const std::string stem = std::filesystem::path(path).stem().string();
        for (int take = 0; take < recipe->TakeCount(); ++take) {
            const Engine::AudioClip& clip = recipe->Take(take);
            const std::string name = take == 0 ? stem : stem + "-take" + std::to_string(take);
            std::ofstream(out / (name + ".wav"), std::ios::binary)
                .write(reinterpret_cast<const char*>(clip.WavBytes().data()),
                       std::streamsize(clip.WavBytes().size()));
            Report(name, clip, recipe->Loop);
        }
    }
    return failed ? 1 : 0;
}
