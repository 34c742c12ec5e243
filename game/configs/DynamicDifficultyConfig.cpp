#include "game/configs/DynamicDifficultyConfig.h"

#include <algorithm>
#include <cmath>

namespace Tarnwick::Configs {

ENGINE_REGISTER(DynamicDifficultyConfig, t) {
    t.Field("MinMaxDifficulties", &DynamicDifficultyConfig::MinMaxDifficulties)
        .Field("MatchesCoundStartAfter", &DynamicDifficultyConfig::MatchesCoundStartAfter)
        .Field("WinsInARowToIncreaseDifficulty", &DynamicDifficultyConfig::WinsInARowToIncreaseDifficulty)
        .Field("LosesInARowToDecreaseDifficulty", &DynamicDifficultyConfig::LosesInARowToDecreaseDifficulty);
}

void DynamicDifficultyConfig::ApplyAuthoringRules() {
    MinMaxDifficulties.x = std::trunc(MinMaxDifficulties.x);
    MinMaxDifficulties.y = std::trunc(MinMaxDifficulties.y);
    MatchesCoundStartAfter = std::max(MatchesCoundStartAfter, 0);
    WinsInARowToIncreaseDifficulty = std::max(WinsInARowToIncreaseDifficulty, 1);
    LosesInARowToDecreaseDifficulty = std::max(LosesInARowToDecreaseDifficulty, 1);
}

bool DynamicDifficultyConfig::OnLoaded(std::string&) {
    ApplyAuthoringRules();
    return true;
}

}  // namespace Tarnwick::Configs
