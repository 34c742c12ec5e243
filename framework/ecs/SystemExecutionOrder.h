#pragma once

#include <cstdint>

#include "engine/reflect/TypeAttribute.h"

namespace Ambrel::Core::ECS {

// Class declaration: the system's position key in the world's active list (ascending; 0 when
// undeclared). A derived class's declaration overrides its base's.
// ENGINE_REGISTER(SInput, t) { t.Declare(SystemExecutionOrder{-1}); }
class SystemExecutionOrder : public Engine::TypeAttribute {
public:
    explicit SystemExecutionOrder(int8_t executionOrder) : ExecutionOrder(executionOrder) {}
    int8_t ExecutionOrder;
};

}  // namespace Ambrel::Core::ECS
