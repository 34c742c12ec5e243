#pragma once

#include <any>
#include <type_traits>

#include "engine/async/Task.h"
#include "framework/core/MBWithLog.h"

namespace Ambrel::Core::OperationsCore {

template <class T = void>
class OperationBase;

// A named, awaitable application procedure placed on the scene object of `Operations`.
// `OperationBase<>` is the untyped base: override Run(). Run(args) completes at once here and does
// not fall back to Run(). Overlapping runs are not guarded: each call starts a run of its own.
template <>
class OperationBase<void> : public Utilities::MBWithLog {
    ENGINE_OBJECT_TEMPLATE(OperationBase<void>, Utilities::MBWithLog)
public:
    virtual Engine::Task<void> Run() { return Engine::CompletedTask(); }
    // `args` holds the caller's value, or nothing for none.
    virtual Engine::Task<void> Run(const std::any& args) {
        (void)args;
        return Engine::CompletedTask();
    }

protected:
    OperationBase() = default;
    // Writes "[Operations]: operation <full name> called with incorrect arguments".
    void LogIncorrectArguments() const;
};

// An operation taking one argument of type T: override Run(T). Run() runs it with T's default
// value; Run(args) runs it when `args` holds a T (a null pointer counts as none, which never is a
// T) and otherwise logs the incorrect-arguments error and runs nothing.
template <class T>
class OperationBase : public OperationBase<void> {
    ENGINE_OBJECT_TEMPLATE(OperationBase, OperationBase<void>)
public:
    Engine::Task<void> Run() override { return Run(T{}); }
    Engine::Task<void> Run(const std::any& args) override {
        if (const T* value = std::any_cast<T>(&args)) {
            if constexpr (std::is_pointer_v<T>) {
                if (*value == nullptr) return Rejected();
            }
            return Run(*value);
        }
        return Rejected();
    }
    virtual Engine::Task<void> Run(T args) {
        (void)args;
        return Engine::CompletedTask();
    }

protected:
    OperationBase() = default;

private:
    Engine::Task<void> Rejected() {
        LogIncorrectArguments();
        return Engine::CompletedTask();
    }
};

}  // namespace Ambrel::Core::OperationsCore
