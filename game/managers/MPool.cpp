/*
 * Spawns and returns pooled game objects through a main pool or one the caller passes, and runs a
 * list of effects once during initialization. The Transform overloads reduce the prefab to its
 * game object, then PoolFor checks pool and template before the pool's own Spawn is called. A
 * missing pool or template gives a logged error and a null result, so callers must test the
 * pointer. Returns converge on DespawnInto, which puts an instance back under its pool before
 * handing it over.
 */
#include "game/managers/MPool.h"

#include "engine/async/Delays.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"

namespace Tarnwick::AppManagers {

using Engine::GameObject;
using Engine::ObjectPool;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;

ENGINE_REGISTER(MPool, t) {
    t.Field("_mainPool", &MPool::_mainPool).Field("_fxsToPrePlay", &MPool::_fxsToPrePlay);
}

namespace {
// Passes null through, so a null Transform prefab reaches PoolFor and is logged there instead of
// being dereferenced here.
const GameObject* ObjectOf(const Transform* t) {
    return t ? &t->GetGameObject() : nullptr;
}
// Far out of every camera's view.
constexpr Vector3 PRE_PLAY_POSITION{1000.0f, 1000.0f, 1000.0f};
}  // namespace

ObjectPool* MPool::MainPool() const {
    return _mainPool.Get();
}

Engine::Task<void> MPool::ManagerInitialization() {
    if (!_mainPool) {
        LogError("SpawnPool not stated!");
        LogError("Initialization failed!");
        AbortRegistration();
        co_return;
    }
    // The manager may be destroyed while this coroutine is suspended, so self is tested after each
    // wait before any member is touched.
    Engine::Ref<MPool> self(this);
    co_await Engine::NextFrame();
    if (!self) co_return;

    std::vector<Engine::Ref<GameObject>> played;
    // An empty list entry makes Spawn log an error and return null; it is skipped and the
    // remaining effects still run.
    for (auto& fx : _fxsToPrePlay)
        if (Transform* t = Spawn(fx.Get(), PRE_PLAY_POSITION, Quaternion(1, 0, 0, 0)))
            played.emplace_back(&t->GetGameObject());

    // Keeps the effects spawned across a frame boundary; returning them straight away would leave
    // them no frame to play in.
    co_await Engine::NextFrame();
    if (!self) co_return;
    // An effect may have gone back by itself already (or been destroyed); only the rest return.
    ObjectPool* pool = _mainPool.Get();
    for (auto& instance : played)
        if (GameObject* go = instance.Get(); go && pool && pool->IsSpawned(*go)) Despawn(go);
}

// Returns the given pool unchanged when both checks pass, so callers need one null test. With pool
// and prefab both missing, only the pool error is logged.
ObjectPool* MPool::PoolFor(const GameObject* prefab, ObjectPool* pool) const {
    if (!pool) {
        LogError("Spawn failed: no pool (SpawnPool not stated)");
        return nullptr;
    }
    if (!prefab) {
        LogError("Spawn failed: the template is none");
        return nullptr;
    }
    return pool;
}

Transform* MPool::Spawn(const GameObject* prefab) {
    ObjectPool* pool = PoolFor(prefab, _mainPool.Get());
    return pool ? pool->Spawn(*prefab) : nullptr;
}
Transform* MPool::Spawn(const Transform* prefab) {
    return Spawn(ObjectOf(prefab));
}

Transform* MPool::Spawn(const GameObject* prefab, Transform* parent) {
    ObjectPool* pool = PoolFor(prefab, _mainPool.Get());
    return pool ? pool->Spawn(*prefab, parent) : nullptr;
}
Transform* MPool::Spawn(const Transform* prefab, Transform* parent) {
    return Spawn(ObjectOf(prefab), parent);
}

Transform* MPool::Spawn(const GameObject* prefab, Vector3 position, Quaternion rotation) {
    ObjectPool* pool = PoolFor(prefab, _mainPool.Get());
    return pool ? pool->Spawn(*prefab, position, rotation) : nullptr;
}
Transform* MPool::Spawn(const Transform* prefab, Vector3 position, Quaternion rotation) {
    return Spawn(ObjectOf(prefab), position, rotation);
}

Transform* MPool::Spawn(const GameObject* prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    ObjectPool* pool = PoolFor(prefab, _mainPool.Get());
    return pool ? pool->Spawn(*prefab, position, rotation, parent) : nullptr;
}
Transform* MPool::Spawn(const Transform* prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    return Spawn(ObjectOf(prefab), position, rotation, parent);
}

Transform* MPool::Spawn(const GameObject* prefab, Transform* parent, Vector3 localPosition,
                        Quaternion localRotation) {
    ObjectPool* pool = PoolFor(prefab, _mainPool.Get());
    if (!pool) return nullptr;
    // Placed at the final pose before activation, so enabled handlers start there; the local pose
    // is then set exactly (no round trip through world space).
    Vector3 position = parent ? parent->TransformPoint(localPosition) : localPosition;
    // Parent rotation goes on the left because the local rotation is applied within the parent's
    // frame. Without a parent, local and world pose are the same.
    Quaternion rotation = parent ? parent->GetRotation() * localRotation : localRotation;
    Transform* t = pool->Spawn(*prefab, position, rotation, parent);
    // The local pose only holds relative to the requested parent, so it is left alone if the
    // instance ended up under a different one.
    if (t && t->GetParent() == parent) {
        t->SetLocalPosition(localPosition);
        t->SetLocalRotation(localRotation);
    }
    return t;
}
Transform* MPool::Spawn(const Transform* prefab, Transform* parent, Vector3 localPosition,
                        Quaternion localRotation) {
    return Spawn(ObjectOf(prefab), parent, localPosition, localRotation);
}

// Works without a main pool. Return the instance through the Despawn overload that takes the same
// pool, since the one-argument form uses the main pool.
Transform* MPool::Spawn(const Transform* prefab, ObjectPool& pool) {
    ObjectPool* from = PoolFor(ObjectOf(prefab), &pool);
    return from ? from->Spawn(*prefab) : nullptr;
}

void MPool::Despawn(Engine::Component* instance) {
    Despawn(instance ? &instance->GetGameObject() : nullptr);
}

void MPool::Despawn(GameObject* instance) {
    ObjectPool* pool = _mainPool.Get();
    if (!pool) {
        LogError("Despawn failed: no pool (SpawnPool not stated)");
        return;
    }
    DespawnInto(instance, *pool);
}

void MPool::Despawn(Engine::Component* instance, ObjectPool& pool) {
    DespawnInto(instance ? &instance->GetGameObject() : nullptr, pool);
}

// A null instance skips the reparenting and is still passed to the pool.
void MPool::DespawnInto(GameObject* instance, ObjectPool& pool) {
    // Only the pool's own instances move under it; anything else is the pool's error to report.
    if (instance && pool.Contains(*instance)) instance->GetTransform().SetParent(&pool.GetTransform(), false);
    pool.Despawn(instance);
}

}  // namespace Tarnwick::AppManagers
