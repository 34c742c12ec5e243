#pragma once

#include "engine/async/Task.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/MBWithLog.h"

namespace Tarnwick::AppCore {

// The start-up driver of the main scene. Before its first frame it runs, each step awaited:
// target frame rate 60; the preload operation; all managers registered; all systems initialized;
// the current level preloaded; AppInitialized set; then the developer panel, multi-touch and
// logger switches, the fade lifted over one second and the fade colour set to black.
//
// A start-up that cannot finish takes one failure path, StartUpFailed: one error, a message box
// when there is a window, and the run quits with status 1 rather than waiting on the loading screen
// for ever. It is taken when a step fails (the error is logged as unhandled first; AppInitialized
// stays false), when a manager the sequence needs cannot be resolved, when the systems have not
// initialized within SYSTEMS_TIMEOUT, and by the loading screen
// when "MainScene" can't be loaded or has no AppCore.
class AppCore : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(AppCore, Ambrel::Utilities::MBWithLog)
public:
    // True once managers, systems and the first level are ready; never set back. One per run.
    static Engine::ReactiveProperty<bool>& AppInitialized();

    // How long the start-up waits for the systems' initialization (in real time) before it fails;
    // the systems report a slow one after half of it.
    static constexpr double SYSTEMS_TIMEOUT = 60.0;

    // The start-up failure path: logs `reason` as an error, shows it to the player when there is a
    // window, and quits the run with status 1. Only the first call of a run acts.
    static void StartUpFailed(const std::string& reason);

private:
    void Start() override;
    Engine::Task<void> Run();
    Engine::Task<void> StartUp();
};

}  // namespace Tarnwick::AppCore
