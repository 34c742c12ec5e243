#pragma once

#include <cstdint>

#include "engine/reflect/EnumTraits.h"

namespace Tarnwick::Utilities {

// The weapon model a hero holds; selects its animations and its muzzle.
enum class WeaponModelType : int32_t {
    Pistol = 0,
    Uzi = 1,
    Rifle = 2,
    Shotgun = 3,
    Crossbow = 4,
};

}  // namespace Tarnwick::Utilities

ENGINE_ENUM_NAMES(Tarnwick::Utilities::WeaponModelType,
                  {Tarnwick::Utilities::WeaponModelType::Pistol, "Pistol"},
                  {Tarnwick::Utilities::WeaponModelType::Uzi, "Uzi"},
                  {Tarnwick::Utilities::WeaponModelType::Rifle, "Rifle"},
                  {Tarnwick::Utilities::WeaponModelType::Shotgun, "Shotgun"},
                  {Tarnwick::Utilities::WeaponModelType::Crossbow, "Crossbow"});
