/*
 * Pins down the arithmetic of the config classes with small hand-built objects, without loading
 * assets. Most rules are tables of named cases: a test copies a case into a fresh config, calls
 * the formula and compares the result. The cases sit at the edges, such as zero divisors, values
 * past a maximum, products too large for an int and truncated fractions. Hero progression adds an
 * order of calls, as its levels exist only after Init and follow the entries present at that
 * moment.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <stdexcept>

#include "game/configs/CoreConfig.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/configs/LevelsConfig.h"

namespace {

using Engine::AnimationCurve;
using Tarnwick::Configs::CoreConfig;
using Tarnwick::Configs::HeroProgressionConfig;
using Tarnwick::Configs::LevelsConfig;
using Tarnwick::Utilities::HeroType;
using Tarnwick::Utilities::WeaponModelType;

// The identity on 0..1, so a curve value equals the level ratio and expected numbers can be worked
// out by hand.
AnimationCurve Line() {
    return AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
}

// --- difficulty multiplier ---

struct DifficultyCase {
    const char* name;
    AnimationCurve curve;
    float m;
    int maxLevel;
    int level;
    // With c as the curve's value at level / maxLevel, this is 1 + m * c * (m - 1).
    float expected;
};
// Lets GoogleTest print a failing case by name and not as raw bytes.
void PrintTo(const DifficultyCase& c, std::ostream* os) {
    *os << c.name;
}

class DifficultyMultiplier : public ::testing::TestWithParam<DifficultyCase> {};

// M3AtTheTop has c = 1 and gives 1 + 3 * 1 * 2 = 7. FractionalLevelRatio has c = 1/4 and gives 1 +
// 2 * 0.25 * 1 = 1.5.
TEST_P(DifficultyMultiplier, Is1PlusMTimesCurveTimesMMinus1) {
    const auto& c = GetParam();
    CoreConfig core;
    core.MaxEnemiesPerLevelCurve = c.curve;
    core.MaxDifficultyByLevelMultiplier = c.m;
    core.MaxLevel = c.maxLevel;
    EXPECT_FLOAT_EQ(core.GetTotalDifficultyMultiplier(3, c.level), c.expected);
    EXPECT_FLOAT_EQ(core.GetTotalDifficultyMultiplier(99, c.level), c.expected)
        << "the squad size is not used";
}

// A maximum level of 0 counts as ratio 1 instead of dividing by zero, and a curve without keys
// counts as 0, which leaves the multiplier at 1. With m = 1 the last factor is 0, so the level has
// no effect.
INSTANTIATE_TEST_SUITE_P(
    Table, DifficultyMultiplier,
    ::testing::Values(DifficultyCase{"FirstLevelWithCurveZeroIsOneForM2", Line(), 2.0f, 10, 0, 1.0f},
                      DifficultyCase{"FirstLevelWithCurveZeroIsOneForM7", Line(), 7.0f, 10, 0, 1.0f},
                      DifficultyCase{"HalfWay", Line(), 2.0f, 10, 5, 2.0f},
                      DifficultyCase{"AtMaxLevelWithDefaultMIsThree", Line(), 2.0f, 10, 10, 3.0f},
                      DifficultyCase{"PastMaxLevelTheCurveHoldsItsEnd", Line(), 2.0f, 10, 25, 3.0f},
                      DifficultyCase{"M3AtTheTop", Line(), 3.0f, 10, 10, 7.0f},
                      DifficultyCase{"MOneNeverChanges", Line(), 1.0f, 10, 10, 1.0f},
                      DifficultyCase{"FractionalLevelRatio", Line(), 2.0f, 4, 1, 1.5f},
                      DifficultyCase{"MaxLevelZeroTakesTheFullRatio", Line(), 2.0f, 0, 0, 3.0f},
                      DifficultyCase{"NoCurveKeysIsOne", AnimationCurve(), 2.0f, 10, 10, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- enemies per round and spawn interval ---

struct RoundSizeCase {
    const char* name;
    int enemiesMin, enemiesMax;
    // Min and max are the ends for the smallest and the largest squad, not an ordering: most cases
    // go from 2.0 down to 1.0, so bigger squads meet enemies faster.
    float intervalMin, intervalMax;
    int squadMax;
    int maxLevel;
    float m;
    int squad;
    int level;
    int enemies;
    float interval;
};
void PrintTo(const RoundSizeCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundSize : public ::testing::TestWithParam<RoundSizeCase> {};

// The enemy count is multiplied by the difficulty and the interval divided by it. For
// FullSquadAtMaxLevel the blend gives 60 and 1.0, the multiplier is 3, and the results are 180 and
// 1/3.
TEST_P(RoundSize, BlendOfTheSquadRatioScaledByTheDifficulty) {
    const auto& c = GetParam();
    CoreConfig core;
    core.MaxEnemiesPerLevelCurve = Line();
    core.TotalEnemiesPerLevelMinMax = {c.enemiesMin, c.enemiesMax};
    core.EnemySpawnInterval = {c.intervalMin, c.intervalMax};
    // The lower bound of 1 takes no part in the ratio: 3 of 6 heroes is 0.5, giving 20 + 0.5 * 40
    // = 40, whereas measuring from 1 would give 36.
    core.HeroesInSquadMinMax = {1, c.squadMax};
    core.MaxLevel = c.maxLevel;
    core.MaxDifficultyByLevelMultiplier = c.m;
    EXPECT_EQ(core.GetMaxEnemiesBySquadSize(c.squad, c.level), c.enemies);
    EXPECT_FLOAT_EQ(core.GetSpawnIntervalBySquadSize(c.squad, c.level), c.interval);
}

// The squad ratio stops at 1, so 12 heroes of 6 count as a full squad, and a maximum of 0 also
// takes the full ratio. In HighFractionStillTruncates the multiplier is 1 + 1.3 * 0.3 = 1.39, and
// 13.9 enemies become 13, where rounding would give 14.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundSize,
    ::testing::Values(
        // 10 enemies × 1.55 = 15.5 truncates to 15: level 11 of 40 gives c = 0.275 and 1 + 2c = 1.55.
        RoundSizeCase{"TruncatesTowardZero", 10, 10, 2.0f, 2.0f, 6, 40, 2.0f, 3, 11, 15, 2.0f / 1.55f},
        RoundSizeCase{"SmallestSquadFirstLevel", 20, 60, 2.0f, 1.0f, 6, 10, 2.0f, 0, 0, 20, 2.0f},
        RoundSizeCase{"HalfSquadFirstLevel", 20, 60, 2.0f, 1.0f, 6, 10, 2.0f, 3, 0, 40, 1.5f},
        RoundSizeCase{"FullSquadAtMaxLevel", 20, 60, 2.0f, 1.0f, 6, 10, 2.0f, 6, 10, 180, 1.0f / 3.0f},
        RoundSizeCase{"SquadBeyondTheMaximumHoldsTheEnd", 20, 60, 2.0f, 1.0f, 6, 10, 2.0f, 12, 0, 60, 1.0f},
        RoundSizeCase{"SquadMaximumZeroTakesTheFullRatio", 20, 60, 2.0f, 1.0f, 0, 10, 2.0f, 2, 0, 60, 1.0f},
        RoundSizeCase{"HighFractionStillTruncates", 10, 10, 1.0f, 1.0f, 6, 10, 1.3f, 1, 10, 13,
                      1.0f / 1.39f}),
    [](const auto& info) { return std::string(info.param.name); });

// Converting a float outside the int range is undefined behaviour in C++, so the formula has to
// settle such products before the cast.
TEST(RoundSizeLimits, ProductsOutsideTheIntRangeNeverConvertUndefined) {
    CoreConfig core;
    core.MaxEnemiesPerLevelCurve = Line();
    core.HeroesInSquadMinMax = {1, 1};
    core.MaxLevel = 1;
    core.TotalEnemiesPerLevelMinMax = {std::numeric_limits<int32_t>::max(),
                                       std::numeric_limits<int32_t>::max()};
    // The multiplier becomes 1 + 4 * 3 = 13, which takes the largest int far out of range; the
    // result has to stop at that largest int.
    core.MaxDifficultyByLevelMultiplier = 4.0f;
    EXPECT_EQ(core.GetMaxEnemiesBySquadSize(1, 1), std::numeric_limits<int32_t>::max());
    core.MaxDifficultyByLevelMultiplier = std::numeric_limits<float>::infinity();
    EXPECT_EQ(core.GetMaxEnemiesBySquadSize(1, 1), 0) << "a non-finite product gives no enemies";
}

// --- round reward ---

struct RewardCase {
    const char* name;
    // The interval is the number of rounds that share one increase.
    int defaultReward, increase, interval, maxReward;
    int roundIndex;
    int expected;
};
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundReward : public ::testing::TestWithParam<RewardCase> {};

// A started interval counts in full: with an interval of 5, round 6 lies in the second one and
// pays 50 + 2 * 10 = 70. Round 250 would pay 50 + 50 * 10 = 550 and is held at 500.
TEST_P(RoundReward, DefaultPlusOneIncreasePerStartedIntervalCapped) {
    const auto& c = GetParam();
    LevelsConfig levels;
    levels.DefaultRoundReward = c.defaultReward;
    levels.RoundRewardIncreasePerInterval = c.increase;
    levels.RoundRewardIncreaseInterval = c.interval;
    levels.MaxRoundReward = c.maxReward;
    EXPECT_EQ(levels.GetRoundReward(c.roundIndex), c.expected);
}

// The trailing underscore keeps the name apart from the standard INT_MAX macro.
constexpr int INT_MAX_ = std::numeric_limits<int32_t>::max();

// The cap applies to the default as well, so 800 becomes 500 even at index 0. A negative increase
// is allowed and gives 50 - 3 * 10 = 20. In the last case increase times rounds does not fit 32
// bits, yet the result must be the cap and not a wrapped number.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundReward,
    ::testing::Values(RewardCase{"IndexZero", 50, 10, 5, 500, 0, 50},
                      RewardCase{"IndexOne", 50, 10, 5, 500, 1, 60},
                      RewardCase{"EndOfFirstInterval", 50, 10, 5, 500, 5, 60},
                      RewardCase{"StartOfSecondInterval", 50, 10, 5, 500, 6, 70},
                      RewardCase{"EndOfSecondInterval", 50, 10, 5, 500, 10, 70},
                      RewardCase{"Capped", 50, 10, 5, 500, 250, 500},
                      RewardCase{"IntervalOfOneAddsEveryRound", 50, 10, 1, 500, 7, 120},
                      RewardCase{"IndexZeroIgnoresAZeroInterval", 50, 10, 0, 500, 0, 50},
                      // The loop as first written never ends for an interval of 0: no increase instead.
                      RewardCase{"ZeroIntervalGivesNoIncrease", 50, 10, 0, 500, 1, 50},
                      RewardCase{"ZeroIntervalLateRound", 50, 10, 0, 500, 1000, 50},
                      RewardCase{"NegativeIntervalGivesNoIncrease", 50, 10, -3, 500, 12, 50},
                      RewardCase{"DefaultAboveMaxAtZero", 800, 10, 5, 500, 0, 500},
                      RewardCase{"DefaultAboveMaxLater", 800, 10, 5, 500, 17, 500},
                      RewardCase{"DefaultAboveMaxWithZeroInterval", 800, 10, 0, 500, 17, 500},
                      RewardCase{"NegativeIncreaseLowersTheReward", 50, -10, 1, 500, 3, 20},
                      RewardCase{"HugeIndexSaturatesAtTheCap", 50, INT_MAX_, 1, INT_MAX_, INT_MAX_,
                                 INT_MAX_}),
    [](const auto& info) { return std::string(info.param.name); });

// --- hero progression ---

void FillThreeHeroes(HeroProgressionConfig& p) {
    // Different weapons show which hero's info a lookup returned. No weapon animations are added,
    // which the lookup test below depends on.
    Tarnwick::Configs::HeroInfo terrorist, male, bear;
    terrorist.WeaponModelType = WeaponModelType::Crossbow;
    male.WeaponModelType = WeaponModelType::Pistol;
    bear.WeaponModelType = WeaponModelType::Uzi;
    // Authored order, deliberately not the order of the enumeration's numbers.
    p.HeroInfos.Set(HeroType::Terrorist, terrorist);
    p.HeroInfos.Set(HeroType::Male, male);
    p.HeroInfos.Set(HeroType::Bear, bear);
}

struct LevelCase {
    int level;
    HeroType type;
    WeaponModelType weapon;
};

class HeroProgression : public ::testing::TestWithParam<LevelCase> {};

// Levels are positions in the order of the Set calls, so Terrorist is 0, Male 1 and Bear 2,
// whatever their enumeration numbers.
TEST_P(HeroProgression, LevelsFollowTheAuthoredOrder) {
    HeroProgressionConfig p;
    FillThreeHeroes(p);
    p.Init();
    EXPECT_EQ(p.LevelCount(), 3);
    EXPECT_EQ(p.GetTypeByLevel(GetParam().level), GetParam().type);
    EXPECT_EQ(p.GetInfoByLevel(GetParam().level).WeaponModelType, GetParam().weapon);
}

INSTANTIATE_TEST_SUITE_P(Table, HeroProgression,
                         ::testing::Values(LevelCase{0, HeroType::Terrorist, WeaponModelType::Crossbow},
                                           LevelCase{1, HeroType::Male, WeaponModelType::Pistol},
                                           LevelCase{2, HeroType::Bear, WeaponModelType::Uzi}));

TEST(HeroProgressionLookups, LevelsOutsideTheProgressionAreIndexErrors) {
    HeroProgressionConfig p;
    FillThreeHeroes(p);
    EXPECT_THROW(p.GetTypeByLevel(0), std::out_of_range) << "nothing is known before Init";
    p.Init();
    // Three heroes make 0..2 the valid levels, so 3 is the first one past the end.
    EXPECT_THROW(p.GetTypeByLevel(3), std::out_of_range);
    EXPECT_THROW(p.GetTypeByLevel(-1), std::out_of_range);
    // Level 0 itself is valid here; the exception comes from the missing animation entry for its
    // weapon.
    EXPECT_THROW(p.GetWeaponAnimationsByLevel(0), std::out_of_range) << "no animations for the crossbow";
}

TEST(HeroProgressionLookups, InitAgainFollowsTheCurrentEntries) {
    HeroProgressionConfig p;
    FillThreeHeroes(p);
    p.Init();
    // A second Init must rebuild the order and not append to it, or the count would be 6.
    p.Init();
    EXPECT_EQ(p.LevelCount(), 3);
    // A new entry gets its level only through the next Init, and as the last one added it becomes
    // level 3.
    p.HeroInfos.Set(HeroType::Alien, {});
    p.Init();
    EXPECT_EQ(p.GetTypeByLevel(3), HeroType::Alien);
}

// --- authoring rules ---

struct IntervalCase {
    int levels;
    int x, y;
    int expectedX, expectedY;
};

class LevelsAuthoring : public ::testing::TestWithParam<IntervalCase> {};

// The results keep 0 <= x <= y <= levels - 1. For 5 levels {2, 9} becomes {2, 4}, and {4, 2}
// becomes {2, 2}, so a reversed pair lowers x and is not swapped. Without levels both ends are 0.
TEST_P(LevelsAuthoring, IntervalIsClampedToTheLevels) {
    LevelsConfig levels;
    // Only the number of levels matters to the rule, so default entries will do.
    levels.Levels.resize(size_t(GetParam().levels));
    levels.Interval = {GetParam().x, GetParam().y};
    // Setting fields directly does not clamp them; the rule takes effect with this call.
    levels.ApplyAuthoringRules();
    EXPECT_EQ(levels.Interval.x, GetParam().expectedX);
    EXPECT_EQ(levels.Interval.y, GetParam().expectedY);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelsAuthoring,
                         ::testing::Values(IntervalCase{5, 1, 3, 1, 3}, IntervalCase{5, 2, 9, 2, 4},
                                           IntervalCase{5, 4, 2, 2, 2}, IntervalCase{5, -2, -1, 0, 0},
                                           IntervalCase{5, 3, 0, 0, 0}, IntervalCase{0, 2, 2, 0, 0}));

TEST(LevelsAuthoringFlags, IntervalIsShownOnlyForTheIntervalChoices) {
    using Choose = LevelsConfig::OnAllCompletedChoose;
    LevelsConfig levels;
    // One object goes through the choices in turn, so the answer has to follow the current choice
    // and not an earlier one.
    for (auto [choice, shown] :
         {std::pair{Choose::RandomFromAll, false}, std::pair{Choose::LoopAll, false},
          std::pair{Choose::RandomFromInterval, true}, std::pair{Choose::LoopInterval, true}}) {
        levels.WhenAllLevelsCompletedChoose = choice;
        EXPECT_EQ(levels.ShowInterval(), shown) << int(choice);
    }
}

}  // namespace
