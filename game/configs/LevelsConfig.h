#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EnumTraits.h"
#include "framework/core/Int2.h"
#include "game/configs/LevelTemplate.h"

namespace Tarnwick::Configs {

// The levels and the round rewards.
//
// Loading applies the authoring rules the editor would: Interval.y is clamped to 0..(Levels - 1),
// then Interval.x to 0..Interval.y (0 when Interval.y is 0).
//
// Authored counts, sizes, intervals and durations have ranges, declared with the fields in the
// registration: a value outside is reported (file, field, value, range) and the nearest bound used.
class LevelsConfig : public Engine::Asset {
    ENGINE_OBJECT(LevelsConfig, Engine::Asset)
public:
    // Which level to play once the level index is past the end of Levels.
    enum class OnAllCompletedChoose : int32_t {
        RandomFromAll = 0,
        LoopAll = 1,
        RandomFromInterval = 2,
        LoopInterval = 3,
    };

    OnAllCompletedChoose WhenAllLevelsCompletedChoose = OnAllCompletedChoose::RandomFromAll;
    Ambrel::Utilities::Int2 Interval{0, 0};  // inclusive range of indices into Levels
    Engine::Vector3 LevelSpawnPosition{0.0f, 0.0f, 0.0f};
    std::vector<LevelTemplate> Levels;  // level templates, in play order, each loaded when first chosen
    int32_t DefaultRoundReward = 50;
    int32_t RoundRewardIncreasePerInterval = 10;
    int32_t RoundRewardIncreaseInterval = 0;  // rounds per interval; below 1 the reward never increases
    int32_t MaxRoundReward = 500;
    std::string ForcedLevelPath;  // carried for the tools; the game does not read it

    // Interval matters only for the two interval choices.
    bool ShowInterval() const {
        return WhenAllLevelsCompletedChoose == OnAllCompletedChoose::RandomFromInterval ||
               WhenAllLevelsCompletedChoose == OnAllCompletedChoose::LoopInterval;
    }

    // DefaultRoundReward plus RoundRewardIncreasePerInterval once per started interval of
    // RoundRewardIncreaseInterval rounds (ceil(roundIndex / interval) times), at most MaxRoundReward.
    // Index 0, or an interval below 1, gives DefaultRoundReward (capped). Computed in closed form
    // with saturating arithmetic, so no interval or index can hang or overflow it.
    int32_t GetRoundReward(int32_t roundIndex) const;

    // The editor's rules, applied to the current values.
    void ApplyAuthoringRules();

protected:
    bool OnLoaded(std::string& error) override;
};

}  // namespace Tarnwick::Configs

ENGINE_ENUM_NAMES(Tarnwick::Configs::LevelsConfig::OnAllCompletedChoose,
                  {Tarnwick::Configs::LevelsConfig::OnAllCompletedChoose::RandomFromAll, "RandomFromAll"},
                  {Tarnwick::Configs::LevelsConfig::OnAllCompletedChoose::LoopAll, "LoopAll"},
                  {Tarnwick::Configs::LevelsConfig::OnAllCompletedChoose::RandomFromInterval,
                   "RandomFromInterval"},
                  {Tarnwick::Configs::LevelsConfig::OnAllCompletedChoose::LoopInterval, "LoopInterval"});
