/*
 * Keeps the entities' archetype memberships current and runs the systems through the frame phases.
 * A component change marks its entity in a bitmap; at the end of the frame the marked entities are
 * tested against the archetypes whose filters name a changed class, and then the systems get their
 * registration step. The entity list, the bitmap and the index stored in each entity must change
 * together, because a removal moves the last entity into the gap. Systems sit in a catalog
 * searched by class and, while active, in a list sorted by execution order. Archetypes released
 * during a walk are freed when the outermost walk ends.
 */
#include "framework/ecs/EcsWorld.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/async/Delays.h"
#include "engine/core/Application.h"
#include "engine/core/FramePhase.h"
#include "engine/core/Log.h"
#include "framework/ecs/BaseSystem.h"
#include "framework/ecs/ComponentTypeSet.h"
#include "framework/ecs/EntitiesArchetype.h"
#include "framework/ecs/Entity.h"

namespace Ambrel::Core::ECS {

ENGINE_REGISTER(EcsWorld, t) {
    t.Field("_registeredEntitiesCacheSize", &EcsWorld::_registeredEntitiesCacheSize);
    t.Field("_entitiesArchetypesDefaultCacheSize", &EcsWorld::_entitiesArchetypesDefaultCacheSize);
}

namespace {
// ENTITY_COMPONENTS_IDS: component class -> ID, for the whole process.
std::unordered_map<const Engine::TypeInfo*, int>& ENTITY_COMPONENTS_IDS() {
    static std::unordered_map<const Engine::TypeInfo*, int> ids;
    return ids;
}
}  // namespace

EcsWorld::EcsWorld() = default;
EcsWorld::~EcsWorld() {
    // With no application left there is nothing to remove the hooks from. The quit listener is not
    // in `_hooks`; its checked handle covers a destroyed world.
    if (Engine::Application* app = Engine::Application::Current())
        for (int id : _hooks)
            app->RemoveHook(id);
}

// --- entities and components ---

int EcsWorld::GetEntityComponentID(const Engine::TypeInfo& componentType) {
    auto& ids = ENTITY_COMPONENTS_IDS();
    auto it = ids.find(&componentType);
    if (it != ids.end()) return it->second;
    // IDs run from 0 without gaps, in order of first request, and are not given back, so they can
    // serve as bit positions. They depend on that order and must not be saved between runs.
    int id = int(ids.size());
    ids.emplace(&componentType, id);
    return id;
}

int EcsWorld::ComponentClassCount() {
    return int(ENTITY_COMPONENTS_IDS().size());
}

void EcsWorld::Initialization() {
    // Replaces the list outright, so entities registered before this call would drop out of it.
    _registeredEntities = EcsReadOnlyList<Entity*>(_registeredEntitiesCacheSize);
    _freeEcsIndices.reserve(size_t(std::max(_registeredEntitiesCacheSize, 1)));
    _existingArchetypes.reserve(64);
    _systemsCatalog.reserve(64);
    _activeSystems.reserve(64);
    Engine::Application* app = Engine::Application::Current();
    // Without an application no hook is added, and the phases run only if something calls them
    // directly.
    if (!app) return;
    // The hooks hold a checked handle: a destroyed world is skipped, never called.
    Engine::Ref<EcsWorld> self(this);
    _hooks.push_back(app->AddHook(Engine::FramePhase::Update, [self] {
        if (EcsWorld* w = self.Get()) w->RunUpdatePhase();
    }));
    _hooks.push_back(app->AddHook(Engine::FramePhase::FixedUpdate, [self] {
        if (EcsWorld* w = self.Get()) w->RunFixedPhase();
    }));
    // After the after-all-updates streams of the late phase.
    _hooks.push_back(app->AddHook(
        Engine::FramePhase::LateUpdate,
        [self] {
            if (EcsWorld* w = self.Get()) w->RunLatePhase();
        },
        100));
    _hooks.push_back(app->AddHook(Engine::FramePhase::EndOfFrame, [self] {
        if (EcsWorld* w = self.Get()) w->RunEndOfFrame();
    }));
    app->AddQuitListener([self] {
        if (EcsWorld* w = self.Get()) w->OnQuit();
    });
}

void EcsWorld::OnQuit() {
    // The world counts as shut down from here: archetypes let their members go without events.
    for (auto& a : _archetypes)
        if (a) a->Dispose();
}

void EcsWorld::RegisterEntity(Entity& entity) {
    if (entity.IsRegistered()) return;
    // An entity keeps its index through unregistering and registering again; only ReleaseEcsIndex
    // gives it up.
    if (entity._ecsIndex < 0) {
        if (!_freeEcsIndices.empty()) {
            entity._ecsIndex = _freeEcsIndices.back();
            _freeEcsIndices.pop_back();
        } else {
            entity._ecsIndex = _nextEcsIndex++;
        }
    }
    // Read before the Add, so it is the slot the entity lands in, and set before
    // MarkEntityChanged, which uses it to find the entity's bit.
    entity._registeredIndex = _registeredEntities.Count();
    _registeredEntities.Add(&entity);
    // Membership follows at the end of the frame, from the bits set by then.
    entity._everyArchetype = true;
    MarkEntityChanged(entity);
}

void EcsWorld::GrowChanged(int index, bool changed) {
    // A bit beyond the last word already counts as clear, so only setting one needs room.
    if (!changed) return;
    // Entity 130 is bit 2 of word 2. With a list capacity of 200, (200 + 63) / 64 gives 4 words,
    // enough until the list itself grows.
    size_t word = size_t(index) >> 6;
    // Sized with the registered list, so this happens only when that list grew.
    _changed.resize(std::max(word + 1, size_t(_registeredEntities.Capacity() + 63) / 64), 0);
    _changed[word] |= uint64_t(1) << (unsigned(index) & 63u);
}

void EcsWorld::MarkEntityChanged(Entity& entity) {
    // The entity's flag says that it needs a check, the world's flag lets the next pass run at
    // all, and the bitmap bit is how that pass finds the entity. A mark that misses one of these
    // would be overlooked.
    entity.NeedToUpdateRegistration = true;
    NeedToUpdateEntitiesRegistration = true;
    if (entity.IsRegistered()) SetChanged(entity._registeredIndex, true);
}

void EcsWorld::UnregisterEntity(Entity& entity) {
    int at = entity._registeredIndex;
    // Confirms that the slot really holds this entity, so a call for one that is not listed leaves
    // the others alone and still makes the forced pass below.
    if (at >= 0 && at < _registeredEntities.Count() && _registeredEntities[at] == &entity) {
        _registeredEntities.RemoveAt(at);
        SetChanged(at, false);
        if (at < _registeredEntities.Count()) {
            Entity* moved = _registeredEntities[at];
            moved->_registeredIndex = at;
            // Count is already one lower here, so it names the slot just vacated. Removing index 2
            // of 5 moves entity 4 to slot 2, clears bit 4 and gives bit 2 the moved entity's own
            // pending state.
            SetChanged(_registeredEntities.Count(), false);
            SetChanged(at, moved->NeedToUpdateRegistration);
            // Moved behind a running re-evaluation walk: keep its pending change for the next one.
            if (moved->NeedToUpdateRegistration) NeedToUpdateEntitiesRegistration = true;
        }
    }
    // Cleared before the forced pass, so that UpdateEntityRegistration treats the entity as
    // unregistered and leaves no pending mark on it.
    entity._registeredIndex = -1;
    UpdateEntityRegistration(entity, true);
}

void EcsWorld::ReleaseEcsIndex(Entity& entity) {
    if (entity._ecsIndex < 0 || entity.IsRegistered()) return;
    // Not a member anywhere by now (its disable left every archetype).
    for (auto& a : _archetypes)
        if (a && a->IsMember(entity)) a->RemoveEntity(entity, true);
    // The number goes to a later entity, so this one has to be out of the archetypes before it is
    // pushed.
    _freeEcsIndices.push_back(entity._ecsIndex);
    entity._ecsIndex = -1;
}

void EcsWorld::ForgetComponent(const Entity& entity, const EntityComponentBase& component) {
    for (auto& a : _archetypes)
        if (a) a->ForgetComponent(entity, component);
}

void EcsWorld::UpdateEntityRegistration(Entity& entity, bool forced) {
    // Taken before the walk: changes made by the handlers stay noted for the next re-evaluation.
    const bool every = forced || entity._everyArchetype;
    uint64_t changed = entity._changedClasses;
    entity._everyArchetype = false;
    entity._changedClasses = 0;
    // Counts nested walks, since a handler may cause another update from inside this one.
    // Archetypes are freed only when it is back at 0.
    ++_archetypeWalks;
    // By index: handlers may create or release archetypes (released ones are left null).
    if (every) {
        for (size_t i = 0; i < _archetypes.size(); ++i)
            if (EntitiesArchetype* a = _archetypes[i].get()) a->CheckEntityUpdate(entity, forced);
    } else {
        // Only a filter naming a changed class can change its verdict.
        while (changed) {
            // Takes the lowest changed class and the next line drops its bit: 0b1010 gives ID 1,
            // leaves 0b1000, then gives ID 3. An archetype naming both classes is checked twice,
            // so CheckEntityUpdate must tolerate repeats.
            size_t id = size_t(__builtin_ctzll(changed));
            changed &= changed - 1;
            if (id >= _archetypesByClass.size()) continue;
            for (size_t i = 0; i < _archetypesByClass[id].size(); ++i)
                if (EntitiesArchetype* a = _archetypesByClass[id][i]) a->CheckEntityUpdate(entity, false);
        }
    }
    --_archetypeWalks;
    // A handler that changed this entity's bits again leaves it pending for the next pass: the
    // archetypes already walked have not seen that change.
    bool changedMeanwhile = entity._changedClasses != 0 || entity._everyArchetype;
    // An entity that a handler unregistered meanwhile is left unmarked, as it no longer has a slot
    // in the bitmap.
    entity.NeedToUpdateRegistration = changedMeanwhile && entity.IsRegistered();
    if (entity.IsRegistered()) SetChanged(entity._registeredIndex, entity.NeedToUpdateRegistration);
    if (entity.NeedToUpdateRegistration) NeedToUpdateEntitiesRegistration = true;
    if (_archetypeWalks == 0 && _archetypesReleased) CompactArchetypes();
}

void EcsWorld::CheckEntitiesRegistrationUpdates() {
    if (!NeedToUpdateEntitiesRegistration) return;
    // Lowered before the walk, so a change made by a handler raises it again and leads to another
    // pass.
    NeedToUpdateEntitiesRegistration = false;
    // The changed entities in list order, as a walk of the whole list would meet them; entities
    // that change during the pass are met when they lie ahead of it, else at the next pass.
    for (size_t w = 0; w < _changed.size() && w * 64 < size_t(_registeredEntities.Count()); ++w) {
        uint64_t pending = _changed[w];
        while (pending) {
            // Bits are taken lowest first, and after each one only the bits above it are read
            // again: after bit 5 the mask starts at bit 6. Bit 63 is handled apart because
            // shifting a 64-bit value by 64 is undefined.
            int bit = __builtin_ctzll(pending);
            int i = int(w * 64) + bit;
            // Handlers can shrink the list while `pending` still holds bits read earlier.
            if (i >= _registeredEntities.Count()) break;
            Entity* e = _registeredEntities[i];
            // A marked entity reaches the archetypes only if it needs a full check or one of its
            // changed classes is named by some filter. Changed classes 0b100 against filters 0b011
            // have nothing in common, so the walk is skipped.
            if (e->NeedToUpdateRegistration &&
                (e->_everyArchetype || (e->_changedClasses & _classesInFilters))) {
                UpdateEntityRegistration(*e, false);
            } else {
                // Nothing it changed is named by a filter: no membership can change.
                e->_changedClasses = 0;
                e->NeedToUpdateRegistration = false;
                _changed[w] &= ~(uint64_t(1) << bit);
            }
            // Re-read: the pass may have changed entities further on.
            pending = bit == 63 ? 0 : _changed[w] & (~uint64_t(0) << (bit + 1));
        }
    }
}

EntitiesArchetype& EcsWorld::GetArchetype(const ComponentTypeSet& requiredComponentsTypes,
                                          const ComponentTypeSet& excludedComponentsTypes) {
    // Two sets with equal contents but different identities get separate archetypes. Callers
    // should keep and reuse the same set objects, since a set built anew for each call would
    // create an archetype each time.
    auto it =
        _existingArchetypes.find({requiredComponentsTypes.Identity(), excludedComponentsTypes.Identity()});
    if (it != _existingArchetypes.end()) return *it->second;
    return CreateArchetype(requiredComponentsTypes, excludedComponentsTypes);
}

EntitiesArchetype& EcsWorld::CreateArchetype(const ComponentTypeSet& required,
                                             const ComponentTypeSet& excluded) {
    Utilities::BitSet requiredMask, excludedMask;
    // Asking for an ID assigns one if the class has none, so a filter may name a component before
    // any entity has carried it.
    for (const Engine::TypeInfo* t : required.Types())
        requiredMask.SetBit(GetEntityComponentID(*t));
    for (const Engine::TypeInfo* t : excluded.Types())
        excludedMask.SetBit(GetEntityComponentID(*t));
    // Held through a unique_ptr, so the reference returned and the pointers in the lookup tables
    // survive the growth of this vector.
    _archetypes.push_back(std::make_unique<EntitiesArchetype>(
        std::move(requiredMask), std::move(excludedMask), _entitiesArchetypesDefaultCacheSize));
    EntitiesArchetype& archetype = *_archetypes.back();
    // Lists the archetype under its excluded classes too, because losing an excluded class can
    // make an entity suitable. Bit 3 of word 1 stands for class ID 1 * 32 + 3 = 35.
    for (const Utilities::BitSet* mask : {&archetype.RequiredMask(), &archetype.ExcludedMask()})
        for (size_t w = 0; w < mask->bits.size(); ++w)
            for (int b = 0; b < 32; ++b) {
                if (!(mask->bits[w] >> b & 1u)) continue;
                size_t id = w * 32 + size_t(b);
                if (id >= _archetypesByClass.size()) _archetypesByClass.resize(id + 1);
                auto& list = _archetypesByClass[id];
                // A class present in both masks would otherwise list the archetype twice.
                if (std::find(list.begin(), list.end(), &archetype) == list.end()) list.push_back(&archetype);
                if (id < 64) _classesInFilters |= uint64_t(1) << id;
            }
    // Filled at once, so the caller sees the entities that match now and need not wait for the end
    // of the frame.
    FillArchetype(archetype);
    _existingArchetypes[{required.Identity(), excluded.Identity()}] = &archetype;
    return archetype;
}

void EcsWorld::FillArchetype(EntitiesArchetype& archetype) {
    for (int i = 0; i < _registeredEntities.Count(); ++i) {
        Entity* e = _registeredEntities[i];
        // Uses the bits as they stand, even for an entity whose change is still pending; the next
        // pass may test that entity again.
        if (archetype.CheckIfSuitable(e->ComponentsBitSet)) archetype.AddEntity(*e);
    }
}

void EcsWorld::ReleaseArchetype(const ComponentTypeSet& requiredComponentsTypes,
                                const ComponentTypeSet& excludedComponentsTypes) {
    auto it =
        _existingArchetypes.find({requiredComponentsTypes.Identity(), excludedComponentsTypes.Identity()});
    if (it == _existingArchetypes.end()) return;
    EntitiesArchetype* archetype = it->second;
    // Removed from the map before Dispose, so a request for the same pair made from then on builds
    // a new archetype and does not return this one.
    _existingArchetypes.erase(it);
    archetype->Dispose();
    // Entries are set to null and not erased, because a walk may hold an index into these lists
    // and would skip an archetype if they shifted.
    for (auto& list : _archetypesByClass)
        std::replace(list.begin(), list.end(), archetype, static_cast<EntitiesArchetype*>(nullptr));
    for (auto& a : _archetypes) {
        if (a.get() != archetype) continue;
        if (_archetypeWalks > 0) {
            // A walk may be inside this archetype's event: free it after the walk.
            _archetypesReleased = true;
            _releasedArchetypes.push_back(std::move(a));
        } else {
            a.reset();
            _archetypesReleased = true;
            // Erases from the vector being looped over, so `a` and the loop's iterators are
            // invalid afterwards and the return has to follow.
            CompactArchetypes();
        }
        return;
    }
}

void EcsWorld::CompactArchetypes() {
    _archetypesReleased = false;
    _releasedArchetypes.clear();
    _archetypes.erase(std::remove(_archetypes.begin(), _archetypes.end(), nullptr), _archetypes.end());
    for (auto& list : _archetypesByClass)
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    UpdateClassesInFilters();
}

void EcsWorld::UpdateClassesInFilters() {
    // Rebuilt from the lists instead of clearing single bits, since another archetype may still
    // name the same class.
    _classesInFilters = 0;
    for (size_t id = 0; id < _archetypesByClass.size() && id < 64; ++id)
        if (!_archetypesByClass[id].empty()) _classesInFilters |= uint64_t(1) << id;
}

int EcsWorld::ArchetypeCount() const {
    // Counts the map, because `_archetypes` can hold null slots until the next compaction.
    return int(_existingArchetypes.size());
}

// --- systems ---

void EcsWorld::AddSystemToCatalog(BaseSystem* system, const Engine::TypeInfo& systemType) {
    if (!system) throw std::invalid_argument("system");
    if (CheckIfSystemCataloged(systemType)) {
        Engine::Log::Error("[SystemsContainer]: Couldn't add system to catalog " + systemType.FullName() +
                               " -> " + system->GetGameObject().GetName() + "! " +
                               "Another instance of this system is already added.",
                           system);
        return;
    }
    _systemsCatalog.push_back({&systemType, Engine::Ref<BaseSystem>(system)});
}

void EcsWorld::RemoveSystemFromCatalog(const Engine::TypeInfo& systemType, const BaseSystem* system) {
    for (size_t i = 0; i < _systemsCatalog.size(); ++i) {
        CatalogEntry& e = _systemsCatalog[i];
        if (e.type != &systemType) continue;
        BaseSystem* held = e.system.Get();
        // A refused duplicate also calls this when it is destroyed and must not remove the entry
        // of the instance that holds it. With a null `system` or a dead handle the entry goes
        // regardless.
        if (system && held && held != system) return;
        _systemsCatalog.erase(_systemsCatalog.begin() + std::ptrdiff_t(i));
        return;
    }
}

BaseSystem* EcsWorld::GetCatalogedSystem(const Engine::TypeInfo& systemType) const {
    // Matches the exact run-time class: asking for a base class does not find a system of a
    // derived one.
    for (const CatalogEntry& e : _systemsCatalog)
        if (e.type == &systemType) return e.system.Get();
    return nullptr;
}

bool EcsWorld::CheckIfSystemCataloged(const Engine::TypeInfo& systemType) const {
    return GetCatalogedSystem(systemType) != nullptr;
}

bool EcsWorld::CheckIfSystemEnabled(const Engine::TypeInfo& systemType) const {
    BaseSystem* s = GetCatalogedSystem(systemType);
    // Can be true while the enable sequence is still waiting, before the system has joined the
    // active list or set Initialized.
    return s && s->IsActiveAndEnabled();
}

std::vector<BaseSystem*> EcsWorld::CatalogSnapshot() const {
    std::vector<BaseSystem*> out;
    out.reserve(_systemsCatalog.size());
    for (const CatalogEntry& e : _systemsCatalog)
        if (BaseSystem* s = e.system.Get()) out.push_back(s);
    return out;
}

void EcsWorld::AddSystemToActive(BaseSystem& system) {
    if (std::find(_activeSystems.begin(), _activeSystems.end(), &system) != _activeSystems.end()) return;
    // Inserting at the sorted position keeps the list sorted; equal orders keep no defined order.
    auto at = std::upper_bound(_activeSystems.begin(), _activeSystems.end(), system.ExecutionOrder(),
                               [](int8_t order, const BaseSystem* s) { return order < s->ExecutionOrder(); });
    // With orders -1, 0 and 5 in the list, a new 0 goes in at index 2, behind the equal one.
    _activeSystems.insert(at, &system);
}

void EcsWorld::RemoveSystemFromActive(BaseSystem& system) {
    auto it = std::find(_activeSystems.begin(), _activeSystems.end(), &system);
    if (it != _activeSystems.end()) _activeSystems.erase(it);
}

std::vector<Engine::Ref<BaseSystem>> EcsWorld::SnapshotWithTag(const std::string* tag) const {
    // Checked handles, because acting on one system may destroy another in the list; callers
    // resolve each one just before use. A null `tag` selects every living system.
    std::vector<Engine::Ref<BaseSystem>> out;
    for (const CatalogEntry& e : _systemsCatalog) {
        BaseSystem* s = e.system.Get();
        if (s && (!tag || s->HasTag(*tag))) out.emplace_back(s);
    }
    return out;
}

void EcsWorld::SetEnabledWhere(bool enabled, const std::string* tag) {
    // Walks a snapshot, since SetEnabled can run handlers that change the catalog.
    for (auto& ref : SnapshotWithTag(tag))
        if (BaseSystem* s = ref.Get()) s->SetEnabled(enabled);
}

void EcsWorld::DisableSystemsWithTag(const std::string& tag) {
    SetEnabledWhere(false, &tag);
}
void EcsWorld::EnableSystemsWithTag(const std::string& tag) {
    SetEnabledWhere(true, &tag);
}
void EcsWorld::DisableAllRegisteredSystems() {
    SetEnabledWhere(false, nullptr);
}
void EcsWorld::EnableAllRegisteredSystems() {
    SetEnabledWhere(true, nullptr);
}

Engine::Task<> EcsWorld::SystemInitializationAwaiter(const Engine::TypeInfo& systemType) {
    Engine::Ref<EcsWorld> self(this);
    // Gives a system that does not exist yet one frame to appear. The world may be destroyed
    // during that wait, so from here on it is reached through `self`.
    if (!CheckIfSystemCataloged(systemType)) co_await Engine::NextFrame();
    EcsWorld* world = self.Get();
    BaseSystem* system = world ? world->GetCatalogedSystem(systemType) : nullptr;
    if (!system) {
        Engine::Log::Error("System " + systemType.FullName() + " is not cataloged.");
        co_return;
    }
    co_await BaseSystem::WaitUntilInitialized(system);
}

// The tag is taken by value because the coroutine keeps its own copy across awaits, while a
// reference to the caller's string could dangle.
Engine::Task<> EcsWorld::SystemsWithTagInitializationAwaiter(std::string tag) {
    Engine::Ref<EcsWorld> self(this);
    if (SnapshotWithTag(&tag).empty()) co_await Engine::NextFrame();
    EcsWorld* world = self.Get();
    if (!world) co_return;
    // Waits for the systems one after another, so the total lasts as long as the slowest. Systems
    // cataloged after the snapshot are not waited for, and one destroyed meanwhile is passed over.
    // One that stays disabled without ever having been initialized holds the wait open.
    for (auto& ref : world->SnapshotWithTag(&tag))
        co_await BaseSystem::WaitUntilInitialized(ref.Get());
}

Engine::Task<> EcsWorld::AllSystemsInitializationAwaiter() {
    Engine::Ref<EcsWorld> self(this);
    if (SnapshotWithTag(nullptr).empty()) co_await Engine::NextFrame();
    EcsWorld* world = self.Get();
    if (!world) co_return;
    for (auto& ref : world->SnapshotWithTag(nullptr))
        co_await BaseSystem::WaitUntilInitialized(ref.Get());
}

// --- frame phases ---

void EcsWorld::RunHook(Hook hook, const char* name) {
    // Indexed, because a hook may enable or disable systems and so change the list, which would
    // invalidate iterators.
    for (size_t i = 0; i < _activeSystems.size(); ++i) {
        BaseSystem* s = _activeSystems[i];
        // Caught separately for each system, so one that fails does not keep those after it from
        // running.
        try {
            (s->*hook)();
        } catch (const std::exception& e) {
            Engine::Log::Error("Unhandled error in " + s->GetType().FullName() + "." + name + ": " + e.what(),
                               s);
        }
    }
}

void EcsWorld::RunUpdatePhase() {
    if (!IsActiveAndEnabled()) return;
    // One hook goes through the whole list before the next starts, so OnSystemUpdate can rely on
    // the OnSystemPreUpdate work of the other systems, including those later in the order.
    RunHook(&BaseSystem::OnSystemPreUpdate, "OnSystemPreUpdate");
    RunHook(&BaseSystem::OnSystemUpdate, "OnSystemUpdate");
    RunHook(&BaseSystem::OnSystemPostUpdate, "OnSystemPostUpdate");
}

void EcsWorld::RunFixedPhase() {
    if (!IsActiveAndEnabled()) return;
    RunHook(&BaseSystem::OnSystemPreFixedUpdate, "OnSystemPreFixedUpdate");
    RunHook(&BaseSystem::OnSystemFixedUpdate, "OnSystemFixedUpdate");
    RunHook(&BaseSystem::OnSystemPostFixedUpdate, "OnSystemPostFixedUpdate");
}

void EcsWorld::RunLatePhase() {
    if (!IsActiveAndEnabled()) return;
    RunHook(&BaseSystem::OnSystemPreLateUpdate, "OnSystemPreLateUpdate");
    RunHook(&BaseSystem::OnSystemLateUpdate, "OnSystemLateUpdate");
    RunHook(&BaseSystem::OnSystemPostLateUpdate, "OnSystemPostLateUpdate");
}

void EcsWorld::RunEndOfFrame() {
    if (!IsActiveAndEnabled()) return;
    // Memberships are settled first, so the systems' registration step works with this frame's
    // component changes. Changes made in that step wait for the next end of frame.
    CheckEntitiesRegistrationUpdates();
    RunRegistrationStep();
}

void EcsWorld::RunRegistrationStep() {
    for (size_t i = 0; i < _activeSystems.size(); ++i) {
        BaseSystem* s = _activeSystems[i];
        try {
            // Flagged by the enable sequence. CheckRequiredSystems lowers the flag as its first
            // act, so a failure inside it is not repeated every frame, though it does skip this
            // system's registration hook once.
            if (s->_requiredSystemsCheckPending) s->CheckRequiredSystems();
            s->OnSystemUpdateEntitiesRegistration();
        } catch (const std::exception& e) {
            Engine::Log::Error("Unhandled error in " + s->GetType().FullName() +
                                   ".OnSystemUpdateEntitiesRegistration: " + e.what(),
                               s);
        }
    }
}

}  // namespace Ambrel::Core::ECS
