/*
 * Registers one weapon's numbers together with the limits that authored values must keep.
 */
#include "game/configs/WeaponStatsPreset.h"

namespace Tarnwick::Configs {

ENGINE_REGISTER(WeaponStatsPreset, t) {
    // The lower bounds keep the interval, velocity and lifetime above zero and give each shot at
    // least one bullet. An interval of 0.02 seconds means at most 50 shots per second.
    t.Field("FireInterval", &WeaponStatsPreset::FireInterval, Engine::FieldRange(0.02, 60))
        .Field("FireRange", &WeaponStatsPreset::FireRange, Engine::FieldRange(0, 1000))
        .Field("BulletsVelocity", &WeaponStatsPreset::BulletsVelocity, Engine::FieldRange(0.1, 1000))
        .Field("BulletDamage", &WeaponStatsPreset::BulletDamage, Engine::FieldRange(0, 1000000))
        .Field("BulletDespawnTime", &WeaponStatsPreset::BulletDespawnTime, Engine::FieldRange(0.01, 60))
        .Field("InaccuracyAngle", &WeaponStatsPreset::InaccuracyAngle, Engine::FieldRange(0, 180))
        .Field("BulletsCount", &WeaponStatsPreset::BulletsCount, Engine::FieldRange(1, 64))
        .Field("PassthroughType", &WeaponStatsPreset::PassthroughType)
        .Field("EvenSpread", &WeaponStatsPreset::EvenSpread);
}

}  // namespace Tarnwick::Configs
