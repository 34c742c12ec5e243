/*
 * Numbers the vibration keys and pairs each with a text name for reflection. A new key needs a
 * line in both lists. The numbering is separate from the sounds': Spawn is 3 here but 4 in
 * SoundTypes.
 */
#pragma once

#include <cstdint>

#include "engine/reflect/EnumTraits.h"

namespace Tarnwick::Configs {

// The catalogue keys of the vibrations.
enum class VibrationsTypes : int32_t {
    UIButtonClick = 0,
    RoundWin = 1,
    RoundLose = 2,
    Spawn = 3,
    EnemyExplosion = 4,
};

}  // namespace Tarnwick::Configs

ENGINE_ENUM_NAMES(Tarnwick::Configs::VibrationsTypes,
                  {Tarnwick::Configs::VibrationsTypes::UIButtonClick, "UIButtonClick"},
                  {Tarnwick::Configs::VibrationsTypes::RoundWin, "RoundWin"},
                  {Tarnwick::Configs::VibrationsTypes::RoundLose, "RoundLose"},
                  {Tarnwick::Configs::VibrationsTypes::Spawn, "Spawn"},
                  {Tarnwick::Configs::VibrationsTypes::EnemyExplosion, "EnemyExplosion"});
