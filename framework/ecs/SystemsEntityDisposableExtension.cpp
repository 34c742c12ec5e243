/*
 * Validates the three arguments, then moves the disposable into the system's own method, which
 * takes it over for the given entity.
 */
#include "framework/ecs/SystemsEntityDisposableExtension.h"

#include <stdexcept>
#include <utility>

#include "framework/ecs/Entity.h"
#include "framework/ecs/OnEntitySystem.h"

namespace Ambrel::Core::ECS {

void SystemsEntityDisposableExtension::AddToEntityDisposable(Engine::Disposable disposable,
                                                             OnEntitySystem* system, Entity* entity) {
    if (disposable.IsDisposed()) throw std::invalid_argument("disposable");
    if (!system) throw std::invalid_argument("system");
    if (!entity) throw std::invalid_argument("entity");
    // The pointer checks must come first, because both pointers are dereferenced here.
    system->AddToEntityDisposable(*entity, std::move(disposable));
}

}  // namespace Ambrel::Core::ECS
