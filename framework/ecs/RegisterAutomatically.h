#pragma once

#include "engine/reflect/TypeAttribute.h"

namespace Ambrel::Core::ECS {

// Class declaration: BaseSystem::RegisterAutomatically attaches one instance of the system to the
// world's scene object unless the class is already cataloged.
// ENGINE_REGISTER(SDebugOverlay, t) { t.Declare(RegisterAutomatically{}); }
class RegisterAutomatically : public Engine::TypeAttribute {};

}  // namespace Ambrel::Core::ECS
