/*
 * Collects the operations that share this component's scene object into a registry kept outside
 * the component, then finds them by exact class and runs them. Awake fills the registry, and
 * RunRegistered goes through Find, so a run requested before Awake only logs an error.
 */
#include "framework/core/Operations.h"

#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RunStatic.h"

namespace Ambrel::Core::OperationsCore {

ENGINE_REGISTER(Operations, t) {}

namespace {
using Registry = std::unordered_map<const Engine::TypeInfo*, Engine::Ref<OperationBase<>>>;
Engine::RunStatic<Registry> registeredOperations;
}  // namespace

void Operations::Awake() {
    Registry& registry = registeredOperations.Get();
    std::vector<OperationBase<>*> operations;
    GetGameObject().GetComponents(operations);
    for (auto* op : operations) {
        auto& entry = registry[&op->GetType()];
        // False for a new key and for a destroyed operation, so reloading the scene can refill the
        // entry.
        if (entry) {
            Engine::Log::Error("[Operations]: " + op->GetType().FullName() +
                               " operation is already registered; the first one is kept");
            continue;
        }
        entry = Engine::Ref<OperationBase<>>(op);
    }
}

OperationBase<>* Operations::Find(const Engine::TypeInfo& type) {
    Registry& registry = registeredOperations.Get();
    auto it = registry.find(&type);
    return it == registry.end() ? nullptr : it->second.Get();
}

Engine::Task<void> Operations::RunRegistered(const Engine::TypeInfo& type, std::any args, bool withArgs) {
    OperationBase<>* op = Find(type);
    if (!op) {
        Engine::Log::Error("[Operations]: " + type.FullName() + " operation is not registered");
        co_return;
    }
    // The flag is needed because an empty std::any is not the same as no argument: a typed
    // operation rejects it, while Run() supplies T{}.
    if (withArgs)
        co_await op->Run(args);
    else
        co_await op->Run();
}

}  // namespace Ambrel::Core::OperationsCore
