// vat_baker: bakes the animation states of a procedural model into vertex-animation textures, for
// drawing crowds without posing every model on the CPU.
//
//   vat_baker --template templates/Hero.template.json --out DIR [--clips Idle,Run] [--interval S]
//             [--tangents] [--loose] [--assets-dir DIR] [--log]
//
// Every state of the model's animator is baked unless --clips names some. For each clip it writes
// <Object>_<Clip>_posTex.vat and _normTex.vat (and _tanTex.vat with --tangents): "TVAT", then width,
// height and 4 as 32-bit little-endian integers, then width × height RGBA 32-bit floats, rows from
// the first frame on; a PNG beside each for looking at (positions mapped into the clip's bounds,
// directions as 0.5 + 0.5·d); and <Object>_bake.json describing the clips, their frames, time steps,
// bounds and the material (shader and texture names) that plays them. --loose rounds the texture
// width up to a power of two; --interval is the sampling interval in seconds (default 1/30).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/ConsoleLogSink.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/PngFile.h"
#include "engine/render/Texture2D.h"
#include "game/utilities/AnimationClipTextureBaker.h"

namespace {

using Tarnwick::Utilities::AnimationClipTextureBaker;

const char* const USAGE =
    "usage: vat_baker --template PATH --out DIR [--clips A,B] [--interval SECONDS] [--tangents] [--loose]\n"
    "                 [--assets-dir DIR] [--log]\n";

// What the command line can set. The template path and the output folder have no default, and
// Parse refuses to go on without them. An empty clip list means that the baker's own full list is
// used.
struct Options {
    std::string templatePath;
    std::filesystem::path out;
    std::vector<std::string> clips;
    float interval = 1.0f / 30.0f;
    bool tangents = false;
    bool loose = false;
    bool log = false;
    std::string assetsDir = TARNWICK_ASSETS_DIR;
};

// Fills the options from left to right and returns false, with a message already printed, at the
// first mistake. Plain switches are handled first because they take no value; whatever remains
// must be followed by one. A repeated option overwrites its earlier value, except --clips, which
// adds to the list.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--tangents") {
            o.tangents = true;
            continue;
        }
        if (a == "--loose") {
            o.loose = true;
            continue;
        }
        if (a == "--log") {
            o.log = true;
            continue;
        }
        // This comes before the name is looked at, so an unknown option in last place is reported
        // as lacking a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "vat_baker: %s needs a value\n%s", argv[i], USAGE);
            return false;
        }
        std::string v = argv[++i];
        if (a == "--template") {
            o.templatePath = v;
        } else if (a == "--out") {
            o.out = v;
        } else if (a == "--assets-dir") {
            o.assetsDir = v;
        } else if (a == "--interval") {
            char* end = nullptr;
            o.interval = std::strtof(v.c_str(), &end);
            // An end pointer still at the start means no number was read, and a character left
            // over means trailing text such as "0.1s". The comparison is negated so that NaN is
            // refused too: it would slip through a test for <= 0.
            if (end == v.c_str() || *end || !(o.interval > 0.0f) || o.interval > 10.0f) {
                std::fprintf(stderr, "vat_baker: --interval takes seconds above 0 up to 10, not \"%s\"\n",
                             v.c_str());
                return false;
            }
        } else if (a == "--clips") {
            size_t start = 0;
            // "Idle,Run" gives Idle with the next start at 5, then Run up to the end. After a
            // trailing comma the start equals the size, which substr still accepts, and the empty
            // name is dropped.
            while (start <= v.size()) {
                size_t comma = v.find(',', start);
                std::string name =
                    v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!name.empty()) o.clips.push_back(name);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else {
            // The index already stands on the value, so the option's name is one place back.
            std::fprintf(stderr, "vat_baker: unknown option \"%s\"\n%s", argv[i - 1], USAGE);
            return false;
        }
    }
    if (o.templatePath.empty() || o.out.empty()) {
        std::fputs(USAGE, stderr);
        return false;
    }
    return true;
}

// Writes the lowest byte first by shifting, whatever the byte order of the machine: 256 becomes 0,
// 1, 0, 0.
void PutInt(std::ofstream& f, int32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    f.write(reinterpret_cast<const char*>(b), 4);
}

// The header takes 16 bytes and each pixel another 16, so a texture of 2 x 3 pixels makes a file
// of 112 bytes. On failure the error text is filled in and false is returned.
bool WriteVat(const std::filesystem::path& file, const Engine::Texture2D& t, std::string& error) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write("TVAT", 4);
    PutInt(f, t.Width());
    PutInt(f, t.Height());
    PutInt(f, 4);
    static_assert(sizeof(float) == 4);
    for (const Engine::Color& c : t.GetPixels()) {
        const float v[4] = {c.r, c.g, c.b, c.a};
        f.write(reinterpret_cast<const char*>(v), sizeof v);
    }
    // Writes are buffered, so a full disk may not show until the flush. A failed open also leaves
    // the stream in its failed state up to this check.
    f.flush();
    if (!f) error = "can't write " + file.string();
    return bool(f);
}

// A picture of a baked texture: each channel mapped from [lo, hi] to 0..255.
bool WritePreview(const std::filesystem::path& file, const Engine::Texture2D& t, Engine::Vector3 lo,
                  Engine::Vector3 hi, std::string& error) {
    std::vector<uint8_t> rgba;
    rgba.reserve(t.GetPixels().size() * 4);
    for (const Engine::Color& c : t.GetPixels()) {
        const float v[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            // An axis on which all positions agree has no span. It is drawn as mid-grey, 128,
            // instead of dividing by zero.
            const float span = hi[k] - lo[k];
            const float u = span > 0.0f ? (v[k] - lo[k]) / span : 0.5f;
            // Clamping comes first because pixels left out of the bounds may lie outside the
            // range. Adding 0.5 makes the cast round to nearest instead of cutting off.
            rgba.push_back(uint8_t(std::clamp(u, 0.0f, 1.0f) * 255.0f + 0.5f));
        }
        // The picture is opaque throughout; the texture's own alpha is not shown in it.
        rgba.push_back(255);
    }
    return Engine::PngFile::Write(file, t.Width(), t.Height(), rgba.data(), error);
}

}  // namespace

// Loads the template, bakes a live copy of it, then writes the textures clip by clip and the
// manifest last. The exit code is 2 for a bad command line, 1 for a failure while loading, baking
// or writing, and 0 on success.
int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) return 2;
    auto sink = std::make_shared<Engine::ConsoleLogSink>();
    Engine::Log::AddSink(sink);
    Engine::AssetDatabase::SetRoot(options.assetsDir);
    Engine::ApplicationSettings settings;
    settings.headless = true;
    settings.assetsDir = options.assetsDir;
    // The application is created but never run: all the sampling happens inside the one call to
    // Bake, with no frames in between.
    Engine::Application app(settings);

    Engine::GameObject* prefab = Engine::AssetDatabase::LoadTemplate(options.templatePath);
    if (!prefab) return 1;
    Engine::GameObject* model = Engine::Object::Instantiate(*prefab);
    // The copy takes the template's name because the manifest's file name and its "object" entry
    // are built from it.
    model->SetName(prefab->GetName());
    auto* baker = model->AddComponent<AnimationClipTextureBaker>();
    if (!options.clips.empty()) {
        // Named clips keep their own looping (the full list bakes every clip as a loop).
        baker->ClipsInfos.clear();
        auto* animator = model->GetComponent<Engine::Animator>();
        for (const std::string& name : options.clips) {
            // A name that the controller doesn't have keeps this default and is still handed to
            // the baker.
            bool looping = true;
            if (animator && animator->GetController())
                for (const Engine::AnimationClip* c : animator->GetController()->AnimationClips())
                    if (c && c->Name() == name) looping = c->IsLooping();
            baker->ClipsInfos.push_back({name, looping});
        }
    }
    baker->SamplingInterval = options.interval;
    baker->GenerateTangents = options.tangents;
    baker->PackTightly = !options.loose;
    baker->DebugLog = options.log;
    // The settings above must be in place by now, since the results read below come from this
    // call.
    const int baked = baker->Bake();
    if (baked == 0) {
        std::fprintf(stderr, "vat_baker: nothing was baked (see the log above)\n");
        return 1;
    }

    std::error_code ec;
    // With an error code this overload doesn't throw. If the folder can't be made, the first
    // WriteVat fails to open its file and reports that.
    std::filesystem::create_directories(options.out, ec);
    // The ordered variant keeps the keys in the order written here; the plain json type would sort
    // them by name.
    nlohmann::ordered_json manifest = {
        {"object", model->GetName()},
        {"template", options.templatePath},
        {"format", "TVAT RGBA float32, one column per vertex, one row per frame"},
        {"clips", nlohmann::ordered_json::array()}};
    std::string error;
    for (const AnimationClipTextureBaker::BakedClip& clip : baker->Results()) {
        // The limits start inverted, so the first counted pixel sets both. Pixels with zero alpha
        // are skipped, otherwise their colour could stretch the bounds beyond the model.
        Engine::Vector3 lo(1e30f), hi(-1e30f);
        for (const Engine::Color& c : clip.Positions->GetPixels())
            if (c.a > 0.0f) {
                lo = glm::min(lo, Engine::Vector3(c.r, c.g, c.b));
                hi = glm::max(hi, Engine::Vector3(c.r, c.g, c.b));
            }
        nlohmann::ordered_json textures = nlohmann::ordered_json::object();
        struct Out {
            const char* property;
            const Engine::Texture2D* texture;
            // Chooses the preview's range: -1 to 1 for normals and tangents, the clip's bounds for
            // positions.
            bool direction;
        };
        for (const Out& o :
             {Out{"_posTex", clip.Positions.get(), false}, Out{"_normTex", clip.Normals.get(), true},
              Out{"_tanTex", clip.Tangents.get(), true}}) {
            // A texture that the baker did not make is left out of the manifest as well.
            if (!o.texture) continue;
            const std::filesystem::path vat = options.out / (o.texture->GetName() + ".vat");
            const std::filesystem::path png = options.out / (o.texture->GetName() + ".png");
            // The preview is tried only after the data file succeeded, so the error text belongs
            // to the first failure. Returning here leaves the files already written in place, but
            // no manifest that lists them.
            if (!WriteVat(vat, *o.texture, error) ||
                !WritePreview(png, *o.texture, o.direction ? Engine::Vector3(-1) : lo,
                              o.direction ? Engine::Vector3(1) : hi, error)) {
                std::fprintf(stderr, "vat_baker: %s\n", error.c_str());
                return 1;
            }
            // Just the file name is stored, so the output folder can be moved as a whole.
            textures[o.property] = vat.filename().string();
        }
        // The width is recorded apart from the vertex count because a loosely packed texture can
        // be wider than the number of vertices it holds.
        manifest["clips"].push_back({{"clip", clip.Name},
                                     {"length", clip.Length},
                                     {"looping", clip.Looping},
                                     {"frames", clip.TotalFrames},
                                     {"timeStep", clip.TimeStep},
                                     {"vertices", clip.VertCount},
                                     {"width", clip.Positions->Width()},
                                     {"boundsMin", {lo.x, lo.y, lo.z}},
                                     {"boundsMax", {hi.x, hi.y, hi.z}},
                                     {"material",
                                      {{"name", clip.Material->GetName()},
                                       {"shader", clip.Material->GetShader()},
                                       {"textures", textures}}}});
        std::printf("%s: %d vertices x %d frames, dt %.4f s\n", clip.Material->GetName().c_str(),
                    clip.VertCount, clip.TotalFrames, clip.TimeStep);
    }
    const std::filesystem::path manifestFile = options.out / (model->GetName() + "_bake.json");
    std::ofstream m(manifestFile, std::ios::trunc);
    m << manifest.dump(2) << "\n";
    // Flushed before the check for the same reason as in WriteVat, so that success isn't printed
    // for a manifest that never reached the disk.
    m.flush();
    if (!m) {
        std::fprintf(stderr, "vat_baker: can't write %s\n", manifestFile.c_str());
        return 1;
    }
    std::printf("Baked %d clips into %s\n", baked, options.out.c_str());
    return 0;
}
