#pragma once

#include <cstdint>

#include "engine/reflect/EnumTraits.h"

namespace Tarnwick::Configs {

// The catalogue keys of the short sounds. The first four values are fixed; the game's own sounds
// follow them.
enum class SoundTypes : int32_t {
    UIButtonClick = 0,
    PlaceHolder1 = 1,
    PlaceHolder2 = 2,
    PlaceHolder3 = 3,
    Spawn = 4,  // a hero bought onto the field
    Merge = 5,
    Shot = 6,
    Hit = 7,
    EnemyExplosion = 8,
    PickUp = 9,
    RoundWin = 10,
    RoundLose = 11,
};

}  // namespace Tarnwick::Configs

ENGINE_ENUM_NAMES(Tarnwick::Configs::SoundTypes,
                  {Tarnwick::Configs::SoundTypes::UIButtonClick, "UIButtonClick"},
                  {Tarnwick::Configs::SoundTypes::PlaceHolder1, "PlaceHolder1"},
                  {Tarnwick::Configs::SoundTypes::PlaceHolder2, "PlaceHolder2"},
                  {Tarnwick::Configs::SoundTypes::PlaceHolder3, "PlaceHolder3"},
                  {Tarnwick::Configs::SoundTypes::Spawn, "Spawn"},
                  {Tarnwick::Configs::SoundTypes::Merge, "Merge"},
                  {Tarnwick::Configs::SoundTypes::Shot, "Shot"}, {Tarnwick::Configs::SoundTypes::Hit, "Hit"},
                  {Tarnwick::Configs::SoundTypes::EnemyExplosion, "EnemyExplosion"},
                  {Tarnwick::Configs::SoundTypes::PickUp, "PickUp"},
                  {Tarnwick::Configs::SoundTypes::RoundWin, "RoundWin"},
                  {Tarnwick::Configs::SoundTypes::RoundLose, "RoundLose"});
