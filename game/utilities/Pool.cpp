/*
 * Forwards spawns and despawns to the registered pool manager. Each forwarding call goes through
 * GetManager, which is the one place that reports a missing pool.
 */
#include "game/utilities/Pool.h"

#include "engine/core/Log.h"
#include "framework/core/Managers.h"
#include "game/managers/MPool.h"

namespace Tarnwick::Utilities {

using AppManagers::MPool;

MPool* Pool::GetManager() {
    // Resolved on each call and not kept, so a pool registered later is found by the next call.
    MPool* manager = Ambrel::Core::ManagersCore::Managers::Resolve<MPool>();
    if (!manager) Engine::Log::Error("[Pool]: Action failed. MPool is not initialized.");
    return manager;
}

Engine::Transform* Pool::Spawn(const Engine::Transform* prefab, Engine::Vector3 position,
                               Engine::Quaternion rotation) {
    MPool* manager = GetManager();
    // A null result here means the error is already logged; the caller only has to handle the
    // null.
    return manager ? manager->Spawn(prefab, position, rotation) : nullptr;
}

Engine::Transform* Pool::Spawn(const Engine::GameObject* prefab, Engine::Vector3 position,
                               Engine::Quaternion rotation) {
    MPool* manager = GetManager();
    return manager ? manager->Spawn(prefab, position, rotation) : nullptr;
}

void Pool::Despawn(Engine::Component* instance) {
    // Without a pool the instance is left as it is.
    if (MPool* manager = GetManager()) manager->Despawn(instance);
}

}  // namespace Tarnwick::Utilities
