/*
 * Forwards the wait for the cataloged managers to the registry, completing at once when there is
 * none.
 */
#include "framework/core/Managers.h"

namespace Ambrel::Core::ManagersCore {

Engine::Task<void> Managers::AllManagersRegistration() {
    auto* container = ManagersContainer::Instance();
    if (!container) return Engine::CompletedTask();
    return container->AllManagersRegistrationAwaiter();
}

}  // namespace Ambrel::Core::ManagersCore
