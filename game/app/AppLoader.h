#pragma once

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Engine {
class CanvasGroup;
class Text;
}  // namespace Engine

namespace Tarnwick::AppCore {

// The loading screen of the first scene. When enabled it animates its caption ("Loading" with one,
// two, three dots, a step every 0.3 s, for as long as it lives), loads "MainScene" in single mode,
// waits for AppCore::AppInitialized, fades its canvas group out over 0.5 s and destroys its own
// object. Its object must survive the scene change (the scene marks it persistent). When
// "MainScene" can't be loaded or holds no AppCore, it takes the start-up failure path
// (AppCore::StartUpFailed) instead of showing the caption for ever.
class AppLoader : public Engine::Behaviour {
    ENGINE_OBJECT(AppLoader, Engine::Behaviour)
public:
    static constexpr const char* MAIN_SCENE = "MainScene";

private:
    void OnEnable() override;
    Engine::Task<void> Load();
    Engine::Routine LoadingTextAnimation();

    Engine::Ref<Engine::Text> _loadingText;
    Engine::Ref<Engine::CanvasGroup> _cg;
};

}  // namespace Tarnwick::AppCore
