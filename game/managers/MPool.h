#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "framework/core/Manager.h"

namespace Engine {
class Component;
class GameObject;
class ObjectPool;
class Transform;
}  // namespace Engine

namespace Tarnwick::AppManagers {

// The game's one object pool: every hero, enemy, bullet and effect is spawned from it and given
// back to it. Wraps the main pool (`_mainPool`, an ObjectPool in the scene) with fixed spawn and
// despawn forms, and plays every effect template of `_fxsToPrePlay` once at start far out of view
// (at (1000, 1000, 1000)) so their first-play cost is paid before anything uses the pool.
//
// Initialization: without a main pool it logs "SpawnPool not stated!" and "Initialization
// failed!" and gives up its registration. Otherwise it waits one frame, spawns one instance of each
// effect template, waits one more frame and despawns those instances that are still out; only then
// does it register, so whoever resolves MPool finds the effects warmed up.
//
// Spawns return the instance's transform, or none (with an error) when the template is none or
// the manager has no pool. An instance runs its enabled handlers inside the spawn call, already at
// its final place: the local form (parent, local position, local rotation) places the instance
// under the parent at that pose before it is activated, then sets the local pose exactly.
//
// Despawn moves the instance under the pool's transform and then hands it back to the pool (which
// deactivates it at once). An object the pool did not make is left where it is, untouched, with
// the pool's error; despawning an instance that is already back is the pool's no-op (a warning),
// so a timer and an owner that both return one instance never hand it out twice.
class MPool : public Ambrel::Core::ManagersCore::Manager<MPool> {
    ENGINE_OBJECT(MPool, Ambrel::Core::ManagersCore::Manager<MPool>)
public:
    MPool() = default;

    Engine::ObjectPool* MainPool() const;

    Engine::Transform* Spawn(const Engine::GameObject* prefab);
    Engine::Transform* Spawn(const Engine::Transform* prefab);
    Engine::Transform* Spawn(const Engine::GameObject* prefab, Engine::Transform* parent);
    Engine::Transform* Spawn(const Engine::Transform* prefab, Engine::Transform* parent);
    Engine::Transform* Spawn(const Engine::GameObject* prefab, Engine::Vector3 position,
                             Engine::Quaternion rotation);
    Engine::Transform* Spawn(const Engine::Transform* prefab, Engine::Vector3 position,
                             Engine::Quaternion rotation);
    Engine::Transform* Spawn(const Engine::GameObject* prefab, Engine::Vector3 position,
                             Engine::Quaternion rotation, Engine::Transform* parent);
    Engine::Transform* Spawn(const Engine::Transform* prefab, Engine::Vector3 position,
                             Engine::Quaternion rotation, Engine::Transform* parent);
    Engine::Transform* Spawn(const Engine::GameObject* prefab, Engine::Transform* parent,
                             Engine::Vector3 localPosition, Engine::Quaternion localRotation);
    Engine::Transform* Spawn(const Engine::Transform* prefab, Engine::Transform* parent,
                             Engine::Vector3 localPosition, Engine::Quaternion localRotation);
    // From another pool than the main one.
    Engine::Transform* Spawn(const Engine::Transform* prefab, Engine::ObjectPool& pool);

    // A component (or transform) stands for its object.
    void Despawn(Engine::Component* instance);
    void Despawn(Engine::GameObject* instance);
    void Despawn(Engine::Component* instance, Engine::ObjectPool& pool);

protected:
    Engine::Task<void> ManagerInitialization() override;

private:
    // The pool to spawn `prefab` from, or none after logging why not.
    Engine::ObjectPool* PoolFor(const Engine::GameObject* prefab, Engine::ObjectPool* pool) const;
    void DespawnInto(Engine::GameObject* instance, Engine::ObjectPool& pool);

    Engine::Ref<Engine::ObjectPool> _mainPool;
    std::vector<Engine::Ref<Engine::GameObject>> _fxsToPrePlay;
};

}  // namespace Tarnwick::AppManagers
