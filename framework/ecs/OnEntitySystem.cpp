/*
 * Turns archetype membership events into registration hooks for one system. Initialization finds
 * the archetype, buffers its current members and subscribes to its events; arrivals and ordinary
 * removals then wait in buffers until the registration step delivers them. Forced removals skip
 * the buffers and run their hook at once, cancelling an arrival still waiting. Buffers hold
 * handles, so an entity destroyed before delivery is skipped.
 */
#include "framework/ecs/OnEntitySystem.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "framework/ecs/EcsWorld.h"
#include "framework/ecs/EntitiesArchetype.h"
#include "framework/ecs/Entity.h"
#include "framework/ecs/OnEntitiesWithComponents.h"
#include "framework/ecs/OnEntitiesWithoutComponents.h"

namespace Ambrel::Core::ECS {

ENGINE_REGISTER(OnEntitySystem, t) {
    t.Abstract();
}

namespace {
constexpr size_t BUFFER_CAPACITY = 64;
// Shared static list, so AffectedEntities can return a valid reference before there is an
// archetype.
const EcsReadOnlyList<Entity*>& EmptyEntities() {
    static const EcsReadOnlyList<Entity*> empty(1);
    return empty;
}
}  // namespace

// All four buffers get the same reserve because the registration step swaps them in pairs, so each
// takes both roles in turn.
OnEntitySystem::OnEntitySystem() {
    _newlyAddedEntitiesBuffer.items.reserve(BUFFER_CAPACITY);
    _newlyRemovedEntitiesBuffer.reserve(BUFFER_CAPACITY);
    _deliveringAdded.items.reserve(BUFFER_CAPACITY);
    _deliveringRemoved.reserve(BUFFER_CAPACITY);
}

// Needs an entity that already has an EcsIndex. Positions are stored plus one so that 0 can mean
// none: an entity with index 5 arriving at position 2 gets firstAt[5] = 3.
void OnEntitySystem::ArrivalBuffer::Add(Entity& entity) {
    size_t slot = size_t(entity.EcsIndex());
    if (slot >= firstAt.size()) firstAt.resize(std::max(slot + 1, firstAt.size() * 2), 0);
    Engine::Ref<Entity> ref(&entity);
    int& first = firstAt[slot];
    // The stored position counts only if that entry still holds this entity. Then this is a second
    // arrival, and firstAt keeps pointing at the earlier one.
    if (first > 0 && size_t(first) <= items.size() && items[size_t(first - 1)].SameHandle(ref))
        repeats = true;
    else
        first = int(items.size()) + 1;
    items.push_back(ref);
}

// Empties the entry instead of erasing it, because erasing would shift the positions kept in
// firstAt and the index of a running delivery loop.
bool OnEntitySystem::ArrivalBuffer::RemoveFirst(const Entity& entity, size_t end) {
    size_t slot = size_t(entity.EcsIndex());
    if (slot >= firstAt.size()) return false;
    int& first = firstAt[slot];
    size_t at = size_t(first - 1);
    if (first <= 0 || at >= items.size() || at >= end || items[at].Get() != &entity) return false;
    items[at].Reset();
    first = 0;
    // With arrivals A, B, A, removing A empties position 0 and moves its firstAt from 1 to 3, so
    // the later entry can still be found. Without repeats the scan is skipped.
    if (repeats)
        for (size_t i = at + 1; i < items.size(); ++i)
            if (items[i].Get() == &entity) {
                first = int(i) + 1;
                break;
            }
    return true;
}

void OnEntitySystem::ArrivalBuffer::Clear() {
    // firstAt keeps stale values; Add and RemoveFirst see through them.
    items.clear();
    repeats = false;
}

OnEntitySystem::~OnEntitySystem() = default;

const EcsReadOnlyList<Entity*>& OnEntitySystem::AffectedEntities() const {
    return _archetype ? _archetype->SuitableEntities() : EmptyEntities();
}

// Fills both sets before the first initialization. They must not change afterwards, since the same
// two objects are passed to obtain the archetype and later to release it.
void OnEntitySystem::FrameworkCreated() {
    GetType().ForEachDeclaration<OnEntitiesWithComponents>([&](const OnEntitiesWithComponents& d) {
        for (const Engine::TypeInfo* t : d.RequiredComponents)
            _requiredComponents.Add(*t);
    });
    for (const Engine::TypeInfo* t : AdditionalRequiredComponents())
        _requiredComponents.Add(*t);
    GetType().ForEachDeclaration<OnEntitiesWithoutComponents>([&](const OnEntitiesWithoutComponents& d) {
        for (const Engine::TypeInfo* t : d.ExcludedComponents)
            _excludedComponents.Add(*t);
    });
    for (const Engine::TypeInfo* t : AdditionalExcludedComponents())
        _excludedComponents.Add(*t);
}

Engine::Task<> OnEntitySystem::Initialization() {
    Engine::Ref<BaseSystem> self(this);
    int period = EnablePeriod();
    co_await OnSystemEnable();
    // The system may have been disabled, or disabled and enabled again, during the await. The
    // handle and period taken beforehand reveal that, and this run then stops before subscribing.
    if (!IsStillEnabled(self, period)) co_return;
    EcsWorld* world = EcsWorld::Existing();
    if (!world) co_return;
    _archetype = &world->GetArchetype(_requiredComponents, _excludedComponents);
    // Existing members are buffered by hand since the events report only later changes. Nothing is
    // awaited between this loop and the subscriptions, so no arrival can slip in between.
    const EcsReadOnlyList<Entity*>& members = _archetype->SuitableEntities();
    for (int i = 0; i < members.Count(); ++i)
        _newlyAddedEntitiesBuffer.Add(*members[i]);
    _archetype->OnEntityAdded()
        .Subscribe([this](Entity* const& e) { _newlyAddedEntitiesBuffer.Add(*e); })
        .AddTo(LifetimeDisposables);
    _archetype->OnEntityRemoved()
        .Subscribe([this](Entity* const& e) { _newlyRemovedEntitiesBuffer.emplace_back(e); })
        .AddTo(LifetimeDisposables);
    _archetype->OnEntityRemovedForced()
        .Subscribe([this](Entity* const& e) { OnForcedRemoval(*e); })
        .AddTo(LifetimeDisposables);
}

// Catches per hook call, so one failing entity does not stop delivery to the rest or leave the
// step's buffers uncleared.
void OnEntitySystem::GuardedHook(bool registered, Entity& entity) {
    try {
        if (registered)
            OnEntityRegistered(entity);
        else
            OnEntityUnregistered(entity);
    } catch (const std::exception& e) {
        Engine::Log::Error("Unhandled error in " + GetType().FullName() +
                               (registered ? ".OnEntityRegistered: " : ".OnEntityUnregistered: ") + e.what(),
                           this);
    }
}

// Runs the hook even if the entity's registration was still pending, then drops that pending
// arrival so it is not registered after it left.
void OnEntitySystem::OnForcedRemoval(Entity& entity) {
    GuardedHook(false, entity);
    if (!_newlyAddedEntitiesBuffer.Empty())
        _newlyAddedEntitiesBuffer.RemoveFirst(entity, _newlyAddedEntitiesBuffer.items.size());
    // Left during a registration step before its turn came: it is not registered any more.
    if (_deliveringAddedEnd > 0) _deliveringAdded.RemoveFirst(entity, size_t(_deliveringAddedEnd));
}

void OnEntitySystem::OnSystemUpdateEntitiesRegistration() {
    if (_newlyAddedEntitiesBuffer.Empty() && _newlyRemovedEntitiesBuffer.empty()) return;
    // Hooks may disable entities (forced removals) or enable them; deliver from a private copy so
    // the buffers can take what comes meanwhile for the next step.
    std::swap(_deliveringAdded, _newlyAddedEntitiesBuffer);
    _deliveringRemoved.swap(_newlyRemovedEntitiesBuffer);
    _deliveringAddedEnd = int(_deliveringAdded.items.size());
    for (int i = int(_deliveringRemoved.size()) - 1; i >= 0; --i) {
        Entity* e = _deliveringRemoved[size_t(i)].Get();
        if (!e) continue;
        GuardedHook(false, *e);
        // Removals go first, and each cancels one waiting arrival. With arrivals A, B and removal
        // B, B gets only the unregistered hook and A is then registered.
        if (_deliveringAddedEnd > 0) _deliveringAdded.RemoveFirst(*e, size_t(_deliveringAddedEnd));
    }
    for (int i = int(_deliveringAdded.items.size()) - 1; i >= 0; --i) {
        // Lowered before the hook runs, so a forced removal inside it can cancel only entries not
        // yet reached. With three arrivals, the first hook handles entry 2 while entries 0 and 1
        // can still be cancelled.
        _deliveringAddedEnd = i;
        if (Entity* e = _deliveringAdded.items[size_t(i)].Get()) GuardedHook(true, *e);
    }
    _deliveringAddedEnd = 0;
    _deliveringAdded.Clear();
    _deliveringRemoved.clear();
}

void OnEntitySystem::AddToEntityDisposable(Entity& entity, Engine::Disposable disposable) {
    // Membership is looked up at the time of the call; a non-member has no group, so its
    // disposable falls back to the system's own lifetime.
    Engine::CompositeDisposable* group = _archetype ? _archetype->GetEntityDisposable(entity) : nullptr;
    // Only one group holds it, so it leaves nothing behind when it is disposed; disabling the
    // system clears the members' groups too.
    if (group)
        group->Add(std::move(disposable));
    else
        LifetimeDisposables.Add(std::move(disposable));
}

void OnEntitySystem::FrameworkDisabled() {
    // During shutdown the world has already let every member go.
    if (_archetype && EcsWorld::Existing()) _archetype->ClearEntityDisposables();
}

void OnEntitySystem::FrameworkDestroyed() {
    if (EcsWorld* world = EcsWorld::Existing())
        world->ReleaseArchetype(_requiredComponents, _excludedComponents);
    // The archetype is not used after its release; AffectedEntities returns the empty list from
    // here on.
    _archetype = nullptr;
}

}  // namespace Ambrel::Core::ECS
