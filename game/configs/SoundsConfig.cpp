/*
 * Registers both audio dictionaries under the keys Music and Sounds.
 */
#include "game/configs/SoundsConfig.h"

namespace Tarnwick::Configs {

ENGINE_REGISTER(SoundsConfig, t) {
    t.Field("Music", &SoundsConfig::Music).Field("Sounds", &SoundsConfig::Sounds);
}

}  // namespace Tarnwick::Configs
