#pragma once

#include "engine/async/Task.h"

namespace Tarnwick::AppCore {

// Minimal stand-ins for the start-up steps whose real owners do not exist yet: each does the least
// that keeps the sequence going and logs that it is a stand-in. Each goes when its owner arrives.
class StartupStandIns {
public:
    // Until the world manager exists: no level to preload.
    static Engine::Task<void> PreloadLevel();
};

}  // namespace Tarnwick::AppCore
