#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/StructTraits.h"
#include "game/configs/WeaponModelType.h"
#include "game/configs/WeaponStatsPreset.h"

namespace Tarnwick::Configs {

// What a hero of one progression step carries: its weapon model, the weapon's numbers and the
// templates of its bullet and of the bullet's hit effect.
struct HeroInfo {
    Utilities::WeaponModelType WeaponModelType = Utilities::WeaponModelType::Pistol;
    Engine::Ref<Configs::WeaponStatsPreset> WeaponStatsPreset;
    Engine::Ref<Engine::GameObject> ProjectileTemplate;
    Engine::Ref<Engine::GameObject> ProjectileHitFXTemplate;

    template <class V>
    void Fields(V&& v) {
        v("WeaponModelType", WeaponModelType);
        v("WeaponStatsPreset", WeaponStatsPreset);
        v("ProjectileTemplate", ProjectileTemplate);
        v("ProjectileHitFXTemplate", ProjectileHitFXTemplate);
    }
};

}  // namespace Tarnwick::Configs
