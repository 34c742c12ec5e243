/*
 * In Awake, passes the component's own scene object to the engine's DontDestroyOnLoad.
 */
#include "framework/core/DontDestroyOnSceneLoad.h"

namespace Ambrel::Utilities {

ENGINE_REGISTER(DontDestroyOnSceneLoad, t) {}

void DontDestroyOnSceneLoad::Awake() {
    Engine::Object::DontDestroyOnLoad(&GetGameObject());
}

}  // namespace Ambrel::Utilities
