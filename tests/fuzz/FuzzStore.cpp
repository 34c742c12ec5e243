// Feeds damaged stores to the store and its codec: store files with mutated bytes (damaged pages,
// headers, journals cut short) and sound files holding mutated values under the keys the codec
// decodes (date-times, serialized objects). Passes when no input crashes or trips a sanitizer and
// every store opens, reads, takes new values and saves. Usage: fuzz_store [inputs] [seed]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Mutator.h"
#include "engine/assets/Asset.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/storage/Prefs.h"
#include "framework/data/PrefsCodec.h"

namespace FuzzTests {

// A serializable value of the kinds the store keeps as JSON.
class Saved : public Engine::Asset {
    ENGINE_OBJECT(Saved, Engine::Asset)
public:
    int32_t level = 0;
    float volume = 1.0f;
    std::string name;
    std::vector<int32_t> squad;
};
ENGINE_REGISTER(Saved, t) {
    t.Field("level", &Saved::level, Engine::FieldRange(0, 1000))
        .Field("volume", &Saved::volume)
        .Field("name", &Saved::name)
        .Field("squad", &Saved::squad);
}

}  // namespace FuzzTests

namespace fs = std::filesystem;
using Ambrel::Modules::Data::PrefsCodec;

namespace {

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::vector<std::string_view> VALUE_TOKENS = {"-1",
                                                    "9223372036854775807",
                                                    "-9223372036854775808",
                                                    "99999999999999999999",
                                                    "0x10",
                                                    " ",
                                                    "\n",
                                                    "{",
                                                    "}",
                                                    "[",
                                                    "]",
                                                    "\"level\": 1e309",
                                                    "\"squad\": [1, 2, 3]",
                                                    "\"level\": -5",
                                                    "\"level\": \"x\"",
                                                    "null",
                                                    "\"",
                                                    "1e400"};

// Reads every key of the store the way the data manager does, then writes and saves.
void Exercise(Engine::Prefs& prefs) {
    for (int i = 0; i < 20; ++i) {
        std::string key = "SquadMember_" + std::to_string(i);
        PrefsCodec::SetInt(prefs, key, PrefsCodec::GetInt(prefs, key, -1) + 1);
    }
    PrefsCodec::SetBool(prefs, "SoundEnabled", !PrefsCodec::GetBool(prefs, "SoundEnabled", true));
    PrefsCodec::SetFloat(prefs, "Volume", PrefsCodec::GetFloat(prefs, "Volume", 0.5f) * 0.5f);
    PrefsCodec::SetString(prefs, "Name", PrefsCodec::GetString(prefs, "Name", "none") + "!");
    Engine::DateTime now = Engine::DateTime::Now();
    Engine::DateTime when = PrefsCodec::GetDateTime(prefs, "LastTimeGainedSpawnCharge", now);
    PrefsCodec::SetDateTime(prefs, "LastTimeGainedSpawnCharge", when);
    FuzzTests::Saved saved;
    PrefsCodec::GetSerialized(prefs, "Saved", saved);
    saved.level = (saved.level + 1) % 1000;
    PrefsCodec::SetSerializable(prefs, "Saved", saved);
    prefs.Save();
}

}  // namespace

int main(int argc, char** argv) {
    const int inputs = argc > 1 ? std::atoi(argv[1]) : 3000;
    const uint32_t seed = argc > 2 ? uint32_t(std::atoi(argv[2])) : 20261224u;
    fs::path dir = FuzzTests::ScratchFolder() / ("tarnwick-fuzz-store-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / Engine::Prefs::DEFAULT_FILE_NAME;

    auto log = std::make_shared<Engine::MemoryLogSink>();
    Engine::Log::ClearSinks();
    Engine::Log::AddSink(log);

    // The seed store: the keys and encodings of the game's player data.
    {
        Engine::Prefs prefs(file);
        for (int i = 0; i < 16; ++i)
            prefs.SetInt("SquadMember_" + std::to_string(i), i % 5 - 1);
        prefs.SetInt("Level", 7);
        prefs.SetInt("Money", 1234);
        prefs.SetFloat("Volume", 0.75f);
        prefs.SetString("Name", "Player");
        PrefsCodec::SetDateTime(prefs, "LastTimeGainedSpawnCharge", Engine::DateTime::Now());
        FuzzTests::Saved saved;
        saved.level = 3;
        saved.name = "squad";
        saved.squad = {1, 2, 3};
        PrefsCodec::SetSerializable(prefs, "Saved", saved);
        prefs.Save();
    }
    const std::string seedFile = ReadFile(file);
    std::string seedDate, seedSaved;
    {
        Engine::Prefs prefs(file);
        seedDate = prefs.GetString("LastTimeGainedSpawnCharge");
        seedSaved = prefs.GetString("Saved");
    }

    FuzzTests::Mutator mutator(seed);
    int fileInputs = 0, valueInputs = 0, persistent = 0, failures = 0;
    for (int i = 0; i < inputs; ++i) {
        for (auto& entry : fs::directory_iterator(dir))
            fs::remove_all(entry.path());
        if (mutator.Next(2) == 0) {
            // Damaged bytes: a few flips or runs anywhere, or a page of noise, or a cut.
            std::string bytes = seedFile;
            switch (mutator.Next(3)) {
                case 0:
                    for (int k = 1 + int(mutator.Next(16)); k > 0; --k) {
                        size_t at = mutator.Next(uint32_t(bytes.size()));
                        bytes[at] = char(mutator.Next(256));
                    }
                    break;
                case 1: {
                    size_t page = mutator.Next(uint32_t(bytes.size() / 4096 + 1)) * 4096;
                    for (size_t k = page; k < page + 4096 && k < bytes.size(); ++k)
                        bytes[k] = char(mutator.Next(256));
                    break;
                }
                default:
                    bytes.resize(mutator.Next(uint32_t(bytes.size())));
                    break;
            }
            std::ofstream(file, std::ios::binary) << bytes;
            ++fileInputs;
        } else {
            // A sound file with damaged values under the keys the codec decodes.
            std::ofstream(file, std::ios::binary) << seedFile;
            Engine::Prefs prefs(file);
            prefs.SetString("LastTimeGainedSpawnCharge", mutator.Mutate(seedDate, VALUE_TOKENS));
            prefs.SetString("Saved", mutator.Mutate(seedSaved, VALUE_TOKENS));
            if (mutator.Next(4) == 0) prefs.SetFloat("SquadMember_3", 1.5f);  // a key of another kind
            prefs.Save();
            ++valueInputs;
        }
        log->Clear();
        {
            Engine::Prefs prefs(file);
            Exercise(prefs);
            if (prefs.IsPersistent()) ++persistent;
        }
        // Whatever the input, the store that follows is sound and holds what the last run saved.
        Engine::Prefs again(file);
        if (!again.IsPersistent() || again.GetString("Name").empty()) {
            ++failures;
            std::fprintf(stderr, "fuzz_store: input %d left no sound store behind; its log:\n", i);
            for (auto& r : log->Records())
                std::fprintf(stderr, "  %s\n", r.text.c_str());
        }
    }
    Engine::Log::ClearSinks();
    fs::remove_all(dir);
    std::printf(
        "fuzz_store: %d inputs (seed %u): %d damaged files, %d damaged values, %d opened persistent, %d left "
        "no sound store\n",
        inputs, seed, fileInputs, valueInputs, persistent, failures);
    return failures == 0 ? 0 : 1;
}
