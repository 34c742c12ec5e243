#pragma once

#include "engine/assets/Asset.h"

namespace Tarnwick::Configs {

// Developer switches. EnableDevPanel turns the developer panel on at start-up and, in a release
// build, keeps the log enabled. The other two are carried for the tools; the game reads neither.
class DevConfig : public Engine::Asset {
    ENGINE_OBJECT(DevConfig, Engine::Asset)
public:
    bool EnableDevPanel = false;
    bool SkipTutorial = false;
    bool DisableAds = false;
};

}  // namespace Tarnwick::Configs
