#pragma once

#include "engine/core/Behaviour.h"

namespace Ambrel::Utilities {

// Keeps its (root) scene object across scene loads.
class DontDestroyOnSceneLoad : public Engine::Behaviour {
    ENGINE_OBJECT(DontDestroyOnSceneLoad, Engine::Behaviour)
protected:
    void Awake() override;
};

}  // namespace Ambrel::Utilities
