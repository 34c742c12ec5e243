#include "game/app/AppCore.h"

#include "engine/async/Delays.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/TaskCompletionSource.h"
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

namespace {

// Completes `done` with false once `seconds` of real time have passed (unless it completed first).
Engine::Task<void> TimeOut(Engine::TaskCompletionSource<bool> done, double seconds) {
    co_await Engine::Delay(seconds, Engine::TimeBase::Realtime);
    done.TrySetResult(false);
}

// True when `task` completed within `seconds` of real time (its failure is rethrown), false when
// the time ran out first. The waiting frames hold no completion source of their own, so a run that
// ends first cancels the wait instead of leaving it behind.
Engine::Task<bool> WithinRealTime(Engine::Task<void> task, double seconds) {
    Engine::Task<bool> first;
    {
        Engine::TaskCompletionSource<bool> done;
        task.ContinueWith([done]() mutable { done.TrySetResult(true); });
        TimeOut(done, seconds).Forget();
        first = done.GetTask();
    }
    bool inTime = co_await first;
    if (inTime) task.Result();
    co_return inTime;
}

}  // namespace

void AppCore::Start() {
    Run().Forget();
}

Engine::Task<void> AppCore::Run() {
    std::string failure;
    try {
        co_await StartUp();
    } catch (const Engine::OperationCanceledException&) {
        co_return;  // the run ended first
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure.empty()) co_return;
    Engine::Log::Error("Unhandled error in the start-up: " + failure);
    StartUpFailed("The start-up failed (" + failure + "); the game cannot start");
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
    bool systemsReady =
        co_await WithinRealTime(Ambrel::Core::ECS::Systems::AllSystemsInitialization(), SYSTEMS_TIMEOUT);
    if (!self) co_return;
    if (!systemsReady) {
        StartUpFailed("The systems have not finished initializing after " +
                      std::to_string(int(SYSTEMS_TIMEOUT)) + " seconds; the game cannot start");
        co_return;
    }
    auto* world = co_await Managers::ResolveAsync<AppManagers::MWorld>();
    if (!self) co_return;
    if (!world) {
        StartUpFailed("Couldn't resolve " + AppManagers::MWorld::StaticType().FullName() +
                      "; the game cannot start");
        co_return;
    }
    co_await world->PreloadLevel();
    if (!self) co_return;

    AppInitialized().SetValue(true);
    Log("Application initialized");

    auto* config = co_await Managers::ResolveAsync<AppManagers::MConfig>();
    if (!self) co_return;
    if (!config || !config->Dev()) {
        StartUpFailed("Couldn't resolve " + AppManagers::MConfig::StaticType().FullName() +
                      "; the game cannot start");
        co_return;
    }
    bool devPanel = config->Dev()->EnableDevPanel;
    if (devPanel) Engine::DebugPanel::Initialize();
    if (AppParameters::DisableMultitouch()) app->SetMultiTouchEnabled(false);
    if (!app->IsDevelopmentBuild() && !devPanel && !app->Settings().keepLogOn) {
        Log("Release build without the developer panel: the log is switched off");
        Engine::Log::SetEnabled(false);
    }

    co_await Ambrel::Core::UI::UIM::FadeOut(1.0f);
    if (!self) co_return;
    Ambrel::Core::UI::UIM::SetFadeColor(Engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
}

void AppCore::StartUpFailed(const std::string& reason) {
    Engine::Application* app = Engine::Application::Current();
    if (app && app->IsQuitRequested()) return;  // already failing, or quitting anyway
    Engine::Log::Error("<b>[AppCore]:</b> " + reason);
    // A player with a window is told before the game closes; a headless run just ends.
    Engine::Graphics::ShowErrorMessage("Tarnwick", reason);
    if (app) app->Quit(1);
}

}  // namespace Tarnwick::AppCore
