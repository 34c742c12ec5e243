// level_preview: renders one level template alone into a PNG, for looking at a level without
// playing to it.
//
//   level_preview --level N --out level.png [--view top|battle] [--size WxH] [--frames N]
//   level_preview --template levels/X.template.json --out level.png ...
//
// N counts from 1 in the order of LevelsConfig.Levels. "top" looks straight down on the whole
// arena (north at the top); "battle" looks from behind and above the spawn point towards the
// finish, roughly where the battle camera sits. The level stands in the LevelPreview scene (camera,
// sun, ambient light) and its navigation mesh is built as the game builds it; the tool reports
// whether the finish can be reached from the spawn point.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/ConsoleLogSink.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "game/configs/LevelData.h"
#include "game/configs/LevelsConfig.h"

namespace {

const char* const USAGE =
    "usage: level_preview (--level N | --template PATH) --out FILE.png [--view top|battle] [--size WxH] "
    "[--frames N] [--assets-dir DIR]\n";

struct Options {
    int level = 0;
    std::string templatePath;
    std::string out;
    std::string view = "top";
    int width = 720;
    int height = 1080;
    int frames = 40;
    std::string assetsDir = TARNWICK_ASSETS_DIR;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "level_preview: %s needs a value\n%s", argv[i], USAGE);
            return false;
        }
        const char* v = argv[++i];
        if (a == "--level")
            o.level = std::atoi(v);
        else if (a == "--template")
            o.templatePath = v;
        else if (a == "--out")
            o.out = v;
        else if (a == "--view")
            o.view = v;
        else if (a == "--frames")
            o.frames = std::max(1, std::atoi(v));
        else if (a == "--assets-dir")
            o.assetsDir = v;
        else if (a == "--size") {
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16) {
                std::fprintf(stderr, "level_preview: --size takes WxH, not \"%s\"\n", v);
                return false;
            }
        } else {
            std::fprintf(stderr, "level_preview: unknown option \"%s\"\n%s", argv[i - 1], USAGE);
            return false;
        }
    }
    if (o.out.empty() || (o.level <= 0 && o.templatePath.empty()) ||
        (o.view != "top" && o.view != "battle")) {
        std::fputs(USAGE, stderr);
        return false;
    }
    return true;
}

Engine::GameObject* FindTemplate(const Options& o) {
    if (!o.templatePath.empty()) return Engine::AssetDatabase::LoadTemplate(o.templatePath);
    auto* levels = Engine::AssetDatabase::Load<Tarnwick::Configs::LevelsConfig>("configs/LevelsConfig.json");
    if (!levels) return nullptr;
    if (o.level > int(levels->Levels.size())) {
        std::fprintf(stderr, "level_preview: there are %zu levels\n", levels->Levels.size());
        return nullptr;
    }
    Tarnwick::Configs::LevelTemplate& entry = levels->Levels[size_t(o.level - 1)];
    Engine::GameObject* found = entry.Get();
    if (!found) Engine::Log::Error(entry.Error());
    return found;
}

// The walkable floor's extent: the ground collider's bounds (the level's largest box).
void FloorExtent(Engine::GameObject& level, float& halfWidth, float& halfDepth) {
    halfWidth = halfDepth = 10.0f;
    float best = 0.0f;
    std::vector<Engine::BoxCollider*> boxes;
    level.GetComponentsInChildren(boxes);
    for (Engine::BoxCollider* box : boxes) {
        Engine::Vector3 s = box->GetTransform().GetLossyScale() * box->GetSize();
        if (s.x * s.z > best) {
            best = s.x * s.z;
            halfWidth = s.x / 2.0f;
            halfDepth = s.z / 2.0f;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) return 2;
    Engine::Log::AddSink(std::make_shared<Engine::ConsoleLogSink>());
    Engine::AssetDatabase::SetRoot(options.assetsDir);

    Engine::ApplicationSettings settings;
    settings.headless = true;  // the virtual clock: every run renders the same frames
    settings.assetsDir = options.assetsDir;
    Engine::Application app(settings);
    Engine::GraphicsSettings graphics;
    graphics.offscreen = true;
    graphics.width = options.width;
    graphics.height = options.height;
    if (!Engine::Graphics::Start(app, false, graphics)) {
        std::fprintf(stderr, "level_preview: can't render offscreen\n");
        return 1;
    }
    if (!app.Scenes().LoadScene("LevelPreview")) return 1;
    Engine::GameObject* levelTemplate = FindTemplate(options);
    if (!levelTemplate) return 1;

    Engine::GameObject* level =
        Engine::Object::Instantiate(*levelTemplate, Engine::Vector3(0.0f), Engine::Quaternion(1, 0, 0, 0));
    auto* data = level->GetComponent<Tarnwick::DataContainers::LevelData>();
    Engine::Transform* spawn = data ? data->PlayerSpawnPoint.Get() : nullptr;
    Engine::GameObject* finish = level->Find("Finish");

    float halfWidth = 0, halfDepth = 0;
    FloorExtent(*level, halfWidth, halfDepth);
    auto* camera = Engine::Object::FindObjectOfType<Engine::Camera>();
    const float aspect = float(options.width) / float(options.height);
    if (options.view == "top") {
        camera->SetOrthographicSize(std::max(halfDepth, halfWidth / aspect) + 1.5f);
    } else {
        Engine::Vector3 from = spawn ? spawn->GetPosition() : Engine::Vector3(0, 0, -halfDepth);
        camera->SetOrthographic(false);
        camera->SetFieldOfView(55.0f);
        camera->GetTransform().SetPosition(from + Engine::Vector3(0, 16, -13));
        camera->GetTransform().SetRotation(Engine::Math::Euler(Engine::Vector3(42, 0, 0)));
    }

    if (spawn && finish) {
        Engine::NavMeshPath path;
        Engine::Vector3 target = finish->GetTransform().GetPosition();
        bool found =
            Engine::NavMesh::CalculatePath(spawn->GetPosition(), target, Engine::NavMesh::ALL_AREAS, path);
        std::printf("%s: %.0f x %.0f m, path from spawn to finish %s, %.1f m\n",
                    levelTemplate->GetName().c_str(), 2 * halfWidth, 2 * halfDepth,
                    !found                                                   ? "not found"
                    : path.status == Engine::NavMeshPathStatus::PathComplete ? "complete"
                                                                             : "partial",
                    path.Length());
    }

    Engine::Graphics::CaptureOnStop(options.out);
    app.Run(options.frames);
    return Engine::Graphics::CaptureSucceeded() ? 0 : 1;
}
