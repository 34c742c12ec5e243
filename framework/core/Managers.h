#pragma once

#include "framework/core/Manager.h"
#include "framework/core/ManagersContainer.h"

namespace Ambrel::Core::ManagersCore {

// The form the rest of the system uses to reach managers. Every call copes with the registry being
// gone (after shutdown): Resolve yields none and ResolveAsync completes with none at once.
class Managers {
public:
    template <class T>
    static T* Resolve() {
        auto* container = ManagersContainer::Instance();
        return container ? container->Resolve<T>() : nullptr;
    }
    // Waits up to ManagersContainer::DEFAULT_TIMEOUT seconds of real time.
    template <class T>
    static Engine::Task<T*> ResolveAsync() {
        auto* container = ManagersContainer::Instance();
        if (!container) return Engine::Task<T*>::FromResult(nullptr);
        return container->ResolveAsync<T>(ManagersContainer::DEFAULT_TIMEOUT);
    }
    static Engine::Task<void> AllManagersRegistration();
};

}  // namespace Ambrel::Core::ManagersCore
