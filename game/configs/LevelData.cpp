/*
 * Registers the level's spawn point for reflection under the key PlayerSpawnPoint.
 */
#include "game/configs/LevelData.h"

#include "engine/core/Transform.h"
#include "engine/reflect/FieldTraits.h"

namespace Tarnwick::DataContainers {

ENGINE_REGISTER(LevelData, t) {
    t.Field("PlayerSpawnPoint", &LevelData::PlayerSpawnPoint);
}

}  // namespace Tarnwick::DataContainers
