#pragma once

#include <any>
#include <utility>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "framework/core/OperationBase.h"

namespace Ambrel::Core::OperationsCore {

// Registers the operations on its own scene object (in component order) when it is created, and
// runs them by class. The registry lasts for the application run. Registering a class whose entry
// still holds a live operation keeps the first one and logs an error; an entry whose operation
// was destroyed (the main scene loaded again) is replaced.
//
// Run<T>() of an unregistered class logs "[Operations]: <full name> operation is not registered"
// and completes normally. A failure inside an operation fails the returned task.
class Operations : public Engine::Behaviour {
    ENGINE_OBJECT(Operations, Engine::Behaviour)
public:
    template <class T>
    static Engine::Task<void> Run() {
        return RunRegistered(T::StaticType(), std::any(), false);
    }
    template <class T, class A>
    static Engine::Task<void> Run(A&& args) {
        return RunRegistered(T::StaticType(), std::any(std::forward<A>(args)), true);
    }
    // The registered operation of exactly this class, or none.
    static OperationBase<>* Find(const Engine::TypeInfo& type);

private:
    void Awake() override;
    static Engine::Task<void> RunRegistered(const Engine::TypeInfo& type, std::any args, bool withArgs);
};

}  // namespace Ambrel::Core::OperationsCore
