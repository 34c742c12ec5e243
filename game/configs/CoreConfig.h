#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "framework/core/Int2.h"
#include "game/configs/EnemySpawnInfo.h"

namespace Tarnwick::Configs {

// The core tuning of the merge board and the battle, and the three formulas that size a round.
//
// The formulas take the squad size (heroes in the battle) and the level index (0 for the first).
// One curve, MaxEnemiesPerLevelCurve, maps both the level ratio level / MaxLevel and the squad
// ratio squadSize / HeroesInSquadMinMax.y; past its keys it holds its end values. A divisor that
// is not positive gives a ratio of 1 instead of dividing by it (a fresh asset has both at 0).
//
// Authored counts, sizes, intervals and durations have ranges, declared with the fields in the
// registration: a value outside is reported (file, field, value, range) and the nearest bound used.
class CoreConfig : public Engine::Asset {
    ENGINE_OBJECT(CoreConfig, Engine::Asset)
public:
    Engine::Ref<Engine::GameObject> MergeHeroTemplate;
    Engine::Ref<Engine::GameObject> PlayerSquadTemplate;
    Engine::Ref<Engine::GameObject> SquadHeroTemplate;
    Engine::Ref<Engine::GameObject> EnemySuicideExplosionPS;
    int32_t MaxMergeHeroesOnField = 16;  // squad slots, and the SquadMember_<i> keys
    // x: fewest heroes on the board that allow a battle; y: most heroes taken into battle.
    Ambrel::Utilities::Int2 HeroesInSquadMinMax{0, 0};
    int32_t BaseMaxSpawnCharges = 5;
    float BaseSpawnChargeCooldown = 5.0f;         // seconds to regain one charge
    std::vector<EnemySpawnInfo> EnemySpawnInfos;  // enemy tiers, in tier order
    float EnemySpawnClusterSize = 0.75f;          // chance 0..1 that a due spawn joins a larger cluster
    Engine::Vector2 EnemySpawnRadiusMinMax{0.0f, 0.0f};
    Ambrel::Utilities::Int2 EnemyStartNumberMinMax{10, 100};  // x inclusive, y exclusive
    Engine::Vector2 EnemySpawnInterval{0.0f, 0.0f};           // seconds, smallest (x) to largest (y) squad
    Ambrel::Utilities::Int2 TotalEnemiesPerLevelMinMax{0, 0};
    Engine::AnimationCurve MaxEnemiesPerLevelCurve;
    float MaxDifficultyByLevelMultiplier = 2.0f;  // M
    int32_t MaxLevel = 0;                         // level count at which the level ratio reaches 1
    float HeroHpPerLevel = 15.0f;                 // a hero of level L gets HeroHpPerLevel × (L + 1)
    float HeroDpsExponent = 1.25f;                // bullet damage × HeroDpsExponent^level

    // 1 + M × (c × (M − 1)) with c the curve at level / MaxLevel. The squad size is not used.
    float GetTotalDifficultyMultiplier(int32_t squadSize, int32_t level) const;
    // The blend of TotalEnemiesPerLevelMinMax at the curve of the squad ratio (clamped to 0..1),
    // times the difficulty multiplier, truncated toward zero. A non-finite product gives 0; a
    // product beyond the int range is clamped to it.
    int32_t GetMaxEnemiesBySquadSize(int32_t squadSize, int32_t level) const;
    // The blend of EnemySpawnInterval at the same point, divided by the difficulty multiplier.
    // Not guarded: callers treat a result that is not a finite positive number as invalid.
    float GetSpawnIntervalBySquadSize(int32_t squadSize, int32_t level) const;

    float LevelRatio(int32_t level) const;
    float SquadRatio(int32_t squadSize) const;

private:
    float SquadBlend(int32_t squadSize) const;
};

}  // namespace Tarnwick::Configs
