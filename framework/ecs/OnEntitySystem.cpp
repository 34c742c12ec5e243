#include "framework/ecs/OnEntitySystem.h"

#include <exception>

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
const EcsReadOnlyList<Entity*>& EmptyEntities() {
    static const EcsReadOnlyList<Entity*> empty(1);
    return empty;
}
}  // namespace

OnEntitySystem::OnEntitySystem() {
    _newlyAddedEntitiesBuffer.reserve(BUFFER_CAPACITY);
    _newlyRemovedEntitiesBuffer.reserve(BUFFER_CAPACITY);
    _deliveringAdded.reserve(BUFFER_CAPACITY);
    _deliveringRemoved.reserve(BUFFER_CAPACITY);
}

OnEntitySystem::~OnEntitySystem() = default;

const EcsReadOnlyList<Entity*>& OnEntitySystem::AffectedEntities() const {
    return _archetype ? _archetype->SuitableEntities() : EmptyEntities();
}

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
    if (!IsStillEnabled(self, period)) co_return;
    EcsWorld* world = EcsWorld::Existing();
    if (!world) co_return;
    _archetype = &world->GetArchetype(_requiredComponents, _excludedComponents);
    const EcsReadOnlyList<Entity*>& members = _archetype->SuitableEntities();
    for (int i = 0; i < members.Count(); ++i)
        _newlyAddedEntitiesBuffer.emplace_back(members[i]);
    _archetype->OnEntityAdded()
        .Subscribe([this](Entity* const& e) { _newlyAddedEntitiesBuffer.emplace_back(e); })
        .AddTo(LifetimeDisposables);
    _archetype->OnEntityRemoved()
        .Subscribe([this](Entity* const& e) { _newlyRemovedEntitiesBuffer.emplace_back(e); })
        .AddTo(LifetimeDisposables);
    _archetype->OnEntityRemovedForced()
        .Subscribe([this](Entity* const& e) { OnForcedRemoval(*e); })
        .AddTo(LifetimeDisposables);
}

void OnEntitySystem::RemoveFirst(std::vector<Engine::Ref<Entity>>& buffer, const Entity& entity) {
    for (size_t i = 0; i < buffer.size(); ++i) {
        if (buffer[i].Get() == &entity) {
            buffer.erase(buffer.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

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

void OnEntitySystem::OnForcedRemoval(Entity& entity) {
    GuardedHook(false, entity);
    if (!_newlyAddedEntitiesBuffer.empty()) RemoveFirst(_newlyAddedEntitiesBuffer, entity);
    // Left during a registration step before its turn came: it is not registered any more.
    for (int i = 0; i < _deliveringAddedEnd; ++i) {
        if (_deliveringAdded[size_t(i)].Get() == &entity) {
            _deliveringAdded[size_t(i)].Reset();
            break;
        }
    }
}

void OnEntitySystem::OnSystemUpdateEntitiesRegistration() {
    if (_newlyAddedEntitiesBuffer.empty() && _newlyRemovedEntitiesBuffer.empty()) return;
    // Hooks may disable entities (forced removals) or enable them; deliver from a private copy so
    // the buffers can take what comes meanwhile for the next step.
    _deliveringAdded.swap(_newlyAddedEntitiesBuffer);
    _deliveringRemoved.swap(_newlyRemovedEntitiesBuffer);
    _deliveringAddedEnd = int(_deliveringAdded.size());
    for (int i = int(_deliveringRemoved.size()) - 1; i >= 0; --i) {
        Entity* e = _deliveringRemoved[size_t(i)].Get();
        if (!e) continue;
        GuardedHook(false, *e);
        for (int j = 0; j < _deliveringAddedEnd; ++j) {
            if (_deliveringAdded[size_t(j)].Get() == e) {
                _deliveringAdded[size_t(j)].Reset();
                break;
            }
        }
    }
    for (int i = int(_deliveringAdded.size()) - 1; i >= 0; --i) {
        _deliveringAddedEnd = i;
        if (Entity* e = _deliveringAdded[size_t(i)].Get()) GuardedHook(true, *e);
    }
    _deliveringAddedEnd = 0;
    _deliveringAdded.clear();
    _deliveringRemoved.clear();
}

void OnEntitySystem::AddToEntityDisposable(Entity& entity, Engine::Disposable disposable) {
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
    _archetype = nullptr;
}

}  // namespace Ambrel::Core::ECS
