#pragma once

#include <vector>

#include "engine/reactive/Subject.h"
#include "framework/ecs/BitSet.h"
#include "framework/ecs/DisposablesPool.h"
#include "framework/ecs/EcsReadOnlyList.h"

namespace Ambrel::Core::ECS {

class Entity;

// The live set of registered entities whose bit sets hold every required and no excluded
// component (as of the last re-evaluation: end of frame, or at once when an entity is disabled).
// Each member has a disposable group from the archetype's pool, cleared when it leaves.
//
// Events: OnEntityAdded / OnEntityRemoved from the world's end-of-frame pass, OnEntityRemovedForced
// inside the call that disabled or destroyed the entity. SuitableEntities is the live member list:
// a forced removal during a walk moves the last member into the gap.
//
// Containers are sized for `cacheSize` members and double when full; membership is looked up by
// the entity's EcsIndex, so adding and removing allocate nothing in steady play.
class EntitiesArchetype {
public:
    EntitiesArchetype(Utilities::BitSet requiredComponentsMask, Utilities::BitSet excludedComponentsMask,
                      int cacheSize);
    ~EntitiesArchetype();
    EntitiesArchetype(const EntitiesArchetype&) = delete;
    EntitiesArchetype& operator=(const EntitiesArchetype&) = delete;

    const EcsReadOnlyList<Entity*>& SuitableEntities() const { return _suitableEntities; }
    Engine::Observable<Entity*> OnEntityAdded() const { return _onEntityAdded.AsObservable(); }
    Engine::Observable<Entity*> OnEntityRemoved() const { return _onEntityRemoved.AsObservable(); }
    Engine::Observable<Entity*> OnEntityRemovedForced() const {
        return _onEntityRemovedForced.AsObservable();
    }

    // Not suitable when the excluded mask meets the bit set, else when the required mask is in it.
    bool CheckIfSuitable(const Utilities::BitSet& checkBitSet) const;
    bool IsMember(const Entity& entity) const;
    // Only registered entities can be suitable; an unregistered member is removed.
    void CheckEntityUpdate(Entity& entity, bool forced);
    void AddEntity(Entity& entity);
    void RemoveEntity(Entity& entity, bool forced);
    // The member's group, or none when the entity is not a member.
    Engine::CompositeDisposable* GetEntityDisposable(const Entity& entity) const;
    // Clears every member's group (its owner system was disabled); membership stays.
    void ClearEntityDisposables();
    void ExpandContainers();
    // Returns every member's group to the pool and empties the archetype, without events.
    void Dispose();

    const Utilities::BitSet& RequiredMask() const { return _requiredComponentsMask; }
    const Utilities::BitSet& ExcludedMask() const { return _excludedComponentsMask; }
    int CurrentCapacity() const { return _currentCapacity; }
    const Utilities::DisposablesPool& Pool() const { return _disposablesPool; }

private:
    struct Member {
        Engine::CompositeDisposable* group = nullptr;
        int index = -1;  // position in _suitableEntities
    };
    Member* Find(const Entity& entity);
    const Member* Find(const Entity& entity) const;
    void Detach(Member& member);

    Engine::Subject<Entity*> _onEntityAdded;
    Engine::Subject<Entity*> _onEntityRemoved;
    Engine::Subject<Entity*> _onEntityRemovedForced;
    Utilities::BitSet _requiredComponentsMask;
    Utilities::BitSet _excludedComponentsMask;
    EcsReadOnlyList<Entity*> _suitableEntities;
    // The entity-to-group map, indexed by EcsIndex.
    std::vector<Member> _entitiesDisposablesDict;
    Utilities::DisposablesPool _disposablesPool;
    int _currentCapacity;
};

}  // namespace Ambrel::Core::ECS
