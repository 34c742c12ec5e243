/*
 * Registers a component that adds no fields of its own.
 */
#include "engine/ui/GraphicRaycaster.h"

namespace Engine {

ENGINE_REGISTER(GraphicRaycaster, t) {}

}  // namespace Engine
