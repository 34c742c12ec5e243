/*
 * Registers the operation type with the engine; Run is inline in the header.
 */
#include "game/operations/PreloadOperation.h"

namespace Tarnwick::AppOperations {

ENGINE_REGISTER(PreloadOperation, t) {}

}  // namespace Tarnwick::AppOperations
