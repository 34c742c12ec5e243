#pragma once

#include <string>

#include "engine/assets/Asset.h"

namespace Tarnwick::Configs {

// The animation clips of one weapon model. Hero views play clips by name (the animator's states
// carry the clip names), so the clips are held here by name.
class WeaponAnimationsPreset : public Engine::Asset {
    ENGINE_OBJECT(WeaponAnimationsPreset, Engine::Asset)
public:
    std::string IdleAnim;
    std::string RunAnim;
    std::string ShotAnim;
};

}  // namespace Tarnwick::Configs
