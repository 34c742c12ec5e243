#include "engine/core/StartupHooks.h"
#include "framework/ecs/BaseSystem.h"

namespace Ambrel::Core::ECS {

// Systems that declare RegisterAutomatically join the world once the first scene is up.
ENGINE_AFTER_FIRST_SCENE_LOAD(RegisterSystemsAutomatically) {
    BaseSystem::RunAutomaticRegistration();
}

}  // namespace Ambrel::Core::ECS
