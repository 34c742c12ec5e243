#pragma once

#include <cstdint>

#include "engine/reflect/EnumTraits.h"

namespace Tarnwick::Configs {

// What a bullet does after it hits a hittable object.
enum class ProjectilePassthroughType : int32_t {
    StopOnFirst = 0,
    PassThrough = 1,
    ByDamage = 2,
};

}  // namespace Tarnwick::Configs

ENGINE_ENUM_NAMES(Tarnwick::Configs::ProjectilePassthroughType,
                  {Tarnwick::Configs::ProjectilePassthroughType::StopOnFirst, "StopOnFirst"},
                  {Tarnwick::Configs::ProjectilePassthroughType::PassThrough, "PassThrough"},
                  {Tarnwick::Configs::ProjectilePassthroughType::ByDamage, "ByDamage"});
