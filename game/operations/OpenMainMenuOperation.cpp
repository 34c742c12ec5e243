/*
 * Registers the operation type with the engine; Run is inline in the header.
 */
#include "game/operations/OpenMainMenuOperation.h"

namespace Tarnwick::AppOperations {

ENGINE_REGISTER(OpenMainMenuOperation, t) {}

}  // namespace Tarnwick::AppOperations
