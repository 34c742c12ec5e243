#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace Engine {

// How many instances of a template a pool makes up front.
struct PoolPrewarm {
    Ref<GameObject> prefab;  // authored as "template"
    int count = 0;
};

// A named pool of reusable instances of templates. Its own transform holds the instances that are
// not in use (inactive children).
//
// Spawn takes the inactive instance of the template despawned last (or instantiates one, without
// running any handler yet), places it — under `parent` (none: the scene root), at the given world
// position and rotation, or at the template's own local pose — then activates it, so its
// Awake/OnEnable run inside the call and already see the final place; then OnSpawned of every
// IPoolable of its tree. It returns the instance's transform; an instance keeps its identity
// across reuse.
//
// Despawn runs OnDespawned, moves the instance under the pool and deactivates it (OnDisable
// inside the call). A delayed despawn is a scaled-time Delay, so it is delivered on the main
// thread in the Resume phase of a later frame (never the same frame, frozen at time scale 0);
// despawning earlier, a newer delayed despawn, or spawning it again cancels it. Despawning
// an instance that is already despawned does nothing but log a warning; one the pool did not
// make is left alone with an error. Instances destroyed by anyone else leave the pool.
// A pool's name is its object's name unless "poolName" is set; pools of the running application
// are found by name.
class ObjectPool : public Behaviour {
    ENGINE_OBJECT(ObjectPool, Behaviour)
public:
    ObjectPool() = default;

    const std::string& PoolName() const { return _poolName.empty() ? GetGameObject().GetName() : _poolName; }
    void SetPoolName(std::string name) { _poolName = std::move(name); }
    // A live pool of the running application by name, or nullptr.
    static ObjectPool* Find(std::string_view name);
    // The pool that made a live instance, or nullptr.
    static ObjectPool* OwnerOf(const GameObject& instance);

    Transform* Spawn(const GameObject& prefab);
    Transform* Spawn(const GameObject& prefab, Transform* parent);
    Transform* Spawn(const GameObject& prefab, Vector3 position, Quaternion rotation);
    Transform* Spawn(const GameObject& prefab, Vector3 position, Quaternion rotation, Transform* parent);
    Transform* Spawn(const Transform& prefab) { return Spawn(prefab.GetGameObject()); }
    Transform* Spawn(const Transform& prefab, Transform* parent) {
        return Spawn(prefab.GetGameObject(), parent);
    }
    Transform* Spawn(const Transform& prefab, Vector3 position, Quaternion rotation) {
        return Spawn(prefab.GetGameObject(), position, rotation);
    }
    Transform* Spawn(const Transform& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
        return Spawn(prefab.GetGameObject(), position, rotation, parent);
    }

    // A component or transform stands for its object.
    void Despawn(GameObject* instance);
    void Despawn(Component* instance) { Despawn(instance ? &instance->GetGameObject() : nullptr); }
    void Despawn(GameObject* instance, float delaySeconds);
    void Despawn(Component* instance, float delaySeconds) {
        Despawn(instance ? &instance->GetGameObject() : nullptr, delaySeconds);
    }
    void DespawnAll();

    // Makes inactive instances until the pool holds `count` of the template in all.
    void Prewarm(const GameObject& prefab, int count);
    bool IsSpawned(const GameObject& instance) const;
    bool Contains(const GameObject& instance) const;
    int SpawnedCount(const GameObject& prefab) const;
    int DespawnedCount(const GameObject& prefab) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Instance {
        Ref<GameObject> object;
        Ref<GameObject> prefab;
        bool spawned = false;
        // Cancels the pending delayed despawn of this life of the instance.
        std::unique_ptr<CancellationTokenSource> despawnTimer;
    };
    enum class Place { Template, Parent, World };
    Transform* SpawnImpl(const GameObject& prefab, Place place, Vector3 position, Quaternion rotation,
                         Transform* parent);
    Instance* FindRecord(const GameObject& instance);
    const Instance* FindRecord(const GameObject& instance) const;
    GameObject* MakeInstance(const GameObject& prefab);
    GameObject* TakeFree(const GameObject& prefab);
    void Prune() const;
    void CancelTimer(Instance& record);
    static Task<> DespawnLater(Ref<ObjectPool> pool, Ref<GameObject> instance, double seconds,
                               CancellationToken token);
    GameObject& Holder();

    std::string _poolName;
    std::vector<PoolPrewarm> _prewarm;
    // Records in making order; an index by instance; per template the despawned instances, the
    // last despawned on top. Records of instances destroyed elsewhere go at the next Prune (run
    // by the counts, Prewarm, and whenever the records have doubled since the last one).
    mutable std::vector<std::unique_ptr<Instance>> _instances;
    mutable std::unordered_map<const GameObject*, Instance*> _byObject;
    mutable std::unordered_map<const GameObject*, std::vector<Ref<GameObject>>> _free;
    mutable size_t _pruneAt = 64;
    Ref<GameObject> _holder;
};

}  // namespace Engine
