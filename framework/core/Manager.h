#pragma once

#include <cstdint>

#include "engine/async/Task.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/MBWithLog.h"
#include "framework/core/ManagersContainer.h"
#include "framework/core/ManagersFwd.h"

namespace Ambrel::Core::ManagersCore {

// The common base under which managers are stored (`Manager<>`). A manager deriving from it
// directly is never cataloged and registers itself (RegisterManager/UnregisterManager) from its own
// handlers, which stay overridable here.
//
// Concrete managers derive from Manager<T> instead: that base owns the engine handlers (they are
// final there), so a concrete manager cannot declare one; it hooks in through
// ManagerInitialization and OnManagerDisable only. The rule is enforced by the compiler, so there is
// no run-time check of declared methods.
template <>
class Manager<void> : public Utilities::MBWithLog {
    ENGINE_OBJECT_TEMPLATE(Manager<void>, Utilities::MBWithLog)
public:
    // Subscriptions for the manager's lifetime; cleared when it is disabled or aborts registration.
    Engine::CompositeDisposable LifetimeDisposables;

protected:
    Manager() = default;

    // Hooks of Manager<T>: prepare the manager (may await others and call Force/AbortRegistration)
    // and clean up after it was disabled. Declared here so the shared machinery can call them.
    virtual Engine::Task<void> ManagerInitialization() { return Engine::CompletedTask(); }
    virtual void OnManagerDisable() {}

    // The lifecycle of a typed manager registered as `type`; see Manager<T>.
    void CatalogSelf();
    void UncatalogSelf();
    void BeginEnable(const Engine::TypeInfo& type);
    void EndEnable(const Engine::TypeInfo& type);
    void ForceRegistrationAs(const Engine::TypeInfo& type);
    void AbortRegistrationAs(const Engine::TypeInfo& type);

private:
    Engine::Task<void> EnableSequence(const Engine::TypeInfo& type, uint64_t generation);

    bool _skipRegistrationAfterInit = false;
    // Advances on every enable and disable: an initialization that resumes after its manager was
    // disabled (or enabled again) does not register it.
    uint64_t _enableGeneration = 0;
};

// A concrete manager: `class MConfig : public Manager<MConfig>`.
//
// - Created: its run-time class joins the registry's catalog (left on destruction).
// - Enabled: ManagerInitialization runs (the engine does not wait for it); when it ends the
//   manager registers as T, unless it called ForceRegistration or AbortRegistration meanwhile, or
//   was disabled or destroyed meanwhile. A failure inside it is logged as an unhandled error and
//   the manager stays unregistered.
// - Disabled: unregistered (only if the entry is this object), LifetimeDisposables cleared, then
//   OnManagerDisable. Enabling again repeats initialization and registration.
template <class T>
class Manager : public Manager<void> {
    ENGINE_OBJECT_TEMPLATE(Manager, Manager<void>)
public:
    // The registered T, or none (also after shutdown).
    static T* Resolve();

protected:
    Manager() = default;

    // Registers now, before initialization has finished; logs and does nothing more if a T is
    // already registered.
    void ForceRegistration() { ForceRegistrationAs(T::StaticType()); }
    // Gives up registration: clears LifetimeDisposables and unregisters. The manager stays cataloged,
    // so whoever waits for it runs into the time limit.
    void AbortRegistration() { AbortRegistrationAs(T::StaticType()); }

private:
    void Awake() final { CatalogSelf(); }
    void Start() final {}
    void OnEnable() final { BeginEnable(T::StaticType()); }
    void OnDisable() final { EndEnable(T::StaticType()); }
    void OnDestroy() final { UncatalogSelf(); }
};

template <class T>
T* Manager<T>::Resolve() {
    auto* container = ManagersContainer::Instance();
    return container ? container->template Resolve<T>() : nullptr;
}

}  // namespace Ambrel::Core::ManagersCore
