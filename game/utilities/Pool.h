#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {
class Component;
class GameObject;
class Transform;
}  // namespace Engine

namespace Tarnwick::AppManagers {
class MPool;
}

namespace Tarnwick::Utilities {

// The main object pool for code that holds no manager. Each call resolves MPool at once; while it
// is not registered, the call writes "[Pool]: Action failed. MPool is not initialized." and does
// nothing (Spawn returns none).
class Pool {
public:
    static AppManagers::MPool* GetManager();
    static Engine::Transform* Spawn(const Engine::Transform* prefab, Engine::Vector3 position,
                                    Engine::Quaternion rotation);
    static Engine::Transform* Spawn(const Engine::GameObject* prefab, Engine::Vector3 position,
                                    Engine::Quaternion rotation);
    static void Despawn(Engine::Component* instance);
};

}  // namespace Tarnwick::Utilities
