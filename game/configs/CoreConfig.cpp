#include "game/configs/CoreConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarnwick::Configs {

ENGINE_REGISTER(CoreConfig, t) {
    t.Field("MergeHeroTemplate", &CoreConfig::MergeHeroTemplate)
        .Field("PlayerSquadTemplate", &CoreConfig::PlayerSquadTemplate)
        .Field("SquadHeroTemplate", &CoreConfig::SquadHeroTemplate)
        .Field("EnemySuicideExplosionPS", &CoreConfig::EnemySuicideExplosionPS)
        .Field("MaxMergeHeroesOnField", &CoreConfig::MaxMergeHeroesOnField)
        .Field("HeroesInSquadMinMax", &CoreConfig::HeroesInSquadMinMax)
        .Field("BaseMaxSpawnCharges", &CoreConfig::BaseMaxSpawnCharges)
        .Field("BaseSpawnChargeCooldown", &CoreConfig::BaseSpawnChargeCooldown)
        .Field("EnemySpawnInfos", &CoreConfig::EnemySpawnInfos)
        .Field("EnemySpawnClusterSize", &CoreConfig::EnemySpawnClusterSize)
        .Field("EnemySpawnRadiusMinMax", &CoreConfig::EnemySpawnRadiusMinMax)
        .Field("EnemyStartNumberMinMax", &CoreConfig::EnemyStartNumberMinMax)
        .Field("EnemySpawnInterval", &CoreConfig::EnemySpawnInterval)
        .Field("TotalEnemiesPerLevelMinMax", &CoreConfig::TotalEnemiesPerLevelMinMax)
        .Field("MaxEnemiesPerLevelCurve", &CoreConfig::MaxEnemiesPerLevelCurve)
        .Field("MaxDifficultyByLevelMultiplier", &CoreConfig::MaxDifficultyByLevelMultiplier)
        .Field("MaxLevel", &CoreConfig::MaxLevel)
        .Field("HeroHpPerLevel", &CoreConfig::HeroHpPerLevel)
        .Field("HeroDpsExponent", &CoreConfig::HeroDpsExponent);
}

namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

float CoreConfig::LevelRatio(int32_t level) const {
    return MaxLevel > 0 ? float(level) / float(MaxLevel) : 1.0f;
}

float CoreConfig::SquadRatio(int32_t squadSize) const {
    return HeroesInSquadMinMax.y > 0 ? float(squadSize) / float(HeroesInSquadMinMax.y) : 1.0f;
}

float CoreConfig::SquadBlend(int32_t squadSize) const {
    return MaxEnemiesPerLevelCurve.Evaluate(SquadRatio(squadSize));
}

float CoreConfig::GetTotalDifficultyMultiplier(int32_t, int32_t level) const {
    float c = MaxEnemiesPerLevelCurve.Evaluate(LevelRatio(level));
    float m = MaxDifficultyByLevelMultiplier;
    return 1.0f + m * (c * (m - 1.0f));
}

int32_t CoreConfig::GetMaxEnemiesBySquadSize(int32_t squadSize, int32_t level) const {
    float t = SquadBlend(squadSize);
    float base = Lerp(float(TotalEnemiesPerLevelMinMax.x), float(TotalEnemiesPerLevelMinMax.y), t);
    // The product in float, as authored values are: 10 × 1.3f is 13, not 12.99…
    float product = base * GetTotalDifficultyMultiplier(squadSize, level);
    if (!std::isfinite(product)) return 0;
    double result =
        std::clamp<double>(product, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return int32_t(result);
}

float CoreConfig::GetSpawnIntervalBySquadSize(int32_t squadSize, int32_t level) const {
    float t = SquadBlend(squadSize);
    float base = Lerp(EnemySpawnInterval.x, EnemySpawnInterval.y, t);
    return base / GetTotalDifficultyMultiplier(squadSize, level);
}

}  // namespace Tarnwick::Configs
