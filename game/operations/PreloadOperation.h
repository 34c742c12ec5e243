#pragma once

#include "framework/core/OperationBase.h"

namespace Tarnwick::AppOperations {

// The start-up's first operation; it completes at once and has no effect.
class PreloadOperation : public Ambrel::Core::OperationsCore::OperationBase<> {
    ENGINE_OBJECT(PreloadOperation, Ambrel::Core::OperationsCore::OperationBase<>)
public:
    Engine::Task<void> Run() override { return Engine::CompletedTask(); }
};

}  // namespace Tarnwick::AppOperations
