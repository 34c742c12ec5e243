/*
 * Recycles instances of templates instead of creating and destroying them. Each instance has an
 * owning record in _instances; _byObject finds that record by address and _free lists the idle
 * instances by template. Spawn takes a listed instance or makes one, places it, then activates and
 * notifies it; Despawn goes the other way and lists it again. User handlers run inside both and
 * may despawn or destroy the instance, so state is set before they run and checked again
 * afterwards. Awake enters the pool in a registry that the static lookups search.
 */
#include "engine/pool/ObjectPool.h"

#include <algorithm>

#include "engine/async/Delays.h"
#include "engine/core/ApplicationLocal.h"
#include "engine/core/Log.h"
#include "engine/pool/IPoolable.h"
#include "engine/reflect/FieldTraits.h"

namespace Engine {

// Reads and writes a pre-warm entry as an object with "template" and "count". A member missing
// from the input leaves its field as it was.
template <>
struct FieldTraits<PoolPrewarm> {
    static bool Read(PoolPrewarm& v, JsonView j, LoadContext& c) {
        if (!j.IsObject()) return Detail::FailKind(c, "an object", j);
        bool ok = true;
        std::string outer = c.Field();
        j.ForEachMember([&](const std::string& key, JsonView m) {
            // After the first failure the remaining members are skipped, so a later success can't
            // overwrite `ok`.
            if (!ok) return;
            // Extends the field path while a member is read, so an error names the exact member;
            // the outer path is put back afterwards.
            c.SetField(outer + "." + key);
            if (key == "template")
                ok = FieldTraits<Ref<GameObject>>::Read(v.prefab, m, c);
            else if (key == "count")
                ok = FieldTraits<int>::Read(v.count, m, c);
            else
                ok = c.Fail("unknown field");
        });
        c.SetField(outer);
        return ok;
    }
    static void Write(const PoolPrewarm& v, JsonWriter out) {
        FieldTraits<Ref<GameObject>>::Write(v.prefab, out.Member("template"));
        out.Member("count").SetInt(v.count);
    }
    // Only the template is an object reference; the count needs no remapping.
    static void Remap(PoolPrewarm& v, const ObjectRemap& r) {
        FieldTraits<Ref<GameObject>>::Remap(v.prefab, r);
    }
};

ENGINE_REGISTER(ObjectPool, t) {
    t.Field("poolName", &ObjectPool::_poolName);
    t.Field("prewarm", &ObjectPool::_prewarm);
}

namespace {
struct PoolRegistry {
    std::vector<Ref<ObjectPool>> pools;
};

ApplicationLocal<PoolRegistry>& Registry() {
    static ApplicationLocal<PoolRegistry> local;
    return local;
}

// Calls the pool handlers in the instance's tree. They are held as Refs because a handler may
// destroy other components, and each one's state is tested just before its call, so a component
// disabled by an earlier handler is skipped.
void Notify(GameObject& instance, bool spawned) {
    std::vector<Component*> components;
    instance.GetComponentsInChildren(components, true);
    std::vector<Ref<Component>> refs(components.begin(), components.end());
    for (auto& ref : refs) {
        Component* c = ref.Get();
        auto* poolable = dynamic_cast<IPoolable*>(c);
        if (!poolable || !c->IsActiveAndEnabled()) continue;
        if (spawned)
            poolable->OnSpawned();
        else
            poolable->OnDespawned();
    }
}
}  // namespace

// With duplicate names the pool registered first wins. Entries of destroyed pools read as null and
// are skipped.
ObjectPool* ObjectPool::Find(std::string_view name) {
    PoolRegistry* r = Registry().Find();
    if (!r) return nullptr;
    for (auto& p : r->pools)
        if (ObjectPool* pool = p.Get(); pool && pool->PoolName() == name) return pool;
    return nullptr;
}

ObjectPool* ObjectPool::OwnerOf(const GameObject& instance) {
    PoolRegistry* r = Registry().Find();
    if (!r) return nullptr;
    for (auto& p : r->pools)
        if (ObjectPool* pool = p.Get(); pool && pool->Contains(instance)) return pool;
    return nullptr;
}

void ObjectPool::Awake() {
    // Registered before pre-warming, so the pool can already be found while its instances are
    // made.
    Registry().Get().pools.emplace_back(this);
    for (auto& p : _prewarm) {
        if (GameObject* prefab = p.prefab.Get())
            Prewarm(*prefab, p.count);
        else
            Log::Error("ObjectPool '" + PoolName() + "': a pre-warm entry has no template", this);
    }
}

void ObjectPool::OnDestroy() {
    for (auto& i : _instances)
        CancelTimer(*i);
    if (PoolRegistry* r = Registry().Find())
        for (auto& p : r->pools)
            if (p.Get() == this) p.Reset();
}

GameObject& ObjectPool::Holder() {
    // Made on first need, and again if the earlier one has been destroyed.
    if (GameObject* h = _holder.Get()) return *h;
    // Instances are made under this inactive object so that none of their handlers runs before
    // they are placed.
    GameObject* h = GameObject::Create("(pool nursery)", &GetTransform());
    h->SetActive(false);
    _holder = h;
    return *h;
}

// Drops what belongs to destroyed instances from the three containers. They are mutable so that
// the const counts can call this.
void ObjectPool::Prune() const {
    auto dead = [](const std::unique_ptr<Instance>& i) {
        return !i->object || i->object->IsDestroyRequested();
    };
    std::erase_if(_instances, dead);
    // The index holds raw pointers into the records, so it is rebuilt once the dead records are
    // gone.
    _byObject.clear();
    for (auto& i : _instances)
        _byObject[i->object.Get()] = i.get();
    for (auto& [prefab, list] : _free)
        std::erase_if(list, [](const Ref<GameObject>& r) { return !r || r->IsDestroyRequested(); });
    std::erase_if(_free, [](const auto& entry) { return entry.second.empty(); });
    // Sets the record count at which MakeInstance prunes next: 10 records left give 64, 100 give
    // 200. Pruning thus stays rare as the pool grows.
    _pruneAt = std::max<size_t>(64, 2 * _instances.size());
}

ObjectPool::Instance* ObjectPool::FindRecord(const GameObject& instance) {
    auto it = _byObject.find(&instance);
    // An entry may be left by a destroyed instance whose address was reused.
    if (it == _byObject.end() || it->second->object.Get() != &instance) return nullptr;
    return it->second;
}

const ObjectPool::Instance* ObjectPool::FindRecord(const GameObject& instance) const {
    return const_cast<ObjectPool*>(this)->FindRecord(instance);
}

// Makes an inactive instance with its record but doesn't put it in _free: SpawnImpl marks it
// spawned, while Prewarm lists it as idle.
GameObject* ObjectPool::MakeInstance(const GameObject& prefab) {
    if (_instances.size() >= _pruneAt) Prune();
    GameObject* made = Object::Instantiate(prefab, &Holder().GetTransform());
    if (!made) return nullptr;
    // Switched off before it leaves the inactive holder; otherwise moving it under an active pool
    // would activate it and run its handlers.
    made->SetActive(false);
    made->GetTransform().SetParent(&GetTransform(), false);
    auto record = std::make_unique<Instance>();
    record->object = made;
    record->prefab = const_cast<GameObject*>(&prefab);
    // The record is allocated separately, so this pointer stays valid when _instances grows or the
    // unique_ptr is moved.
    _byObject[made] = record.get();
    _instances.push_back(std::move(record));
    return made;
}

// Takes from the back of the list, where the last despawned instance is. Entries are popped
// whether usable or not, so stale ones vanish as they are met.
GameObject* ObjectPool::TakeFree(const GameObject& prefab) {
    auto it = _free.find(&prefab);
    if (it == _free.end()) return nullptr;
    auto& list = it->second;
    while (!list.empty()) {
        GameObject* go = list.back().Get();
        list.pop_back();
        if (!go || go->IsDestroyRequested()) continue;
        const Instance* record = FindRecord(*go);
        // Lists are keyed by template address, which a new object may reuse, so the record's own
        // template reference has to agree.
        if (record && !record->spawned && record->prefab.Get() == &prefab) return go;
    }
    return nullptr;
}

void ObjectPool::Prewarm(const GameObject& prefab, int count) {
    Prune();
    int have = SpawnedCount(prefab) + DespawnedCount(prefab);
    // `count` is a total, not an addition: with 3 held, a count of 5 makes 2 more and a count of 2
    // makes none.
    for (int i = have; i < count; ++i) {
        GameObject* made = MakeInstance(prefab);
        if (!made) break;
        // Looked up anew on each round, because MakeInstance may prune and erase an empty list.
        _free[&prefab].emplace_back(made);
    }
}

Transform* ObjectPool::Spawn(const GameObject& prefab) {
    return SpawnImpl(prefab, Place::Template, {}, {}, nullptr);
}
Transform* ObjectPool::Spawn(const GameObject& prefab, Transform* parent) {
    return SpawnImpl(prefab, Place::Parent, {}, {}, parent);
}
Transform* ObjectPool::Spawn(const GameObject& prefab, Vector3 position, Quaternion rotation) {
    return SpawnImpl(prefab, Place::World, position, rotation, nullptr);
}
Transform* ObjectPool::Spawn(const GameObject& prefab, Vector3 position, Quaternion rotation,
                             Transform* parent) {
    return SpawnImpl(prefab, Place::World, position, rotation, parent);
}

// The common path of the Spawn overloads. `position` and `rotation` matter only for Place::World;
// the other places use the template's local pose.
Transform* ObjectPool::SpawnImpl(const GameObject& prefab, Place place, Vector3 position, Quaternion rotation,
                                 Transform* parent) {
    GameObject* instance = TakeFree(prefab);
    if (!instance) instance = MakeInstance(prefab);
    if (!instance) {
        Log::Error("ObjectPool '" + PoolName() + "': can't make an instance of '" + prefab.GetName() + "'",
                   this);
        return nullptr;
    }
    Instance* record = FindRecord(*instance);
    // Set before activation, so a handler that despawns the instance during its own spawn is
    // accepted.
    record->spawned = true;
    CancelTimer(*record);

    Transform& t = instance->GetTransform();
    const Transform& from = prefab.GetTransform();
    t.SetParent(parent, false);
    // Scale and pose are set afresh because the last use may have changed them. This covers the
    // root only; child transforms keep what that use left.
    t.SetLocalScale(from.GetLocalScale());
    if (place == Place::World) {
        t.SetPositionAndRotation(position, rotation);
    } else {
        t.SetLocalPosition(from.GetLocalPosition());
        t.SetLocalRotation(from.GetLocalRotation());
    }
    // Activation and OnSpawned may destroy the instance. The Ref shows that, and the caller then
    // gets null.
    Ref<GameObject> alive(instance);
    instance->SetActive(true);
    // Skipped when the parent is inactive or a handler has already switched the instance off.
    if (alive && instance->IsActiveInHierarchy()) Notify(*instance, true);
    return alive ? &instance->GetTransform() : nullptr;
}

void ObjectPool::Despawn(GameObject* instance) {
    if (!instance) {
        Log::Error("ObjectPool '" + PoolName() + "': despawn of none", this);
        return;
    }
    Instance* record = FindRecord(*instance);
    if (!record) {
        Log::Error(
            "ObjectPool '" + PoolName() + "': '" + instance->GetName() + "' was not spawned by this pool",
            this);
        return;
    }
    if (!record->spawned) {
        Log::Warning("ObjectPool '" + PoolName() + "': '" + instance->GetName() + "' is already despawned",
                     this);
        return;
    }
    // Cleared before OnDespawned runs, so a nested Despawn of the same instance ends in the
    // warning above instead of recursing.
    record->spawned = false;
    CancelTimer(*record);
    Ref<GameObject> alive(instance);
    // An instance already inactive in the hierarchy gets no OnDespawned but still returns to the
    // pool.
    if (instance->IsActiveInHierarchy()) Notify(*instance, false);
    if (!alive || instance->IsDestroyRequested()) return;
    // The despawned handler may have spawned it again.
    Instance* again = FindRecord(*instance);
    if (!again || again->spawned) return;
    instance->GetTransform().SetParent(&GetTransform(), false);
    instance->SetActive(false);
    // Listed only after deactivation, so a Spawn from OnDisable can't pick an instance that is
    // still being switched off. If the template is gone, the instance isn't listed.
    if (GameObject* prefab = again->prefab.Get()) _free[prefab].emplace_back(instance);
}

void ObjectPool::Despawn(GameObject* instance, float delaySeconds) {
    // Zero and negative delays despawn at once.
    if (!(delaySeconds > 0.0f) || !instance) return Despawn(instance);  // NaN too
    Instance* record = FindRecord(*instance);
    if (!record || !record->spawned) return Despawn(instance);  // logs why
    // The newest delay replaces a pending one, even if it ends later.
    CancelTimer(*record);
    record->despawnTimer = std::make_unique<CancellationTokenSource>();
    // The task holds Refs, as the pool or the instance may be destroyed during the wait.
    DespawnLater(Ref<ObjectPool>(this), Ref<GameObject>(instance), double(delaySeconds),
                 record->despawnTimer->Token())
        .Forget();
}

void ObjectPool::CancelTimer(Instance& record) {
    if (!record.despawnTimer) return;
    // Moved out first: cancelling resumes the waiting task inside this call.
    auto timer = std::move(record.despawnTimer);
    timer->Cancel();
}

Task<> ObjectPool::DespawnLater(Ref<ObjectPool> pool, Ref<GameObject> instance, double seconds,
                                CancellationToken token) {
    co_await Delay(seconds, TimeBase::Scaled, token);
    ObjectPool* p = pool.Get();
    GameObject* go = instance.Get();
    // A cancelled wait must not despawn: the instance may by now be in a new life.
    if (!p || !go || token.IsCancellationRequested()) co_return;
    if (Instance* record = p->FindRecord(*go); record && record->spawned) {
        // Dropped first, so that CancelTimer inside Despawn finds no timer and doesn't cancel the
        // token of this running task.
        record->despawnTimer.reset();
        p->Despawn(go);
    }
}

void ObjectPool::DespawnAll() {
    // Collected up front because Despawn runs handlers that may spawn or prune and so change
    // _instances. Instances spawned by those handlers are not included.
    std::vector<Ref<GameObject>> spawned;
    for (auto& i : _instances)
        if (i->spawned) spawned.push_back(i->object);
    for (auto& ref : spawned)
        if (GameObject* go = ref.Get()) Despawn(go);
}

bool ObjectPool::IsSpawned(const GameObject& instance) const {
    const Instance* r = FindRecord(instance);
    return r && r->spawned;
}

// True for idle instances as well as spawned ones, so OwnerOf finds the pool in either state.
bool ObjectPool::Contains(const GameObject& instance) const {
    return FindRecord(instance) != nullptr;
}

// Prunes first so that destroyed instances don't count, then walks the records, so the cost grows
// with the pool's size.
int ObjectPool::SpawnedCount(const GameObject& prefab) const {
    Prune();
    return int(std::count_if(_instances.begin(), _instances.end(),
                             [&](const auto& i) { return i->spawned && i->prefab.Get() == &prefab; }));
}

int ObjectPool::DespawnedCount(const GameObject& prefab) const {
    Prune();
    return int(std::count_if(_instances.begin(), _instances.end(),
                             [&](const auto& i) { return !i->spawned && i->prefab.Get() == &prefab; }));
}

}  // namespace Engine
