#pragma once

#include "engine/async/Task.h"
#include "engine/core/Color.h"

namespace Tarnwick::AppCore {

// Minimal stand-ins for the start-up steps whose real owners do not exist yet: each does the least
// that keeps the sequence going and logs that it is a stand-in. Each goes when its owner arrives.
class StartupStandIns {
public:
    // Until the ECS world exists: no systems to wait for.
    static Engine::Task<void> AllSystemsInitialization();
    // Until the world manager exists: no level to preload.
    static Engine::Task<void> PreloadLevel();
    // Until the configuration manager exists: the developer panel is off.
    static bool EnableDevPanel();
    // Until the UI manager exists: no fade to lift or recolour.
    static Engine::Task<void> FadeOut(float duration);
    static void SetFadeColor(const Engine::Color& color);
};

}  // namespace Tarnwick::AppCore
