#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Ref.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/data/DataManager.h"

namespace Tarnwick::AppManagers {

class MConfig;

// All persistent player data and settings, as reactive values bound to store keys. Other parts
// read and assign the values directly; every change of a bound value is written to its key, and
// the keys marked "flush" below also save the store at once (the others reach the disk with the
// next save). A fresh store gets every key written with its default at initialization.
//
// Keys (default; flush): "SoundEnabled", "VibrationEnabled" (true); "Level" (0; flush), "Money",
// "TutorialStepCompleted" (0; flush), "GamesPlayed", "RoundsPlayed", "WinsInARow", "LosesInARow",
// "MergeSpawnLevel", "MaxHeroLevelReached" (0); "MaxSpawnCharges", "CurrentSpawnCharges"
// (CoreConfig.BaseMaxSpawnCharges); "LastTimeGainedSpawnCharge" (the local time of binding);
// "SquadMember_<i>" for each of CoreConfig.MaxMergeHeroesOnField slots (-1, empty).
// LevelIndicator (set from Level at initialization) and CurrentDifficulty (0 each launch) are not
// stored.
//
// Initialization waits for MConfig; without it nothing is bound and MData never registers.
// Stored values that would break their readers are repaired as they load, with one error each: a
// negative Level, Money or GamesPlayed becomes 0, a negative MaxSpawnCharges becomes
// CoreConfig.BaseMaxSpawnCharges, a squad slot above the top hero level becomes the top level and
// one below -1 becomes -1, MergeSpawnLevel is kept within the hero levels. Repairs are saved at
// once. CurrentSquad is rebuilt on every initialization.
class MData : public Ambrel::Modules::Data::DataManager<MData> {
    ENGINE_OBJECT(MData, Ambrel::Modules::Data::DataManager<MData>)
public:
    Engine::ReactiveProperty<bool> SoundEnabled;
    Engine::ReactiveProperty<bool> VibrationEnabled;
    Engine::ReactiveProperty<int32_t> Level;
    Engine::ReactiveProperty<int32_t> Money;
    Engine::ReactiveProperty<int32_t> TutorialStepCompleted;
    Engine::ReactiveProperty<int32_t> GamesPlayed;
    Engine::ReactiveProperty<int32_t> MergeSpawnLevel;
    Engine::ReactiveProperty<int32_t> MaxHeroLevelReached;
    // Level of the hero in each squad slot (a hero's OrderID), -1 for an empty slot.
    std::vector<Engine::ReactiveProperty<int32_t>> CurrentSquad;
    Engine::ReactiveProperty<int32_t> MaxSpawnCharges;
    Engine::ReactiveProperty<int32_t> CurrentSpawnCharges;
    Engine::ReactiveProperty<Engine::DateTime> LastTimeGainedSpawnCharge;
    Engine::ReactiveProperty<int32_t> LevelIndicator;
    Engine::ReactiveProperty<int32_t> CurrentDifficulty;
    Engine::ReactiveProperty<int32_t> RoundsPlayed;
    Engine::ReactiveProperty<int32_t> WinsInARow;
    Engine::ReactiveProperty<int32_t> LosesInARow;

    // The levels of the occupied slots, highest first (equal levels in slot order), at most
    // CoreConfig.HeroesInSquadMinMax.y of them: the squad of the coming battle.
    std::vector<int32_t> GetSquadLevels() const;

    static constexpr const char* SQUAD_MEMBER_KEY_PREFIX = "SquadMember_";

protected:
    Engine::Task<void> ManagerInitialization() override;

private:
    // True when a value was repaired.
    bool RepairLoadedValues();

    Engine::Ref<MConfig> _mConfig;
};

}  // namespace Tarnwick::AppManagers
