/*
 * Registers the three developer switches, which are all off unless the asset sets them.
 */
#include "game/configs/DevConfig.h"

namespace Tarnwick::Configs {

ENGINE_REGISTER(DevConfig, t) {
    t.Field("EnableDevPanel", &DevConfig::EnableDevPanel)
        .Field("SkipTutorial", &DevConfig::SkipTutorial)
        .Field("DisableAds", &DevConfig::DisableAds);
}

}  // namespace Tarnwick::Configs
