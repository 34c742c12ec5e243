#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/reactive/Disposable.h"
#include "framework/ecs/BaseSystem.h"
#include "framework/ecs/ComponentTypeSet.h"
#include "framework/ecs/EcsReadOnlyList.h"

namespace Ambrel::Core::ECS {

class EntitiesArchetype;
class Entity;

// A system over the entities of one filter: required classes from OnEntitiesWithComponents
// declarations and AdditionalRequiredComponents(), excluded ones from OnEntitiesWithoutComponents
// and AdditionalExcludedComponents(), all read once when the system is created. The system has an
// archetype of its own (its two set objects are the key), the same one every time it is enabled.
//
// Entity hooks:
// - OnEntityRegistered: in the registration step at the end of the frame in which the entity came
//   to match; for the entities that match when the system is enabled, in the registration step
//   after OnSystemEnable completed. Later arrivals of one pass are registered first.
// - OnEntityUnregistered: in the registration step of the frame in which the entity stopped
//   matching because of a component; at once, inside the disabling call, when the entity itself
//   was disabled or destroyed. It can come for an entity never registered (buffered, then gone).
// Re-enabling the system registers every member again without unregistering it first. Buffers
// outlive a disable and are delivered at the first registration step after the system is active
// again; destroyed entities are dropped from them. An exception from a hook is logged and the
// step goes on.
//
// AffectedEntities is the archetype's live member list (empty before the first initialization).
class OnEntitySystem : public BaseSystem {
    ENGINE_OBJECT(OnEntitySystem, BaseSystem)
public:
    const EcsReadOnlyList<Entity*>& AffectedEntities() const;
    EntitiesArchetype* Archetype() const { return _archetype; }
    const ComponentTypeSet& RequiredComponents() const { return _requiredComponents; }
    const ComponentTypeSet& ExcludedComponents() const { return _excludedComponents; }

    // Ties `disposable` to (this system, entity): disposed when the entity leaves the archetype or
    // the system is disabled, whichever comes first. For an entity that is not a member it lives
    // until the system is disabled. Nothing stays behind once it is disposed.
    void AddToEntityDisposable(Entity& entity, Engine::Disposable disposable);

protected:
    OnEntitySystem();
    ~OnEntitySystem() override;

    virtual void OnEntityRegistered(Entity& entity) { (void)entity; }
    virtual void OnEntityUnregistered(Entity& entity) { (void)entity; }
    virtual std::vector<const Engine::TypeInfo*> AdditionalRequiredComponents() { return {}; }
    virtual std::vector<const Engine::TypeInfo*> AdditionalExcludedComponents() { return {}; }

    Engine::Task<> Initialization() override;
    void OnSystemUpdateEntitiesRegistration() override;
    // Framework only (OnComponentSystem extends it): clears the members' disposable groups.
    void FrameworkDisabled() override;

private:
    void FrameworkCreated() override;
    void FrameworkDestroyed() override;
    void OnForcedRemoval(Entity& entity);
    void GuardedHook(bool registered, Entity& entity);

    // Arrivals in order, with each entity's first live entry at hand, so taking an entity out
    // costs no search of the buffer. Taken-out entries are left empty: the order stays.
    struct ArrivalBuffer {
        std::vector<Engine::Ref<Entity>> items;
        // By EcsIndex: 1 + position of the entity's first live entry (stale values are
        // recognised because the entry does not hold that entity).
        std::vector<int> firstAt;
        bool repeats = false;  // some entity may have more than one live entry

        void Add(Entity& entity);
        // Empties the entity's first live entry if it lies below `end`; false when there is none.
        bool RemoveFirst(const Entity& entity, size_t end);
        void Clear();
        bool Empty() const { return items.empty(); }
    };

    ComponentTypeSet _requiredComponents;
    ComponentTypeSet _excludedComponents;
    ArrivalBuffer _newlyAddedEntitiesBuffer;
    std::vector<Engine::Ref<Entity>> _newlyRemovedEntitiesBuffer;
    // The buffers being delivered by a running registration step (swapped in, kept allocated).
    ArrivalBuffer _deliveringAdded;
    std::vector<Engine::Ref<Entity>> _deliveringRemoved;
    int _deliveringAddedEnd = 0;  // entries below it are still to be registered
    EntitiesArchetype* _archetype = nullptr;
};

}  // namespace Ambrel::Core::ECS
