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
// A step that fails ends the sequence (logged as an unhandled error); AppInitialized then stays
// false. When a manager the sequence needs cannot be resolved, it logs one error naming it, shows
// it in a message box when there is a window, and the run quits with status 1 rather than waiting
// on the loading screen for ever.
class AppCore : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(AppCore, Ambrel::Utilities::MBWithLog)
public:
    // True once managers, systems and the first level are ready; never set back. One per run.
    static Engine::ReactiveProperty<bool>& AppInitialized();

private:
    void Start() override;
    Engine::Task<void> StartUp();
    void FailToStart(const std::string& managerName);
};

}  // namespace Tarnwick::AppCore
