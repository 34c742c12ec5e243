#pragma once

#include <cstdint>

#include "engine/assets/Asset.h"
#include "game/configs/ProjectilePassthroughType.h"

namespace Tarnwick::Configs {

// The numbers of one weapon: how often, how far, how fast and how hard it shoots. A hero's preset
// comes from the HeroInfo of its level; damage grows further with the level (CoreConfig.HeroDpsExponent).
//
// Authored counts, sizes, intervals and durations have ranges, declared with the fields in the
// registration: a value outside is reported (file, field, value, range) and the nearest bound used.
class WeaponStatsPreset : public Engine::Asset {
    ENGINE_OBJECT(WeaponStatsPreset, Engine::Asset)
public:
    float FireInterval = 0.5f;       // seconds between shots
    float FireRange = 8.0f;          // targeting range, world units
    float BulletsVelocity = 10.0f;   // units per second
    float BulletDamage = 10.0f;      // damage of one bullet at hero level 0
    float BulletDespawnTime = 1.0f;  // bullet lifetime, seconds
    // Degrees: random deviation of every bullet, and the step between bullets of an even spread.
    float InaccuracyAngle = 0.0f;
    int32_t BulletsCount = 1;  // bullets per shot
    ProjectilePassthroughType PassthroughType = ProjectilePassthroughType::StopOnFirst;
    bool EvenSpread = false;  // spread the bullets of a shot in an even fan
};

}  // namespace Tarnwick::Configs
