/*
 * Resolves a hero level to its type, then its info, then its weapon's animations, each lookup
 * building on the one before. The type lookup alone checks the level, against the order table that
 * Init fills.
 */
#include "game/configs/HeroProgressionConfig.h"

#include <stdexcept>
#include <string>

namespace Tarnwick::Configs {

ENGINE_REGISTER(HeroProgressionConfig, t) {
    t.Field("HeroInfos", &HeroProgressionConfig::HeroInfos)
        .Field("WeaponAnims", &HeroProgressionConfig::WeaponAnims);
}

void HeroProgressionConfig::Init() {
    // Clearing first lets a repeated Init rebuild the table instead of appending the same levels
    // again.
    _progressionOrder.clear();
    _progressionOrder.reserve(HeroInfos.Count());
    for (auto& [type, info] : HeroInfos)
        _progressionOrder.push_back(type);
}

Utilities::HeroType HeroProgressionConfig::GetTypeByLevel(int lvl) const {
    // Before Init the count is 0, so level 0 throws too.
    if (lvl < 0 || lvl >= LevelCount())
        throw std::out_of_range("HeroProgressionConfig: no hero level " + std::to_string(lvl) +
                                " (levels 0.." + std::to_string(LevelCount() - 1) + ")");
    return _progressionOrder[size_t(lvl)];
}

const HeroInfo& HeroProgressionConfig::GetInfoByLevel(int lvl) const {
    return HeroInfos.At(GetTypeByLevel(lvl));
}

WeaponAnimationsPreset* HeroProgressionConfig::GetWeaponAnimationsByLevel(int lvl) const {
    return WeaponAnims.At(GetInfoByLevel(lvl).WeaponModelType).Get();
}

}  // namespace Tarnwick::Configs
