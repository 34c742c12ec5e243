/*
 * Loads the player's values from the store, puts unusable ones right and derives the battle squad
 * from the board slots. The steps build on each other: MConfig comes first because it supplies
 * defaults, the slot count and the hero levels; binding then brings in the stored values; the
 * repair works on what was bound; LevelIndicator is copied last. GetSquadLevels is a view computed
 * from CurrentSquad at each call.
 */
#include "game/managers/MData.h"

#include <algorithm>
#include <string>

#include "framework/core/Managers.h"
#include "game/configs/CoreConfig.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/managers/MConfig.h"

namespace Tarnwick::AppManagers {

ENGINE_REGISTER(MData, t) {}

Engine::Task<void> MData::ManagerInitialization() {
    MConfig* config = co_await Ambrel::Core::ManagersCore::Managers::ResolveAsync<MConfig>();
    if (!config) {
        LogError("MConfig couldn't be resolved; player data are not loaded");
        AbortRegistration();
        co_return;
    }
    _mConfig = config;
    // Core() is dereferenced untested because MConfig gives up its registration when that asset is
    // unset.
    const Configs::CoreConfig& core = *config->Core();

    BindBoolRP(SoundEnabled, "SoundEnabled", true, false);
    BindBoolRP(VibrationEnabled, "VibrationEnabled", true, false);
    BindIntRP(Level, "Level", 0, true);
    BindIntRP(Money, "Money", 0, false);
    BindIntRP(TutorialStepCompleted, "TutorialStepCompleted", 0, true);
    BindIntRP(GamesPlayed, "GamesPlayed", 0, false);
    BindIntRP(RoundsPlayed, "RoundsPlayed", 0, false);
    BindIntRP(WinsInARow, "WinsInARow", 0, false);
    BindIntRP(LosesInARow, "LosesInARow", 0, false);
    BindIntRP(MergeSpawnLevel, "MergeSpawnLevel", 0, false);
    BindIntRP(MaxHeroLevelReached, "MaxHeroLevelReached", 0, false);
    BindIntRP(MaxSpawnCharges, "MaxSpawnCharges", core.BaseMaxSpawnCharges, false);
    BindIntRP(CurrentSpawnCharges, "CurrentSpawnCharges", core.BaseMaxSpawnCharges, false);
    BindDateTimeRP(LastTimeGainedSpawnCharge, "LastTimeGainedSpawnCharge", Engine::DateTime::Now(), false);

    // Old slots are dropped before the resize, so a repeated initialization binds new properties.
    // The vector has its final size before the loop, so no slot moves after it was bound; a
    // negative configured count gives no slots.
    CurrentSquad.clear();
    CurrentSquad.resize(size_t(std::max(core.MaxMergeHeroesOnField, 0)));
    for (size_t i = 0; i < CurrentSquad.size(); ++i)
        BindIntRP(CurrentSquad[i], SQUAD_MEMBER_KEY_PREFIX + std::to_string(i), -1, false);

    // A repair is saved at once: otherwise every run until the next save would repair it again.
    if (RepairLoadedValues()) SaveData();
    // Taken after the repair: a stored Level of -2 shows as 0 here, not as -2.
    LevelIndicator.SetValue(Level.Value());
    co_return;
}

bool MData::RepairLoadedValues() {
    bool repaired = false;
    // Counters and amounts that can't be negative: one error each and the sound value.
    auto atLeast = [&](Engine::ReactiveProperty<int32_t>& value, const char* name, int32_t sound) {
        if (value.Value() >= 0) return;
        LogError(std::string("Stored ") + name + " " + std::to_string(value.Value()) +
                 " is negative; set to " + std::to_string(sound));
        value.SetValue(sound);
        repaired = true;
    };
    if (Level.Value() < 0) {
        LogError("Stored Level " + std::to_string(Level.Value()) + " is negative; starting from level 0");
        Level.SetValue(0);
        repaired = true;
    }
    atLeast(Money, "Money", 0);
    atLeast(GamesPlayed, "GamesPlayed", 0);
    atLeast(MaxSpawnCharges, "MaxSpawnCharges", std::max(_mConfig->Core()->BaseMaxSpawnCharges, 0));
    const Configs::HeroProgressionConfig* progression = _mConfig->HeroProgression();
    int top = progression->LevelCount() - 1;
    if (top < 0) return repaired;  // no hero levels to check against (MConfig reported it)
    // Carries the flag on under another name, because the code below declares integers called
    // repaired that hide it.
    bool repairedAny = repaired;
    for (size_t i = 0; i < CurrentSquad.size(); ++i) {
        int32_t stored = CurrentSquad[i].Value();
        // With 10 hero levels top is 9: a stored 12 becomes 9, -4 becomes -1, and an empty slot's
        // -1 stays as it is.
        int32_t repaired = std::clamp(stored, -1, top);
        if (repaired == stored) continue;
        LogError("Stored level " + std::to_string(stored) + " of squad slot " + std::to_string(i) +
                 " is outside the hero levels; set to " + std::to_string(repaired));
        CurrentSquad[i].SetValue(repaired);
        repairedAny = true;
    }
    int32_t spawn = MergeSpawnLevel.Value();
    if (spawn < 0 || spawn > top) {
        // The lower bound is 0 here, since -1 stands for "empty" in squad slots alone; with top 9,
        // a stored -1 becomes 0.
        int32_t repaired = std::clamp(spawn, 0, top);
        LogError("Stored MergeSpawnLevel " + std::to_string(spawn) + " is outside the hero levels; set to " +
                 std::to_string(repaired));
        MergeSpawnLevel.SetValue(repaired);
        repairedAny = true;
    }
    return repairedAny;
}

std::vector<int32_t> MData::GetSquadLevels() const {
    std::vector<int32_t> levels;
    for (auto& slot : CurrentSquad)
        if (slot.Value() >= 0) levels.push_back(slot.Value());
    std::stable_sort(levels.begin(), levels.end(), [](int32_t a, int32_t b) { return a > b; });
    MConfig* config = _mConfig.Get();
    if (config && config->Core()) {
        // A negative maximum is raised to 0 before the cast, as it would otherwise turn into a
        // huge size_t. Slots 2, -1, 5, 3 with a maximum of 2 give 5, 3.
        size_t cap = size_t(std::max(config->Core()->HeroesInSquadMinMax.y, 0));
        if (levels.size() > cap) levels.resize(cap);
    }
    return levels;
}

}  // namespace Tarnwick::AppManagers
