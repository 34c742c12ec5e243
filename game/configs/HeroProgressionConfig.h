#pragma once

#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Ref.h"
#include "engine/reflect/SerializedDictionary.h"
#include "game/configs/HeroInfo.h"
#include "game/configs/HeroType.h"
#include "game/configs/WeaponAnimationsPreset.h"
#include "game/configs/WeaponModelType.h"

namespace Tarnwick::Configs {

using HeroInfosDictionary = Engine::SerializedDictionary<Utilities::HeroType, HeroInfo>;
using WeaponAnimationDictionary =
    Engine::SerializedDictionary<Utilities::WeaponModelType, Engine::Ref<WeaponAnimationsPreset>>;

// The hero progression: the authored order of HeroInfos is the order of hero levels (the first
// entry is level 0). Init() builds the level-to-type table once per start-up; the lookups need it.
//
// The lookups take levels of existing heroes (0 .. LevelCount() - 1); any other level is a
// programming error and throws std::out_of_range. A type without an info, or a weapon model without
// animations, throws the same way (the dictionary's At).
class HeroProgressionConfig : public Engine::Asset {
    ENGINE_OBJECT(HeroProgressionConfig, Engine::Asset)
public:
    HeroInfosDictionary HeroInfos;
    WeaponAnimationDictionary WeaponAnims;

    void Init();
    // Number of hero levels known to the last Init().
    int LevelCount() const { return int(_progressionOrder.size()); }
    Utilities::HeroType GetTypeByLevel(int lvl) const;
    const HeroInfo& GetInfoByLevel(int lvl) const;
    // Null when the entry is authored but left empty.
    WeaponAnimationsPreset* GetWeaponAnimationsByLevel(int lvl) const;

private:
    std::vector<Utilities::HeroType> _progressionOrder;
};

}  // namespace Tarnwick::Configs
