#pragma once

#include "framework/core/OperationBase.h"

namespace Tarnwick::AppOperations {

// Runs when a round's end conditions are reached, with the result (true = won). No effect of its
// own: a hook for what has to happen before the round-end window opens.
class OnGameplayFinishOperation : public Ambrel::Core::OperationsCore::OperationBase<bool> {
    ENGINE_OBJECT(OnGameplayFinishOperation, Ambrel::Core::OperationsCore::OperationBase<bool>)
public:
    using OperationBase<bool>::Run;
    Engine::Task<void> Run(bool roundResult) override {
        (void)roundResult;
        return Engine::CompletedTask();
    }
};

}  // namespace Tarnwick::AppOperations
