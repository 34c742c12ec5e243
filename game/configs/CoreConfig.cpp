/*
 * Registers the tuning fields with their allowed ranges and computes how many enemies a round
 * holds and how quickly they spawn. Both results start the same way: the squad size becomes a
 * ratio, the curve turns it into a blend, and the blend picks a base between an authored pair. The
 * level then gives a difficulty multiplier through the same curve, which multiplies the enemy
 * count and divides the interval.
 */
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
        .Field("MaxMergeHeroesOnField", &CoreConfig::MaxMergeHeroesOnField, Engine::FieldRange(1, 64))
        .Field("HeroesInSquadMinMax", &CoreConfig::HeroesInSquadMinMax, Engine::FieldRange(0, 64))
        .Field("BaseMaxSpawnCharges", &CoreConfig::BaseMaxSpawnCharges, Engine::FieldRange(1, 100))
        .Field("BaseSpawnChargeCooldown", &CoreConfig::BaseSpawnChargeCooldown,
               Engine::FieldRange(0.1, 86400))
        .Field("EnemySpawnInfos", &CoreConfig::EnemySpawnInfos)
        .Field("EnemySpawnClusterSize", &CoreConfig::EnemySpawnClusterSize, Engine::FieldRange(0, 1))
        .Field("EnemySpawnRadiusMinMax", &CoreConfig::EnemySpawnRadiusMinMax, Engine::FieldRange(0, 1000))
        .Field("EnemyStartNumberMinMax", &CoreConfig::EnemyStartNumberMinMax, Engine::FieldRange(0, 1000))
        .Field("EnemySpawnInterval", &CoreConfig::EnemySpawnInterval, Engine::FieldRange(0.01, 3600))
        .Field("TotalEnemiesPerLevelMinMax", &CoreConfig::TotalEnemiesPerLevelMinMax,
               Engine::FieldRange(0, 10000))
        .Field("MaxEnemiesPerLevelCurve", &CoreConfig::MaxEnemiesPerLevelCurve)
        .Field("MaxDifficultyByLevelMultiplier", &CoreConfig::MaxDifficultyByLevelMultiplier,
               Engine::FieldRange(0, 100))
        .Field("MaxLevel", &CoreConfig::MaxLevel, Engine::FieldRange(0, 100000))
        .Field("HeroHpPerLevel", &CoreConfig::HeroHpPerLevel, Engine::FieldRange(0.1, 1000000))
        .Field("HeroDpsExponent", &CoreConfig::HeroDpsExponent, Engine::FieldRange(0, 10));
}

namespace {
float Lerp(float a, float b, float t) {
    // Clamping t matters because a curve may leave 0..1: Lerp(10, 100, 1.5) gives 100, not 145.
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

float CoreConfig::LevelRatio(int32_t level) const {
    // The casts avoid integer division, so level 5 of 20 gives 0.25. Nothing is clamped: level 30
    // of 20 gives 1.5.
    return MaxLevel > 0 ? float(level) / float(MaxLevel) : 1.0f;
}

float CoreConfig::SquadRatio(int32_t squadSize) const {
    return HeroesInSquadMinMax.y > 0 ? float(squadSize) / float(HeroesInSquadMinMax.y) : 1.0f;
}

float CoreConfig::SquadBlend(int32_t squadSize) const {
    return MaxEnemiesPerLevelCurve.Evaluate(SquadRatio(squadSize));
}

float CoreConfig::GetTotalDifficultyMultiplier(int32_t, int32_t level) const {
    // The curve value is not clamped here, so a curve above 1 pushes the result further. With m =
    // 2 and c = 0.5 the multiplier is 1 + 2 × 0.5 × 1 = 2. An m of 0 or 1 gives 1 at every level,
    // and an m between them gives less than 1 when c is positive.
    float c = MaxEnemiesPerLevelCurve.Evaluate(LevelRatio(level));
    float m = MaxDifficultyByLevelMultiplier;
    return 1.0f + m * (c * (m - 1.0f));
}

int32_t CoreConfig::GetMaxEnemiesBySquadSize(int32_t squadSize, int32_t level) const {
    float t = SquadBlend(squadSize);
    // For a pair of 20 and 60, t = 0.5 gives 40, and a multiplier of 2 makes that 80 enemies.
    float base = Lerp(float(TotalEnemiesPerLevelMinMax.x), float(TotalEnemiesPerLevelMinMax.y), t);
    // The product in float, as authored values are: 10 × 1.3f is 13, not 12.99…
    float product = base * GetTotalDifficultyMultiplier(squadSize, level);
    // This must come before the clamp, which would let NaN through to an undefined integer
    // conversion.
    if (!std::isfinite(product)) return 0;
    // Double holds both int32 limits exactly, whereas float would round the upper one to
    // 2147483648, too large for the cast.
    double result =
        std::clamp<double>(product, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return int32_t(result);
}

float CoreConfig::GetSpawnIntervalBySquadSize(int32_t squadSize, int32_t level) const {
    float t = SquadBlend(squadSize);
    // With 2 and 1 seconds and t = 0.5 the base is 1.5; a multiplier of 2 halves it to 0.75.
    float base = Lerp(EnemySpawnInterval.x, EnemySpawnInterval.y, t);
    return base / GetTotalDifficultyMultiplier(squadSize, level);
}

}  // namespace Tarnwick::Configs
