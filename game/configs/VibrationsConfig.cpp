/*
 * Registers the vibration dictionary under the single key Vibrations.
 */
#include "game/configs/VibrationsConfig.h"

namespace Tarnwick::Configs {

ENGINE_REGISTER(VibrationsConfig, t) {
    t.Field("Vibrations", &VibrationsConfig::Vibrations);
}

}  // namespace Tarnwick::Configs
