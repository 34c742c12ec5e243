/*
 * Keeps two records: which manager answers for a class, and which manager classes are expected to
 * register. Registration stores the manager and then publishes it, which is what completes the
 * waits that ResolveAsync starts through RegistrationAwaiter. The catalog feeds
 * AllManagersRegistrationAwaiter, which resolves the cataloged classes in turn. Both records match
 * on the address of the TypeInfo, so asking for a base class does not find a manager registered
 * under a derived one.
 */
#include "framework/core/ManagersContainer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/core/Manager.h"
#include "framework/core/RegistrationAwaiter.h"

namespace Ambrel::Core::ManagersCore {

ENGINE_REGISTER(ManagersContainer, t) {}

ManagersContainer::ManagersContainer() = default;
ManagersContainer::~ManagersContainer() = default;

void ManagersContainer::RegisterManager(const Engine::TypeInfo& type, Manager<>* manager) {
    // The second test rejects a pointer whose object is already destroyed: a Ref to it tests false
    // even though the pointer is not null.
    if (!manager || !Engine::Ref<Manager<>>(manager)) throw std::invalid_argument("manager");
    auto& entry = _registeredManagers[&type];
    // A new key starts with an empty Ref and a destroyed manager's Ref also tests false, so both
    // fall through and are filled; only a live holder blocks the registration, even when it is the
    // same manager.
    if (entry) {
        Engine::Log::Error("[ManagersContainer]: Couldn't register manager " + type.FullName() + " -> " +
                           manager->GetGameObject().GetName() +
                           "! Another instance of this manager is already registered.");
        return;
    }
    entry = Engine::Ref<Manager<>>(manager);
    Engine::Log::Info("[ManagersContainer]: Registered " + type.FullName(), manager);
    // Publishing comes after the entry is stored because waiters complete inside this call, and
    // code they resume may call Resolve for this class.
    _newRegisteredManager.SetValue(Engine::Ref<Engine::Object>(manager));
}

void ManagersContainer::UnregisterManager(const Engine::TypeInfo& type, Manager<>* manager) {
    if (!manager) throw std::invalid_argument("manager");
    auto it = _registeredManagers.find(&type);
    if (it == _registeredManagers.end()) return;
    // A stale entry (its manager destroyed) goes too.
    if (!it->second || it->second.Get() == manager) _registeredManagers.erase(it);
}

Manager<>* ManagersContainer::Resolve(const Engine::TypeInfo& type) const {
    auto it = _registeredManagers.find(&type);
    return it == _registeredManagers.end() ? nullptr : it->second.Get();
}

Engine::Task<Manager<>*> ManagersContainer::ResolveAsync(const Engine::TypeInfo& type, float timeOut) {
    if (Manager<>* m = Resolve(type)) co_return m;
    // A manager that registered earlier and is still the latest one (even if unregistered since)
    // is taken at once: the latest registration is the stream's current value.
    Engine::Object* found = co_await RegistrationAwaiter::Await(
        _newRegisteredManager.AsObservable(), type, timeOut,
        "[ManagersContainer]: Awaiting for " + type.FullName() + " Manager timed out!");
    co_return dynamic_cast<Manager<>*>(found);
}

void ManagersContainer::AddManagerToCatalog(const Engine::TypeInfo& type, Manager<>* owner) {
    if (IsCataloged(type)) {
        Engine::Log::Error("[ManagersContainer]: Couldn't add " + type.FullName() +
                           " manager to catalog Another instance of this manager is already added.");
        return;
    }
    _catalogedManagersTypes.push_back({&type, Engine::Ref<Manager<>>(owner)});
}

void ManagersContainer::RemoveManagerFromCatalog(const Engine::TypeInfo& type, const Manager<>* owner) {
    auto it = std::find_if(_catalogedManagersTypes.begin(), _catalogedManagersTypes.end(),
                           [&](const CatalogEntry& e) { return e.type == &type; });
    if (it == _catalogedManagersTypes.end()) return;
    // Only the manager that cataloged the class (or anyone, once that one is gone) removes it.
    if (owner && it->owner && it->owner.Get() != owner) return;
    _catalogedManagersTypes.erase(it);
}

bool ManagersContainer::IsCataloged(const Engine::TypeInfo& type) const {
    return std::any_of(_catalogedManagersTypes.begin(), _catalogedManagersTypes.end(),
                       [&](const CatalogEntry& e) { return e.type == &type; });
}

Engine::Task<void> ManagersContainer::AllManagersRegistrationAwaiter() {
    // The types are copied out first because managers can join or leave the catalog while a wait
    // is suspended, which would invalidate an iterator over the vector.
    std::vector<const Engine::TypeInfo*> snapshot;
    for (const CatalogEntry& e : _catalogedManagersTypes)
        snapshot.push_back(e.type);
    // The container may be destroyed between waits, so it is rechecked through a Ref before each
    // one. Every class gets its own time limit: three that never register take up to 3 x 30 = 90
    // seconds, and the task still completes normally.
    Engine::Ref<ManagersContainer> self(this);
    for (const Engine::TypeInfo* type : snapshot) {
        if (!self) co_return;
        (void)co_await self->ResolveAsync(*type, DEFAULT_TIMEOUT);
    }
}

}  // namespace Ambrel::Core::ManagersCore
