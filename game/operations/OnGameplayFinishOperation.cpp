/*
 * Registers the operation type with the engine; its behaviour is inline in the header.
 */
#include "game/operations/OnGameplayFinishOperation.h"

namespace Tarnwick::AppOperations {

ENGINE_REGISTER(OnGameplayFinishOperation, t) {}

}  // namespace Tarnwick::AppOperations
