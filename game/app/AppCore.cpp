#include "game/app/AppCore.h"

#include "engine/core/Application.h"
#include "engine/core/ApplicationLocal.h"
#include "engine/core/Log.h"
#include "engine/debug/DebugPanel.h"
#include "engine/render/Graphics.h"
#include "framework/core/Managers.h"
#include "framework/core/Operations.h"
#include "framework/ecs/Systems.h"
#include "framework/ui/UIM.h"
#include "game/app/AppParameters.h"
#include "game/configs/DevConfig.h"
#include "game/managers/MConfig.h"
#include "game/managers/MWorld.h"
#include "game/operations/PreloadOperation.h"

namespace Tarnwick::AppCore {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Core::OperationsCore::Operations;

ENGINE_REGISTER(AppCore, t) {}

namespace {
// Dropped when the run ends, which cancels whoever still waits for it.
Engine::ApplicationLocal<Engine::ReactiveProperty<bool>> appInitialized;
}  // namespace

Engine::ReactiveProperty<bool>& AppCore::AppInitialized() {
    return appInitialized.Get();
}

void AppCore::Start() {
    StartUp().Forget();
}

Engine::Task<void> AppCore::StartUp() {
    Engine::Ref<AppCore> self(this);
    Engine::Application* app = Engine::Application::Current();
    app->SetTargetFrameRate(60);

    co_await Operations::Run<AppOperations::PreloadOperation>();
    if (!self) co_return;
    co_await Managers::AllManagersRegistration();
    if (!self) co_return;
    Log("Managers registered");
    co_await Ambrel::Core::ECS::Systems::AllSystemsInitialization();
    if (!self) co_return;
    auto* world = co_await Managers::ResolveAsync<AppManagers::MWorld>();
    if (!self) co_return;
    if (!world) {
        FailToStart(AppManagers::MWorld::StaticType().FullName());
        co_return;
    }
    co_await world->PreloadLevel();
    if (!self) co_return;

    AppInitialized().SetValue(true);
    Log("Application initialized");

    auto* config = co_await Managers::ResolveAsync<AppManagers::MConfig>();
    if (!self) co_return;
    if (!config || !config->Dev()) {
        FailToStart(AppManagers::MConfig::StaticType().FullName());
        co_return;
    }
    bool devPanel = config->Dev()->EnableDevPanel;
    if (devPanel) Engine::DebugPanel::Initialize();
    if (AppParameters::DisableMultitouch()) app->SetMultiTouchEnabled(false);
    if (!app->IsDevelopmentBuild() && !devPanel) {
        Log("Release build without the developer panel: the log is switched off");
        Engine::Log::SetEnabled(false);
    }

    co_await Ambrel::Core::UI::UIM::FadeOut(1.0f);
    if (!self) co_return;
    Ambrel::Core::UI::UIM::SetFadeColor(Engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
}

void AppCore::FailToStart(const std::string& managerName) {
    std::string message = "Couldn't resolve " + managerName + "; the game cannot start";
    LogError(message);
    // A player with a window is told before the game closes; a headless run just ends.
    Engine::Graphics::ShowErrorMessage("Tarnwick", message);
    if (Engine::Application* app = Engine::Application::Current()) app->Quit(1);
}

}  // namespace Tarnwick::AppCore
