/*
 * Registers the operation type with the engine, without exposing any fields.
 */
#include "game/operations/OnLevelLoadedOperation.h"

namespace Tarnwick::AppOperations {

ENGINE_REGISTER(OnLevelLoadedOperation, t) {}

}  // namespace Tarnwick::AppOperations
