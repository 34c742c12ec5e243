#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/ManagersFwd.h"
#include "framework/core/Singleton.h"

namespace Ambrel::Core::ManagersCore {

// The registry of managers, keyed by the class a manager registered as, and the catalog of the
// manager classes that exist (created, not yet destroyed), in the order they were added.
//
// - Each registration is logged at information level ("[ManagersContainer]: Registered <full name>").
// - ResolveAsync completes at once when the class is registered; otherwise it completes in the
//   call that registers a live manager of exactly that class, or with none after `timeOut`
//   seconds of real time (logging "[ManagersContainer]: Awaiting for <full name> Manager timed
//   out!"). Each waiter has its own subscription and timer, both released when it completes; the
//   timer's expiry arrives on the main thread with the frame loop's real-time waits.
// - Unregistering and uncataloging remove an entry only when it belongs to the given manager, so a
//   duplicate that goes away does not evict the live original.
// - AllManagersRegistrationAwaiter waits for the catalog as it stands when it is called, one class
//   after another; classes cataloged during the wait are not waited for.
class ManagersContainer : public Utilities::Singleton<ManagersContainer> {
    ENGINE_OBJECT(ManagersContainer, Utilities::Singleton<ManagersContainer>)
public:
    static constexpr float DEFAULT_TIMEOUT = 30.0f;

    ManagersContainer();
    ~ManagersContainer() override;

    // Throws std::invalid_argument("manager") for none.
    void RegisterManager(const Engine::TypeInfo& type, Manager<>* manager);
    void UnregisterManager(const Engine::TypeInfo& type, Manager<>* manager);
    template <class T>
    void RegisterManager(Manager<>* manager) {
        RegisterManager(T::StaticType(), manager);
    }
    template <class T>
    void UnregisterManager(Manager<>* manager) {
        UnregisterManager(T::StaticType(), manager);
    }

    Manager<>* Resolve(const Engine::TypeInfo& type) const;
    template <class T>
    T* Resolve() const {
        return dynamic_cast<T*>(Resolve(T::StaticType()));
    }

    Engine::Task<Manager<>*> ResolveAsync(const Engine::TypeInfo& type, float timeOut);
    template <class T>
    Engine::Task<T*> ResolveAsync(float timeOut);

    // `owner` (when given) is the manager that cataloged the class; removal then happens only for it.
    void AddManagerToCatalog(const Engine::TypeInfo& type, Manager<>* owner = nullptr);
    void RemoveManagerFromCatalog(const Engine::TypeInfo& type, const Manager<>* owner = nullptr);
    bool IsCataloged(const Engine::TypeInfo& type) const;

    Engine::Task<void> AllManagersRegistrationAwaiter();

private:
    struct CatalogEntry {
        const Engine::TypeInfo* type;
        Engine::Ref<Manager<>> owner;
    };
    std::unordered_map<const Engine::TypeInfo*, Engine::Ref<Manager<>>> _registeredManagers;
    Engine::ReactiveProperty<Engine::Ref<Engine::Object>> _newRegisteredManager;
    std::vector<CatalogEntry> _catalogedManagersTypes;
};

template <class T>
Engine::Task<T*> ManagersContainer::ResolveAsync(float timeOut) {
    Manager<>* m = co_await ResolveAsync(T::StaticType(), timeOut);
    co_return dynamic_cast<T*>(m);
}

}  // namespace Ambrel::Core::ManagersCore
