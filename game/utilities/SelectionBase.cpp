/*
 * Registers the marker type with an empty field list.
 */
#include "game/utilities/SelectionBase.h"

namespace Tarnwick::Utilities {

ENGINE_REGISTER(SelectionBase, t) {}

}  // namespace Tarnwick::Utilities
