/*
 * Registers the idle, run and shot clip names as plain strings; no clip is looked up here.
 */
#include "game/configs/WeaponAnimationsPreset.h"

namespace Tarnwick::Configs {

ENGINE_REGISTER(WeaponAnimationsPreset, t) {
    t.Field("IdleAnim", &WeaponAnimationsPreset::IdleAnim)
        .Field("RunAnim", &WeaponAnimationsPreset::RunAnim)
        .Field("ShotAnim", &WeaponAnimationsPreset::ShotAnim);
}

}  // namespace Tarnwick::Configs
