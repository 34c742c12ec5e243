#pragma once

#include "framework/core/OperationBase.h"

namespace Tarnwick::AppOperations {

// No effect; no flow runs it.
class OpenMainMenuOperation : public Ambrel::Core::OperationsCore::OperationBase<> {
    ENGINE_OBJECT(OpenMainMenuOperation, Ambrel::Core::OperationsCore::OperationBase<>)
public:
    Engine::Task<void> Run() override { return Engine::CompletedTask(); }
};

}  // namespace Tarnwick::AppOperations
