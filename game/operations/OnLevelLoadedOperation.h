#pragma once

#include "framework/core/OperationBase.h"

namespace Tarnwick::AppOperations {

// Runs each time a level has been loaded for the merge phase, before the player sees it: it
// brings up the merge phase's camera and window. Until those screens exist it completes at once.
class OnLevelLoadedOperation : public Ambrel::Core::OperationsCore::OperationBase<> {
    ENGINE_OBJECT(OnLevelLoadedOperation, Ambrel::Core::OperationsCore::OperationBase<>)
public:
    Engine::Task<void> Run() override { return Engine::CompletedTask(); }
};

}  // namespace Tarnwick::AppOperations
