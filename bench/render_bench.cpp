// Frame time of a battle arena with shadows off, as blobs and from a shadow map, and of the
// Sandbox scene rendered offscreen through OpenGL (Mesa's software rasteriser
// on CI) with thousands of extra primitives and a screen full of UI, and the draw calls it took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UIDrawList.h"

namespace {

// Renders built or loaded scenes offscreen and times whole frames. Each run first clears assets
// and render settings, then creates an application, starts graphics and fills the scene. Three
// frames and a Finish pass off the clock before MeasureFrames steps and finishes one frame per
// iteration. Draw counters come from the last frame's statistics, so they describe a single frame
// and not a sum. The benchmark owns the materials and renderers get plain pointers, so the
// application is torn down before those owners.
constexpr Engine::PrimitiveType KINDS[] = {Engine::PrimitiveType::Box, Engine::PrimitiveType::Sphere,
                                           Engine::PrimitiveType::Capsule, Engine::PrimitiveType::Cylinder,
                                           Engine::PrimitiveType::Cone};

// Steps and finishes frames for the benchmark loop; counts heap allocations and triangles.
void MeasureFrames(benchmark::State& state, Engine::Application& app) {
    // Read once before the loop, so the difference below covers all frames and is then averaged:
    // 300 allocations over 100 frames report 3.
    const long before = BenchSupport::HeapAllocations();
    for (auto _ : state) {
        app.Step(1.0f / 60);
        // Finish is inside the loop, so its cost counts towards every frame.
        Engine::Graphics::Finish();
    }
    state.counters["allocs_per_frame"] =
        double(BenchSupport::HeapAllocations() - before) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["triangles"] = double(Engine::Graphics::LastFrameStats().triangles);
}

// A canvas-sized load of UI: panels, a grid of buttons and rows of glyph-sized quads, the way a
// full screen of widgets and text fills the draw list.
void FillUI() {
    // Runs as a render hook on each frame, warm-up included, and adds 1,242 quads: 2 panels, 40
    // buttons and 1,200 glyph-sized ones.
    Engine::UIDrawList& list = Engine::UIDrawList::Current();
    const Engine::Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto quad = [&](float x, float y, float w, float h, Engine::Color c) {
        // The corners go round the quad in the same order as uv, so each position meets its own
        // texture coordinate.
        const Engine::Vector2 p[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        list.AddQuad(p, uv, c, nullptr);
    };
    quad(0, 0, 1280, 90, {0.1f, 0.1f, 0.15f, 0.8f});
    quad(0, 640, 1280, 80, {0.1f, 0.1f, 0.15f, 0.8f});
    // Ten columns by four rows. The last button starts at x = 1145 and ends at 1255, inside the
    // 1280 wide panels.
    for (int i = 0; i < 40; ++i)
        quad(20.0f + float(i % 10) * 125, 100.0f + float(i / 10) * 60, 110, 48, {0.9f, 0.6f, 0.2f, 1});
    // Ten rows of 120, with the last quad ending at x = 1267.5 and y = 89.5, so the block stays on
    // the 90 high top panel. Rows are 7.5 apart but quads are 12 high, so neighbouring rows
    // overlap.
    for (int i = 0; i < 1200; ++i)
        quad(10.0f + float(i % 120) * 10.5f, 10.0f + float(i / 120) * 7.5f, 8, 12, {1, 1, 1, 1});
}

// `extra` primitives on a grid, `materials` shared materials among them (each renderer its own
// material when materials is 0, which defeats batching).
void Run(benchmark::State& state, int extra, int materials) {
    // Assets and render settings are reached through static calls, not through the application, so
    // what an earlier benchmark left is cleared first.
    Engine::AssetDatabase::UnloadAll();
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    Engine::RenderSettings::Reset();
    Engine::ApplicationSettings settings;
    settings.assetsDir = TARNWICK_ASSETS_DIR;
    auto app = std::make_unique<Engine::Application>(settings);
    Engine::GraphicsSettings graphics;
    graphics.offscreen = true;
    // SkipWithError marks the run as failed but does not leave the function, so the return must
    // follow it.
    if (!Engine::Graphics::Start(*app, false, graphics)) {
        state.SkipWithError("offscreen OpenGL 3.3 is not available");
        return;
    }
    if (!app->Scenes().LoadScene("Sandbox")) {
        state.SkipWithError("the Sandbox scene did not load");
        return;
    }
    std::vector<std::unique_ptr<Engine::Material>> owned;
    // At least one material is made even when materials is 0; otherwise the modulo by owned.size()
    // below would divide by zero. Hues are spread evenly: with six materials they are 0, 1/6, 2/6
    // and so on.
    for (int m = 0; m < std::max(materials, 1); ++m) {
        owned.push_back(std::make_unique<Engine::Material>("Lit"));
        owned.back()->SetColor(Engine::Color::HSVToRGB(float(m) / float(std::max(materials, 1)), 0.6f, 0.9f));
    }
    for (int i = 0; i < extra; ++i) {
        auto* go = Engine::GameObject::Create("Extra");
        // Fills 50 across, then 4 layers up, then the next row back after 200. For i = 1999 this
        // gives x = 24, y = 2.7 and z = 31.
        go->GetTransform().SetPosition(
            {float(i % 50) - 25.0f, 0.3f + float((i / 50) % 4) * 0.8f, 4.0f + float(i / 200) * 3.0f});
        go->GetTransform().SetLocalScale({0.4f, 0.4f, 0.4f});
        auto* r = go->AddComponent<Engine::MeshRenderer>();
        // Kinds repeat every 5 and materials every 6 in the batched case, so all 30 pairings
        // occur.
        r->SetPrimitive(KINDS[i % 5]);
        r->SetSharedMaterial(owned[size_t(i % int(owned.size()))].get());
        // The result is dropped because the call is made for its effect on the renderer. It must
        // follow SetSharedMaterial, which supplies the material to start from.
        if (materials == 0) r->GetMaterial();
    }
    // Added before the warm-up so that those frames already carry the UI load. The handle is kept
    // to remove the hook before the application goes.
    auto ui = app->AddHook(Engine::FramePhase::Render, FillUI, -100);
    for (int i = 0; i < 3; ++i)
        app->Step(1.0f / 60);
    Engine::Graphics::Finish();
    MeasureFrames(state, *app);
    const Engine::FrameStats& stats = Engine::Graphics::LastFrameStats();
    state.counters["draw_calls"] = double(stats.drawCalls);
    state.counters["instances"] = double(stats.instances);
    state.counters["quads"] = double(stats.quads);
    state.counters["ui_triangles"] = double(stats.uiTriangles);
    app->RemoveHook(ui);
    // Locals are destroyed in reverse order, so without this the materials in owned would go
    // before the application whose renderers point to them.
    app.reset();
    Engine::AssetDatabase::UnloadAll();
}

void BM_SandboxFrame(benchmark::State& state) {
    Run(state, int(state.range(0)), 6);
}
// Uses the same scene and UI as the batched case, so at 2,000 extras the gap between the two shows
// what sharing materials saves.
void BM_SandboxFrameUnbatched(benchmark::State& state) {
    Run(state, int(state.range(0)), 0);
}

// A lit scene built from primitives for the shadow and crowd frames: a camera, a sun, and
// materials owned for the run.
struct PrimitiveScene {
    // The vector holds owning pointers, so when it grows the materials themselves stay in place
    // and the raw pointers handed out remain valid until the scene ends.
    std::vector<std::unique_ptr<Engine::Material>> materials;

    // Creates objects without keeping them, so an application must already exist. The light keeps
    // its default settings apart from its rotation.
    static void CameraAndSun(Engine::Vector3 cameraAt, Engine::Vector3 cameraEuler) {
        auto* camera = Engine::GameObject::Create("Camera");
        camera->GetTransform().SetPosition(cameraAt);
        camera->GetTransform().SetEulerAngles(cameraEuler);
        camera->AddComponent<Engine::Camera>()->SetBackgroundColor({0.6f, 0.75f, 0.9f, 1});
        auto* sun = Engine::GameObject::Create("Sun");
        sun->GetTransform().SetEulerAngles({50, 30, 0});
        sun->AddComponent<Engine::Light>();
    }
    Engine::Material* Material(Engine::Color c) {
        materials.push_back(std::make_unique<Engine::Material>("Lit"));
        materials.back()->SetColor(c);
        return materials.back().get();
    }
    // One primitive at a local pose under `parent` (none: a root).
    static Engine::GameObject* Add(Engine::GameObject* parent, Engine::PrimitiveType type, Engine::Vector3 at,
                                   Engine::Vector3 scale, Engine::Material* m) {
        auto* go = Engine::GameObject::Create("Part");
        // The parent is set before the local position and scale, so both are read relative to it.
        if (parent) go->GetTransform().SetParent(&parent->GetTransform(), false);
        go->GetTransform().SetLocalPosition(at);
        go->GetTransform().SetLocalScale(scale);
        auto* r = go->AddComponent<Engine::MeshRenderer>();
        r->SetPrimitive(type);
        r->SetSharedMaterial(m);
        return go;
    }
};

// A battle-sized arena seen as the battle camera sees it: a ground, 14 obstacles and 36 figures
// (50 casters) under one sun, drawn with the given shadows (and map resolution for Map).
void BM_ShadowFrame(benchmark::State& state) {
    // The first argument is cast straight to the enum, so registrations must pass a ShadowMode
    // value there and the resolution second.
    const auto mode = Engine::ShadowMode(state.range(0));
    Engine::AssetDatabase::UnloadAll();
    Engine::RenderSettings::Reset();
    auto app = std::make_unique<Engine::Application>();
    Engine::GraphicsSettings graphics;
    graphics.offscreen = true;
    if (!Engine::Graphics::Start(*app, false, graphics)) {
        state.SkipWithError("offscreen OpenGL 3.3 is not available");
        return;
    }
    // These follow Reset, which would undo them, and come before the warm-up so that its frames
    // already use the chosen shadows.
    Engine::RenderSettings::SetShadows(mode);
    Engine::RenderSettings::SetShadowResolution(int(state.range(1)));
    Engine::RenderSettings::SetAmbientLight({0.36f, 0.40f, 0.48f, 1});
    PrimitiveScene scene;
    PrimitiveScene::CameraAndSun({0, 13, -13}, {45, 0, 0});
    auto material = [&](Engine::Color c) { return scene.Material(c); };
    auto add = [](Engine::PrimitiveType type, Engine::Vector3 at, Engine::Vector3 scale,
                  Engine::Material* m) { PrimitiveScene::Add(nullptr, type, at, scale, m); };
    add(Engine::PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, material({0.55f, 0.75f, 0.45f, 1}));
    Engine::Material* rock = material({0.7f, 0.65f, 0.6f, 1});
    // Two rows of seven: x runs from -12 to 12 and z is -2 or 8. Even numbers are cylinders and
    // odd ones boxes.
    for (int i = 0; i < 14; ++i)
        add(i % 2 ? Engine::PrimitiveType::Box : Engine::PrimitiveType::Cylinder,
            {float(i % 7) * 4.0f - 12.0f, 0.75f, float(i / 7) * 10.0f - 2.0f}, {1.5f, 1.5f, 1.5f}, rock);
    Engine::Material* squad[3] = {material({0.9f, 0.3f, 0.3f, 1}), material({0.3f, 0.5f, 0.9f, 1}),
                                  material({0.95f, 0.8f, 0.3f, 1})};
    // Four rows of nine, x from -6.4 to 6.4 and z from 0 to 5.4. Nine is a multiple of three, so
    // each column has a single colour.
    for (int i = 0; i < 36; ++i)
        add(Engine::PrimitiveType::Capsule, {float(i % 9) * 1.6f - 6.4f, 0.8f, float(i / 9) * 1.8f},
            {0.8f, 0.8f, 0.8f}, squad[i % 3]);
    for (int i = 0; i < 3; ++i)
        app->Step(1.0f / 60);
    Engine::Graphics::Finish();
    MeasureFrames(state, *app);
    const Engine::FrameStats& stats = Engine::Graphics::LastFrameStats();
    state.counters["draw_calls"] = double(stats.drawCalls);
    state.counters["shadow_draw_calls"] = double(stats.shadowDrawCalls);
    state.counters["shadow_casters"] = double(stats.shadowCasters);
    app.reset();
}

// A battle's crowd at the battle camera's view: 300 figures of 10 primitives each (3,000 mesh
// renderers, 5 shared materials) on a ground under one sun, with the given shadows.
void BM_CrowdFrame(benchmark::State& state) {
    Engine::AssetDatabase::UnloadAll();
    Engine::RenderSettings::Reset();
    auto app = std::make_unique<Engine::Application>();
    Engine::GraphicsSettings graphics;
    graphics.offscreen = true;
    // A portrait target set only for this benchmark; the others keep the default size, so their
    // frame times do not compare directly with these.
    graphics.width = 1080;
    graphics.height = 1920;
    if (!Engine::Graphics::Start(*app, false, graphics)) {
        state.SkipWithError("offscreen OpenGL 3.3 is not available");
        return;
    }
    Engine::RenderSettings::SetShadows(Engine::ShadowMode(state.range(0)));
    PrimitiveScene scene;
    PrimitiveScene::CameraAndSun({0, 18, -16}, {50, 0, 0});
    auto material = [&](Engine::Color c) { return scene.Material(c); };
    Engine::Material* ground = material({0.55f, 0.75f, 0.45f, 1});
    Engine::Material* skins[3] = {material({0.6f, 0.3f, 0.7f, 1}), material({0.3f, 0.6f, 0.4f, 1}),
                                  material({0.8f, 0.4f, 0.3f, 1})};
    Engine::Material* dark = material({0.1f, 0.1f, 0.12f, 1});
    // Add is static, so this is an ordinary function pointer and needs no scene object to call it.
    const auto add = &PrimitiveScene::Add;
    add(nullptr, Engine::PrimitiveType::Plane, {0, 0, 0}, {4, 1, 4}, ground);
    using P = Engine::PrimitiveType;
    // Fifteen rows of twenty, 1.5 apart: x runs from -14.25 to 14.25 and z from -6 to 15.
    for (int i = 0; i < 300; ++i) {
        // The figure itself has no renderer; it only places its ten parts, so 300 figures and the
        // ground make 3,001 renderers.
        auto* figure = Engine::GameObject::Create("Figure");
        figure->GetTransform().SetPosition({float(i % 20) * 1.5f - 14.25f, 0, float(i / 20) * 1.5f - 6.0f});
        Engine::Material* skin = skins[i % 3];
        add(figure, P::Capsule, {0, 0.7f, 0}, {0.5f, 0.3f, 0.4f}, skin);
        add(figure, P::Sphere, {0, 1.25f, 0}, {0.45f, 0.45f, 0.45f}, skin);
        // The two small spheres sit on the negative z side, which faces the camera at z = -16.
        add(figure, P::Sphere, {-0.1f, 1.3f, -0.2f}, {0.1f, 0.1f, 0.1f}, dark);
        add(figure, P::Sphere, {0.1f, 1.3f, -0.2f}, {0.1f, 0.1f, 0.1f}, dark);
        add(figure, P::Cone, {0, 1.55f, 0}, {0.3f, 0.3f, 0.3f}, dark);
        add(figure, P::Capsule, {-0.32f, 0.75f, 0}, {0.12f, 0.2f, 0.12f}, skin);
        add(figure, P::Capsule, {0.32f, 0.75f, 0}, {0.12f, 0.2f, 0.12f}, skin);
        add(figure, P::Cylinder, {-0.12f, 0.2f, 0}, {0.14f, 0.2f, 0.14f}, dark);
        add(figure, P::Cylinder, {0.12f, 0.2f, 0}, {0.14f, 0.2f, 0.14f}, dark);
        add(figure, P::Box, {0, 0.75f, 0.22f}, {0.3f, 0.3f, 0.12f}, dark);
    }
    for (int i = 0; i < 3; ++i)
        app->Step(1.0f / 60);
    Engine::Graphics::Finish();
    MeasureFrames(state, *app);
    const Engine::FrameStats& stats = Engine::Graphics::LastFrameStats();
    state.counters["draw_calls"] = double(stats.drawCalls);
    state.counters["renderers"] = double(stats.renderers);
    state.counters["shadow_casters"] = double(stats.shadowCasters);
    // Goes before scene is destroyed, because the renderers still point to its materials.
    app.reset();
}

}  // namespace

// Each variant runs for at least two seconds, so that slow frames still give enough iterations for
// a steady mean.
BENCHMARK(BM_CrowdFrame)
    ->ArgName("shadows")
    ->Arg(int(Engine::ShadowMode::Off))
    ->Arg(int(Engine::ShadowMode::Map))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
// The argument order must match range(0) and range(1). Only the Map rows vary the resolution; Off
// and Blob keep one value.
BENCHMARK(BM_ShadowFrame)
    ->ArgNames({"mode", "resolution"})
    ->Args({int(Engine::ShadowMode::Off), 2048})
    ->Args({int(Engine::ShadowMode::Blob), 2048})
    ->Args({int(Engine::ShadowMode::Map), 512})
    ->Args({int(Engine::ShadowMode::Map), 1024})
    ->Args({int(Engine::ShadowMode::Map), 2048})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
// With 0 extras the frame still has the Sandbox scene and the full UI, which gives the base cost
// to set against 2,000.
BENCHMARK(BM_SandboxFrame)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SandboxFrameUnbatched)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
