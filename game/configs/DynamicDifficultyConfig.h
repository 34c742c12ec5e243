#pragma once

#include <cstdint>

#include "engine/assets/Asset.h"
#include "engine/core/MathTypes.h"

namespace Tarnwick::Configs {

// Tuning of the dynamic difficulty step, kept from win and loss streaks.
//
// Loading applies the authoring rules the editor would: both MinMaxDifficulties components are
// truncated to whole numbers, MatchesCoundStartAfter is raised to at least 0 and the two streak
// lengths to at least 1.
//
// Authored counts, sizes, intervals and durations have ranges, declared with the fields in the
// registration: a value outside is reported (file, field, value, range) and the nearest bound used.
class DynamicDifficultyConfig : public Engine::Asset {
    ENGINE_OBJECT(DynamicDifficultyConfig, Engine::Asset)
public:
    Engine::Vector2 MinMaxDifficulties{0.0f, 0.0f};  // lowest (x) and highest (y) step, whole numbers
    int32_t MatchesCoundStartAfter = 0;              // rounds played before the difficulty adapts
    int32_t WinsInARowToIncreaseDifficulty = 1;
    int32_t LosesInARowToDecreaseDifficulty = 1;

    // The editor's rules, applied to the current values.
    void ApplyAuthoringRules();

protected:
    bool OnLoaded(std::string& error) override;
};

}  // namespace Tarnwick::Configs
