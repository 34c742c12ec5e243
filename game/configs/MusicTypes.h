#pragma once

#include <cstdint>

#include "engine/reflect/EnumTraits.h"

namespace Tarnwick::Configs {

// The catalogue keys of the music loops.
enum class MusicTypes : int32_t {
    DefaultMusic = 0,
};

}  // namespace Tarnwick::Configs

ENGINE_ENUM_NAMES(Tarnwick::Configs::MusicTypes,
                  {Tarnwick::Configs::MusicTypes::DefaultMusic, "DefaultMusic"});
