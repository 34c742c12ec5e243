// Per-frame cost of touch gestures: one finger dragging to and fro across a full-screen input
// surface, through the event system, with the input manager reading it (arg 1) and without it
// (arg 0, the engine's own share). Also a press and release, which start and stop the watchers.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonView.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/reflect/FieldInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/input/MInput.h"

namespace {

using Ambrel::Modules::Input::MInput;

// A headless application with the input surface (and the manager reading it, when asked).
class Scene {
public:
    explicit Scene(bool withManager) : _app(Settings()) {
        Engine::Screen::SetSize(1920, 1080);
        Engine::GameObject* canvas = Engine::GameObject::Create("InputCanvas");
        canvas->AddComponent<Engine::RectTransform>();
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::GraphicRaycaster>();
        Engine::GameObject* surface = Engine::GameObject::Create("InputSurface", &canvas->GetTransform());
        surface->AddComponent<Engine::RectTransform>()->Stretch();
        surface->AddComponent<Engine::Image>();
        if (withManager) {
            // The surface is found through the authored field, as in the main scene.
            Engine::GameObject* go = Engine::GameObject::Create("Input");
            go->SetActive(false);
            _input = go->AddComponent<MInput>();
            SetSurface(*_input, *canvas);
            go->SetActive(true);
        }
        _app.Step(1.0f / 60);
    }
    Engine::Application& App() { return _app; }

private:
    static Engine::ApplicationSettings Settings() {
        Engine::ApplicationSettings settings;
        settings.headless = true;
        settings.assetsDir = TARNWICK_ASSETS_DIR;
        return settings;
    }
    static void SetSurface(MInput& input, Engine::GameObject& canvas) {
        Engine::LoadContext context("bench");
        context.findObject = [&canvas](std::string_view path) { return canvas.Find(path); };
        Engine::Json value = {{"object", "InputSurface"}};
        input.GetType().FindField("_inputImage")->Read(input, Engine::JsonView(&value), context);
    }

    Engine::Application _app;
    MInput* _input = nullptr;
};

}  // namespace

static void BM_DragFrame(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    Engine::Input::QueuePress(1, {100, 500});
    scene.App().Step(1.0f / 60);
    float x = 100, step = 23;
    for (auto _ : state) {
        x += step;
        if (x > 1800 || x < 100) step = -step;
        Engine::Input::QueueMove(1, {x, 500 + step});
        scene.App().Step(1.0f / 60);
    }
}
BENCHMARK(BM_DragFrame)->Arg(0)->Arg(1);

// A tap: press in one frame, release in the next.
static void BM_TapFrames(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    for (auto _ : state) {
        Engine::Input::QueuePress(1, {700, 500});
        scene.App().Step(1.0f / 60);
        Engine::Input::QueueRelease(1);
        scene.App().Step(1.0f / 60);
    }
}
BENCHMARK(BM_TapFrames)->Arg(0)->Arg(1);
