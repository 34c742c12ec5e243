/*
 * Registers the level list settings, computes round rewards and corrects the authored interval.
 * Loading runs ApplyAuthoringRules, which adjusts bad bounds instead of rejecting the asset.
 */
#include "game/configs/LevelsConfig.h"

#include <algorithm>
#include <limits>

namespace Tarnwick::Configs {

ENGINE_REGISTER(LevelsConfig, t) {
    t.Field("WhenAllLevelsCompletedChoose", &LevelsConfig::WhenAllLevelsCompletedChoose)
        .Field("Interval", &LevelsConfig::Interval)
        .Field("LevelSpawnPosition", &LevelsConfig::LevelSpawnPosition)
        .Field("Levels", &LevelsConfig::Levels)
        .Field("DefaultRoundReward", &LevelsConfig::DefaultRoundReward, Engine::FieldRange(0, 1000000000))
        .Field("RoundRewardIncreasePerInterval", &LevelsConfig::RoundRewardIncreasePerInterval,
               Engine::FieldRange(0, 1000000000))
        .Field("RoundRewardIncreaseInterval", &LevelsConfig::RoundRewardIncreaseInterval)
        .Field("MaxRoundReward", &LevelsConfig::MaxRoundReward, Engine::FieldRange(0, 1000000000))
        .Field("ForcedLevelPath", &LevelsConfig::ForcedLevelPath);
}

int32_t LevelsConfig::GetRoundReward(int32_t roundIndex) const {
    int64_t reward = DefaultRoundReward;
    if (roundIndex >= 1 && RoundRewardIncreaseInterval >= 1) {
        // The increase is added once per started interval: ceil(roundIndex / interval) times.
        int64_t step = RoundRewardIncreaseInterval;
        // With interval 5, round 5 gives (5 + 4) / 5 = 1 increase and round 6 gives 2, so the
        // defaults pay 60, then 70.
        int64_t times = (int64_t(roundIndex) + step - 1) / step;
        reward += times * int64_t(RoundRewardIncreasePerInterval);  // |times × inc| < 2^62
    }
    reward = std::min<int64_t>(reward, MaxRoundReward);
    return int32_t(std::max<int64_t>(reward, std::numeric_limits<int32_t>::min()));
}

void LevelsConfig::ApplyAuthoringRules() {
    // An empty list also gives 0, which keeps the clamp range valid.
    int32_t last = std::max<int32_t>(int32_t(Levels.size()) - 1, 0);
    // y goes first because x is limited by the corrected y: with 5 levels, {7, 9} becomes {4, 4}.
    Interval.y = std::clamp(Interval.y, 0, last);
    Interval.x = Interval.y == 0 ? 0 : std::clamp(Interval.x, 0, Interval.y);
}

bool LevelsConfig::OnLoaded(std::string&) {
    ApplyAuthoringRules();
    return true;
}

}  // namespace Tarnwick::Configs
