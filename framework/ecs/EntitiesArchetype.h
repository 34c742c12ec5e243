#pragma once

#include <vector>

#include "engine/reactive/Subject.h"
#include "framework/ecs/BitSet.h"
#include "framework/ecs/DisposablesPool.h"
#include "framework/ecs/EcsReadOnlyList.h"

namespace Engine {
class TypeInfo;
}

namespace Ambrel::Core::ECS {

class Entity;
class EntityComponentBase;

// One required class's components of an archetype's members, in member order: entry i belongs to
// SuitableEntities()[i]. A view over the live column: it sees later changes, as the member list does.
template <class T>
class ComponentColumn {
public:
    explicit ComponentColumn(const EcsReadOnlyList<EntityComponentBase*>& items) : _items(&items) {}
    int Count() const { return _items->Count(); }
    T* operator[](int index) const { return static_cast<T*>((*_items)[index]); }

private:
    const EcsReadOnlyList<EntityComponentBase*>* _items;
};

// The live set of registered entities whose bit sets hold every required and no excluded
// component (as of the last re-evaluation: end of frame, or at once when an entity is disabled).
// Each member has a disposable group from the archetype's pool, cleared when it leaves.
//
// Events: OnEntityAdded / OnEntityRemoved from the world's end-of-frame pass, OnEntityRemovedForced
// inside the call that disabled or destroyed the entity. SuitableEntities is the live member list:
// a forced removal during a walk moves the last member into the gap.
//
// Columns: for every required class the archetype keeps its members' components of that class
// beside the member list (Column<T>()), so a system reaches every component it requires without
// searching the entity. An entry is none only when its component was destroyed at once during
// the frame; the end-of-frame pass then takes the entity out, or fills the entry again when a new
// component of the class took its place.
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
    // The members' components of class T, which the filter must require (else invalid_argument).
    template <class T>
    ComponentColumn<T> Column() const {
        return ComponentColumn<T>(ColumnOf(T::ID(), T::StaticType()));
    }
    Engine::Observable<Entity*> OnEntityAdded() const { return _onEntityAdded.AsObservable(); }
    Engine::Observable<Entity*> OnEntityRemoved() const { return _onEntityRemoved.AsObservable(); }
    Engine::Observable<Entity*> OnEntityRemovedForced() const {
        return _onEntityRemovedForced.AsObservable();
    }

    // Not suitable when the excluded mask meets the bit set, else when the required mask is in it.
    bool CheckIfSuitable(const Utilities::BitSet& checkBitSet) const {
        return !_excludedComponentsMask.IsIntersectWith(checkBitSet) &&
               _requiredComponentsMask.IsSubsetOf(checkBitSet);
    }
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
    // `component` left its entity (destroyed): its column entries become none.
    void ForgetComponent(const Entity& entity, const EntityComponentBase& component);

private:
    struct Member {
        Engine::CompositeDisposable* group = nullptr;
        int index = -1;  // position in _suitableEntities
    };
    Member* Find(const Entity& entity);
    const Member* Find(const Entity& entity) const;
    void Detach(Member& member);
    // AddEntity and RemoveEntity once membership is known (a numbered non-member; a member).
    void AddMember(Entity& entity);
    void RemoveMember(Entity& entity, Member& member, bool forced);
    const EcsReadOnlyList<EntityComponentBase*>& ColumnOf(int componentId,
                                                          const Engine::TypeInfo& type) const;
    void FillColumns(const Entity& entity, int index);

    Engine::Subject<Entity*> _onEntityAdded;
    Engine::Subject<Entity*> _onEntityRemoved;
    Engine::Subject<Entity*> _onEntityRemovedForced;
    Utilities::BitSet _requiredComponentsMask;
    Utilities::BitSet _excludedComponentsMask;
    EcsReadOnlyList<Entity*> _suitableEntities;
    // Beside it: each member's EcsIndex, so moving a member into a gap does not touch the entity.
    EcsReadOnlyList<int> _memberIndices;
    // The entity-to-group map, indexed by EcsIndex.
    std::vector<Member> _entitiesDisposablesDict;
    Utilities::DisposablesPool _disposablesPool;
    // Required component IDs, ascending, and one column per ID.
    std::vector<int> _columnIds;
    std::vector<EcsReadOnlyList<EntityComponentBase*>> _columns;
    int _currentCapacity;
};

}  // namespace Ambrel::Core::ECS
