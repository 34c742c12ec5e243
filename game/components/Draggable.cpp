/*
 * Registers Draggable without fields, so its streams exist at run time only.
 */
#include "game/components/Draggable.h"

namespace Tarnwick::Components {

ENGINE_REGISTER(Draggable, t) {}

}  // namespace Tarnwick::Components
