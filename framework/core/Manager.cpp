#include "framework/core/Manager.h"

#include "engine/core/Log.h"

namespace Ambrel::Core::ManagersCore {

void Manager<void>::CatalogSelf() {
    if (auto* container = ManagersContainer::Instance()) container->AddManagerToCatalog(GetType(), this);
}

// Destruction and disabling also happen while the application shuts down, when the registry is
// already gone: they look for it without asking for one (asking then is a real late access).
void Manager<void>::UncatalogSelf() {
    if (auto* container = ManagersContainer::Existing()) container->RemoveManagerFromCatalog(GetType(), this);
}

void Manager<void>::BeginEnable(const Engine::TypeInfo& type) {
    _skipRegistrationAfterInit = false;
    EnableSequence(type, ++_enableGeneration).Forget();
}

Engine::Task<void> Manager<void>::EnableSequence(const Engine::TypeInfo& type, uint64_t generation) {
    Engine::Ref<Manager<>> self(this);
    co_await ManagerInitialization();
    // The manager may have been disabled, enabled again or destroyed while it initialized.
    if (!self || _enableGeneration != generation || !IsActiveAndEnabled()) co_return;
    if (_skipRegistrationAfterInit) co_return;
    if (auto* container = ManagersContainer::Instance()) container->RegisterManager(type, this);
}

void Manager<void>::EndEnable(const Engine::TypeInfo& type) {
    ++_enableGeneration;
    if (auto* container = ManagersContainer::Existing()) container->UnregisterManager(type, this);
    LifetimeDisposables.Clear();
    OnManagerDisable();
}

void Manager<void>::ForceRegistrationAs(const Engine::TypeInfo& type) {
    _skipRegistrationAfterInit = true;
    auto* container = ManagersContainer::Instance();
    if (!container) return;
    if (container->Resolve(type)) {
        Engine::Log::Info("[Manager]: Manager " + type.FullName() + " is already registered.");
        return;
    }
    container->RegisterManager(type, this);
}

void Manager<void>::AbortRegistrationAs(const Engine::TypeInfo& type) {
    _skipRegistrationAfterInit = true;
    LifetimeDisposables.Clear();
    if (auto* container = ManagersContainer::Instance()) container->UnregisterManager(type, this);
}

}  // namespace Ambrel::Core::ManagersCore
