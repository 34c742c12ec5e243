#pragma once

#include "engine/reactive/Disposable.h"

namespace Ambrel::Core::ECS {

class Entity;
class OnEntitySystem;

// The chaining form of OnEntitySystem::AddToEntityDisposable:
// SystemsEntityDisposableExtension::AddToEntityDisposable(stream.Subscribe(...), this, &entity).
class SystemsEntityDisposableExtension {
public:
    // Throws std::invalid_argument naming "disposable" (empty or already disposed), "system" or
    // "entity" (none), tested in that order. Disposables are move-only, so it is taken over and
    // nothing is returned.
    static void AddToEntityDisposable(Engine::Disposable disposable, OnEntitySystem* system, Entity* entity);
};

}  // namespace Ambrel::Core::ECS
