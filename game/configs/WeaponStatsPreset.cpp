#include "game/configs/WeaponStatsPreset.h"

namespace Tarnwick::Configs {

ENGINE_REGISTER(WeaponStatsPreset, t) {
    t.Field("FireInterval", &WeaponStatsPreset::FireInterval)
        .Field("FireRange", &WeaponStatsPreset::FireRange)
        .Field("BulletsVelocity", &WeaponStatsPreset::BulletsVelocity)
        .Field("BulletDamage", &WeaponStatsPreset::BulletDamage)
        .Field("BulletDespawnTime", &WeaponStatsPreset::BulletDespawnTime)
        .Field("InaccuracyAngle", &WeaponStatsPreset::InaccuracyAngle)
        .Field("BulletsCount", &WeaponStatsPreset::BulletsCount)
        .Field("PassthroughType", &WeaponStatsPreset::PassthroughType)
        .Field("EvenSpread", &WeaponStatsPreset::EvenSpread);
}

}  // namespace Tarnwick::Configs
