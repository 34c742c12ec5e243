#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"
#include "framework/ecs/EcsReadOnlyList.h"

namespace Ambrel::Core::ECS {

class BaseSystem;
class ComponentTypeSet;
class EntitiesArchetype;
class Entity;
class EntityComponentBase;

// The ECS world: a scene singleton that numbers component classes, keeps the registered entities
// and their archetypes, catalogs the systems and drives the active ones.
//
// Frame phases (engine hooks, no allocation per call): per frame (after the behaviours' Update)
// every active system's OnSystemPreUpdate, then OnSystemUpdate, then OnSystemPostUpdate; per physics
// step the three fixed hooks; in the late phase the three late hooks. At the end of the frame
// (after the frame's destroys) the world re-evaluates the entities whose bit sets changed, firing
// OnEntityAdded/OnEntityRemoved, and then runs every active system's registration step. Each walk
// re-reads the active list, so a system enabled or disabled by a hook changes what the rest of
// that walk visits. An exception thrown by a hook is logged as an unhandled error and the walk goes on.
//
// Component classes are identified by their TypeInfo (the exact run-time class); IDs are numbered
// in order of first use and kept for the whole process. A filter without required classes matches
// every registered entity its exclusions allow; an archetype never holds an unregistered entity.
// A system's archetype is released when the system is destroyed (its key sets go with it).
class EcsWorld final : public Utilities::Singleton<EcsWorld> {
    ENGINE_OBJECT(EcsWorld, Utilities::Singleton<EcsWorld>)
public:
    EcsWorld();
    ~EcsWorld() override;

    // --- entities and components ---
    static int GetEntityComponentID(const Engine::TypeInfo& componentType);
    template <class T>
    static int GetEntityComponentID() {
        return GetEntityComponentID(T::StaticType());
    }
    // Classes numbered so far.
    static int ComponentClassCount();

    void RegisterEntity(Entity& entity);
    void UnregisterEntity(Entity& entity);
    void UpdateEntityRegistration(Entity& entity, bool forced);
    void CheckEntitiesRegistrationUpdates();
    // The archetype keyed by the identities of the two set objects, made and filled from the
    // registered entities on the first request. It lives until ReleaseArchetype or the quit.
    EntitiesArchetype& GetArchetype(const ComponentTypeSet& requiredComponentsTypes,
                                    const ComponentTypeSet& excludedComponentsTypes);
    // The owner of the two sets is going away; nobody can ask for that archetype again.
    void ReleaseArchetype(const ComponentTypeSet& requiredComponentsTypes,
                          const ComponentTypeSet& excludedComponentsTypes);
    const EcsReadOnlyList<Entity*>& RegisteredEntities() const { return _registeredEntities; }
    int ArchetypeCount() const;
    void ReleaseEcsIndex(Entity& entity);
    // A component left its entity: archetype columns drop it.
    void ForgetComponent(const Entity& entity, const EntityComponentBase& component);

    // Some entity's bit set changed since the last re-evaluation.
    bool NeedToUpdateEntitiesRegistration = false;
    // Marks the entity's bit set as changed (its NeedToUpdateRegistration and the world's flag).
    void MarkEntityChanged(Entity& entity);
    // The part of MarkEntityChanged on the world's side, for the entity itself (which sets its own
    // flag): `registeredIndex` is its place in the registered list, or -1.
    void NoteEntityChanged(int registeredIndex) {
        NeedToUpdateEntitiesRegistration = true;
        if (registeredIndex >= 0) SetChanged(registeredIndex, true);
    }

    // --- systems ---
    // `system` none throws std::invalid_argument("system"). A class already cataloged is logged
    // and the catalog is left unchanged.
    void AddSystemToCatalog(BaseSystem* system, const Engine::TypeInfo& systemType);
    // Removes the entry only when it holds `system` (a refused duplicate leaves the original).
    void RemoveSystemFromCatalog(const Engine::TypeInfo& systemType, const BaseSystem* system = nullptr);
    bool CheckIfSystemCataloged(const Engine::TypeInfo& systemType) const;
    bool CheckIfSystemEnabled(const Engine::TypeInfo& systemType) const;
    BaseSystem* GetCatalogedSystem(const Engine::TypeInfo& systemType) const;
    // Live cataloged systems in the order they were cataloged.
    std::vector<BaseSystem*> CatalogSnapshot() const;
    // Sorted by ExecutionOrder, ascending; the order among equal ones is not defined.
    const std::vector<BaseSystem*>& ActiveSystems() const { return _activeSystems; }
    void AddSystemToActive(BaseSystem& system);
    void RemoveSystemFromActive(BaseSystem& system);
    void DisableSystemsWithTag(const std::string& tag);
    void EnableSystemsWithTag(const std::string& tag);
    void DisableAllRegisteredSystems();
    void EnableAllRegisteredSystems();

    // Waits (no time limit). A class not cataloged waits one frame first; still not cataloged it
    // logs "System {0} is not cataloged." and completes.
    template <class T>
    Engine::Task<> SystemInitializationAwaiter() {
        return SystemInitializationAwaiter(T::StaticType());
    }
    Engine::Task<> SystemInitializationAwaiter(const Engine::TypeInfo& systemType);
    // Without a system carrying the tag it waits one frame first; then one system after another.
    Engine::Task<> SystemsWithTagInitializationAwaiter(std::string tag);
    // With an empty catalog it waits one frame first; then every cataloged system in turn.
    Engine::Task<> AllSystemsInitializationAwaiter();

protected:
    void Initialization() override;

private:
    struct ArchetypeKey {
        uint64_t required;
        uint64_t excluded;
        bool operator==(const ArchetypeKey&) const = default;
    };
    struct ArchetypeKeyHash {
        size_t operator()(const ArchetypeKey& k) const noexcept {
            return size_t(k.required * 31 + k.excluded);
        }
    };
    struct CatalogEntry {
        const Engine::TypeInfo* type;
        Engine::Ref<BaseSystem> system;
    };
    using Hook = void (BaseSystem::*)();

    EntitiesArchetype& CreateArchetype(const ComponentTypeSet& required, const ComponentTypeSet& excluded);
    void FillArchetype(EntitiesArchetype& archetype);
    void CompactArchetypes();
    void RunHook(Hook hook, const char* name);
    void RunUpdatePhase();
    void RunFixedPhase();
    void RunLatePhase();
    void RunEndOfFrame();
    void RunRegistrationStep();
    void OnQuit();
    void SetEnabledWhere(bool enabled, const std::string* tag);
    std::vector<Engine::Ref<BaseSystem>> SnapshotWithTag(const std::string* tag) const;

    // Scene settings.
    int _registeredEntitiesCacheSize = 512;
    int _entitiesArchetypesDefaultCacheSize = 256;

    EcsReadOnlyList<Entity*> _registeredEntities;
    std::unordered_map<ArchetypeKey, EntitiesArchetype*, ArchetypeKeyHash> _existingArchetypes;
    // Owned archetypes in creation order; released ones are left null until no walk is running.
    std::vector<std::unique_ptr<EntitiesArchetype>> _archetypes;
    std::vector<std::unique_ptr<EntitiesArchetype>> _releasedArchetypes;
    // By component ID: the archetypes whose filter requires or excludes that class.
    std::vector<std::vector<EntitiesArchetype*>> _archetypesByClass;
    int _archetypeWalks = 0;
    bool _archetypesReleased = false;
    // Bit i: _registeredEntities[i] waits for re-evaluation. The end-of-frame pass visits only
    // these, in list order, instead of every registered entity.
    std::vector<uint64_t> _changed;
    void SetChanged(int index, bool changed) {
        size_t word = size_t(index) >> 6;
        if (word >= _changed.size()) return GrowChanged(index, changed);
        uint64_t bit = uint64_t(1) << (unsigned(index) & 63u);
        _changed[word] = changed ? _changed[word] | bit : _changed[word] & ~bit;
    }
    void GrowChanged(int index, bool changed);
    // Bit i: some archetype's filter names class ID i. A change of other classes (below 64)
    // cannot change any membership, so the end-of-frame pass only clears its marks.
    uint64_t _classesInFilters = 0;
    void UpdateClassesInFilters();
    std::vector<int> _freeEcsIndices;
    int _nextEcsIndex = 0;

    std::vector<CatalogEntry> _systemsCatalog;
    std::vector<BaseSystem*> _activeSystems;
    std::vector<int> _hooks;
};

}  // namespace Ambrel::Core::ECS
