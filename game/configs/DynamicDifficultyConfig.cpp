/*
 * Registers the streak tuning with its ranges and normalises the values after loading. OnLoaded
 * does this through ApplyAuthoringRules, which can also be called directly after values are set in
 * code.
 */
#include "game/configs/DynamicDifficultyConfig.h"

#include <algorithm>
#include <cmath>

namespace Tarnwick::Configs {

ENGINE_REGISTER(DynamicDifficultyConfig, t) {
    t.Field("MinMaxDifficulties", &DynamicDifficultyConfig::MinMaxDifficulties,
            Engine::FieldRange(-1000, 1000))
        .Field("MatchesCoundStartAfter", &DynamicDifficultyConfig::MatchesCoundStartAfter,
               Engine::FieldRange(0, 1000000))
        .Field("WinsInARowToIncreaseDifficulty", &DynamicDifficultyConfig::WinsInARowToIncreaseDifficulty,
               Engine::FieldRange(1, 1000))
        .Field("LosesInARowToDecreaseDifficulty", &DynamicDifficultyConfig::LosesInARowToDecreaseDifficulty,
               Engine::FieldRange(1, 1000));
}

void DynamicDifficultyConfig::ApplyAuthoringRules() {
    // Truncation goes toward zero, so -2.7 becomes -2 and 2.7 becomes 2.
    MinMaxDifficulties.x = std::trunc(MinMaxDifficulties.x);
    MinMaxDifficulties.y = std::trunc(MinMaxDifficulties.y);
    // These lower bounds match the registered ranges and also cover values that were set without
    // going through the loader.
    MatchesCoundStartAfter = std::max(MatchesCoundStartAfter, 0);
    WinsInARowToIncreaseDifficulty = std::max(WinsInARowToIncreaseDifficulty, 1);
    LosesInARowToDecreaseDifficulty = std::max(LosesInARowToDecreaseDifficulty, 1);
}

// The rules correct values instead of rejecting them, so loading succeeds here and the error text
// stays unused.
bool DynamicDifficultyConfig::OnLoaded(std::string&) {
    ApplyAuthoringRules();
    return true;
}

}  // namespace Tarnwick::Configs
