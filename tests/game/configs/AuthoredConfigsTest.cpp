/*
 * Loads the game's real configuration assets and checks the balance rules that their numbers must
 * keep together, beyond being readable. Tests get each asset through a helper that ends the test
 * when loading fails, then walk hero levels, squad sizes or rounds and compare each step with the
 * one before. The last test starts the main scene and looks at the same data through the managers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "framework/core/Managers.h"
#include "game/configs/CameraConfig.h"
#include "game/configs/CoreConfig.h"
#include "game/configs/DevConfig.h"
#include "game/configs/DynamicDifficultyConfig.h"
#include "game/configs/HeroProgressionConfig.h"
#include "game/configs/LevelsConfig.h"
#include "game/managers/MConfig.h"
#include "game/managers/MData.h"
#include "support/DataFolderFixture.h"

namespace {

using Engine::AssetDatabase;
using namespace Tarnwick::Configs;
using Tarnwick::Utilities::HeroType;

class AuthoredConfigs : public DataFolderFixture {
protected:
    // Throws after recording the failure because ASSERT macros cannot be used in a function that
    // returns a value. GoogleTest turns the exception into a failed test, and callers get a
    // reference that is never null.
    template <class T>
    T& Load(const char* path) {
        T* asset = AssetDatabase::Load<T>(path);
        EXPECT_NE(asset, nullptr) << path;
        if (!asset) throw std::runtime_error(path);
        return *asset;
    }
};

TEST_F(AuthoredConfigs, EveryAssetLoadsWithoutErrors) {
    Load<DevConfig>("configs/DevConfig.json");
    Load<CameraConfig>("configs/CameraConfig.json");
    Load<CoreConfig>("configs/CoreConfig.json");
    Load<LevelsConfig>("configs/LevelsConfig.json");
    Load<HeroProgressionConfig>("configs/HeroProgressionConfig.json");
    Load<DynamicDifficultyConfig>("configs/DynamicDifficultyConfig.json");
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
}

TEST_F(AuthoredConfigs, ProgressionRunsThroughAllFifteenHeroesWithWeaponsThatKeepGettingStronger) {
    auto& progression = Load<HeroProgressionConfig>("configs/HeroProgressionConfig.json");
    // Levels are unknown until Init has read the hero entries.
    progression.Init();
    ASSERT_EQ(progression.LevelCount(), 15);
    EXPECT_EQ(progression.GetTypeByLevel(0), HeroType::Male);

    std::set<HeroType> seen;
    // Starting from zero makes the first hero's damage rate have to be positive as well.
    float previousDps = 0.0f;
    for (int level = 0; level < progression.LevelCount(); ++level) {
        seen.insert(progression.GetTypeByLevel(level));
        const HeroInfo& info = progression.GetInfoByLevel(level);
        ASSERT_TRUE(info.WeaponStatsPreset) << "level " << level;
        WeaponAnimationsPreset* anims = progression.GetWeaponAnimationsByLevel(level);
        ASSERT_NE(anims, nullptr) << "level " << level;
        EXPECT_FALSE(anims->IdleAnim.empty() || anims->RunAnim.empty() || anims->ShotAnim.empty());

        const WeaponStatsPreset& w = *info.WeaponStatsPreset;
        EXPECT_GT(w.FireInterval, 0.0f);
        EXPECT_GT(w.BulletsVelocity, 0.0f);
        // Speed times lifetime is the distance a bullet can cover: 20 units a second for 0.5
        // seconds reaches 10, enough for a range of up to 10.
        EXPECT_GE(w.BulletsVelocity * w.BulletDespawnTime, w.FireRange) << "bullets reach the range";
        // Damage of a whole volley per second: 10 damage, 3 bullets and an interval of 0.5 give
        // 60. An equal rate at the next level fails, since the comparison is strict.
        float dps = w.BulletDamage * float(w.BulletsCount) / w.FireInterval;
        EXPECT_GT(dps, previousDps) << "level " << level;
        previousDps = dps;
    }
    // Fifteen distinct types over fifteen levels means that no hero appears twice.
    EXPECT_EQ(seen.size(), 15u);
}

TEST_F(AuthoredConfigs, RoundsGrowWithLevelAndSquadAndStayPlayable) {
    auto& core = Load<CoreConfig>("configs/CoreConfig.json");
    ASSERT_GT(core.MaxLevel, 0);
    ASSERT_GT(core.HeroesInSquadMinMax.y, 0);
    // A full squad has to fit on the merge field.
    ASSERT_GE(core.MaxMergeHeroesOnField, core.HeroesInSquadMinMax.y);
    ASSERT_FALSE(core.EnemySpawnInfos.empty());
    for (int squad = 1; squad <= core.HeroesInSquadMinMax.y; ++squad) {
        int previousEnemies = 0;
        // Infinity lets the first level's interval pass, whatever its finite value.
        float previousInterval = INFINITY;
        // Running to twice MaxLevel also covers the levels past the end of the difficulty curve.
        for (int level = 0; level <= 2 * core.MaxLevel; ++level) {
            int enemies = core.GetMaxEnemiesBySquadSize(squad, level);
            float interval = core.GetSpawnIntervalBySquadSize(squad, level);
            // Equal counts are allowed, because enemies are whole numbers and a small rise in
            // difficulty may not add one.
            EXPECT_GE(enemies, previousEnemies) << squad << " heroes, level " << level;
            EXPECT_GT(enemies, 0);
            EXPECT_TRUE(std::isfinite(interval) && interval > 0.0f);
            EXPECT_LE(interval, previousInterval);
            previousEnemies = enemies;
            previousInterval = interval;
        }
    }
    // The loops compare levels within one squad size; this shows that a larger squad really meets
    // more enemies.
    EXPECT_LT(core.GetMaxEnemiesBySquadSize(1, 0),
              core.GetMaxEnemiesBySquadSize(core.HeroesInSquadMinMax.y, 0));

    auto& levels = Load<LevelsConfig>("configs/LevelsConfig.json");
    EXPECT_GE(levels.RoundRewardIncreaseInterval, 1);
    EXPECT_EQ(levels.GetRoundReward(0), levels.DefaultRoundReward);
    EXPECT_GT(levels.GetRoundReward(10), levels.GetRoundReward(0));
    // A very late round must land exactly on the cap, which shows that the authored increase does
    // reach it.
    EXPECT_EQ(levels.GetRoundReward(100000), levels.MaxRoundReward);
}

TEST_F(AuthoredConfigs, MainSceneStartsMConfigAndMData) {
    ASSERT_TRUE(App().Scenes().LoadScene("MainScene"));
    // Gives the scene's managers frames to start before they are resolved.
    RunFrames(2);
    auto* config = Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MConfig>();
    auto* data = Ambrel::Core::ManagersCore::Managers::Resolve<Tarnwick::AppManagers::MData>();
    ASSERT_NE(config, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(config->HeroProgression()->LevelCount(), 15);
    // The squad's length follows the number of places on the merge field, not the number of heroes
    // in a fight.
    EXPECT_EQ(int(data->CurrentSquad.size()), config->Core()->MaxMergeHeroesOnField);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
}

}  // namespace
