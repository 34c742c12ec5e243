/*
 * Drives the world manager from the stored level index to a played level. One part checks the
 * choice: index, rule and interval go in, a template and its analytics record come out. The other
 * follows the state that the manager publishes while a level is preloaded, activated, unloaded and
 * replaced, with the squad switched on and off beside it. The remaining tests break the configs,
 * the templates or the player data and check what is logged and how far the world still gets.
 * Tests that target the start-up checks change the config before StartManagers, the others after
 * it.
 */
#include "game/managers/MWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Managers.h"
#include "game/components/CPlayer.h"
#include "game/configs/CoreConfig.h"
#include "game/configs/LevelData.h"
#include "game/configs/LevelsConfig.h"
#include "game/managers/MConfig.h"
#include "game/managers/MData.h"
#include "support/DataFolderFixture.h"
#include "support/WorldManagers.h"

namespace GameTests {

// Counts how often the object it sits on is destroyed.
class DestroyCounter : public Engine::Behaviour {
    ENGINE_OBJECT(DestroyCounter, Engine::Behaviour)
public:
    // Static, so it outlives a single test; the test that uses it sets it back to 0 first.
    static inline int destroyed = 0;

protected:
    void OnDestroy() override { ++destroyed; }
};
ENGINE_REGISTER(DestroyCounter, t) {}

}  // namespace GameTests

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Choose = Tarnwick::Configs::LevelsConfig::OnAllCompletedChoose;
using Tarnwick::AppManagers::LevelAnalyticsData;
using Tarnwick::AppManagers::MData;
using Tarnwick::AppManagers::MWorld;
using Tarnwick::Configs::LevelsConfig;
using Tarnwick::Configs::LevelTemplate;
using Tarnwick::DataContainers::LevelData;

// The main scene's managers on the game's authored assets and a fresh store.
class MWorldFixture : public DataFolderFixture {
protected:
    // `storedLevel`: what the store holds under "Level" before the player data load.
    void StartManagers(std::optional<int32_t> storedLevel = std::nullopt) {
        GameTests::PlaceWorldManagers(storedLevel);
        RunFrames(1);
        data = Managers::Resolve<MData>();
        world = Managers::Resolve<MWorld>();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(world, nullptr);
    }
    // Load hands back the same object the managers use, so a change made through this reference
    // reaches them, whether it is made before or after they start.
    LevelsConfig& Levels() { return *Engine::AssetDatabase::Load<LevelsConfig>("configs/LevelsConfig.json"); }
    // The authored name of the template at a position of the authored list.
    std::string AuthoredName(int position) { return Levels().Levels[size_t(position)].Get()->GetName(); }
    int Errors() { return LogSink().Count(Engine::LogLevel::Error); }

    MData* data = nullptr;
    MWorld* world = nullptr;
};

// --- The level choice ---

struct ChoiceCase {
    // Becomes part of the gtest name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    int levels;  // the first n authored levels
    // Applies once the index is past the end of the list. Inside the list the position is the
    // index itself, even when the rule is unknown.
    Choose rule;
    // Both ends belong to the interval: 3 and 9 stand for seven positions.
    int x, y;                   // the interval
    int32_t stored;             // "Level" in the store before the player data load
    int expectLow, expectHigh;  // chosen position: one value, or a range for the random rules; -1 = none
    // Passes after the first run through the list; 0 while that run lasts and for the random
    // rules. LoopAll with 5 levels and index 12 gives 12 / 5 = 2. LoopInterval over 3 to 9 with 10
    // levels and index 17 gives (17 - 10) / 7 + 1 = 2.
    int expectLoop;
    bool expectRandom;
    // Put into the config to show that the choice takes no notice of it.
    const char* forcedPath = "";
};

// gtest finds this overload by argument-dependent lookup and prints the name in messages instead
// of the bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelChoice : public MWorldFixture, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LevelChoice, PicksTheTemplateAndDescribesIt) {
    const ChoiceCase& c = GetParam();
    // The managers start on the authored list and the config is changed afterwards, so GetLevel
    // has to read the config when it is called, and the start-up checks don't see the unusable
    // lists.
    StartManagers(c.stored);
    LevelsConfig& levels = Levels();
    // Cuts the list down to its first entries; 10 keeps the authored list whole.
    levels.Levels.resize(size_t(c.levels));
    levels.WhenAllLevelsCompletedChoose = c.rule;
    levels.Interval = {c.x, c.y};
    levels.ForcedLevelPath = c.forcedPath;
    const int errorsBefore = Errors();

    // Random rules are drawn many times: every draw stays inside the range and the whole range
    // comes up (a bound off by one shows).
    const bool random = c.expectLow != c.expectHigh;
    std::set<int> seen;
    // With ten equally likely positions, the chance that 300 draws miss a given one is 0.9^300,
    // about 2 in 10^14, so the check for the whole range doesn't fail by bad luck.
    for (int draw = 0; draw < (random ? 300 : 1); ++draw) {
        LevelAnalyticsData analytics;
        // The index comes from MData and not from c.stored, because a negative stored value is
        // turned into 0 while the player data load.
        LevelData* chosen = world->GetLevel(data->Level.Value(), analytics);
        if (c.expectLow < 0) {
            EXPECT_EQ(chosen, nullptr);
            // A refused choice logs exactly one error. There is no position to check, so the test
            // returns before it counts the positions seen.
            EXPECT_EQ(Errors(), errorsBefore + 1);
            EXPECT_TRUE(LogSink().Contains("Couldn't choose a level for index"));
            return;
        }
        ASSERT_NE(chosen, nullptr);
        const int position = analytics.LevelNumber - 1;
        seen.insert(position);
        // ASSERT, because position is used as an index into the list just below.
        ASSERT_GE(position, c.expectLow);
        ASSERT_LE(position, c.expectHigh);
        // Compared by address: GetLevel hands out the list's own template, while PreloadLevel puts
        // a clone into the world.
        EXPECT_EQ(&chosen->GetGameObject(), levels.Levels[size_t(position)].Get()) << "the template itself";
        EXPECT_EQ(analytics.LevelName, AuthoredName(position));
        EXPECT_EQ(analytics.LevelLoop, c.expectLoop);
        EXPECT_EQ(analytics.IsRandom, c.expectRandom);
        EXPECT_EQ(analytics.LevelDifficulty, 0);
    }
    // Low 3 and high 9 need seven different positions; a fixed choice needs one.
    EXPECT_EQ(int(seen.size()), c.expectHigh - c.expectLow + 1);
}

// Worked for LoopInterval with 10 levels and 3 to 9: index 16 is 6 past the list, and 3 + 6 % 7 =
// 9; index 17 is 7 past it and wraps to 3. With INT_MAX the excess is 2147483637, which leaves 5
// when divided by 7, so position 8 in loop 306783376 + 1. LoopAll takes the index modulo the
// length: INT_MAX % 10 = 7. The random rules give a range, and -1 marks a list that must be
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelChoice,
    ::testing::Values(
        // name, n, rule, x, y, stored, chosen (low, high), loop, random
        ChoiceCase{"FirstInstall", 10, Choose::RandomFromAll, 0, 0, 0, 0, 0, 0, false},
        ChoiceCase{"InsideTheList", 10, Choose::RandomFromAll, 0, 0, 3, 3, 3, 0, false},
        ChoiceCase{"LastLevel", 10, Choose::LoopInterval, 3, 9, 9, 9, 9, 0, false},
        ChoiceCase{"WorkedLoopAll", 10, Choose::LoopAll, 3, 9, 10, 0, 0, 1, false},
        ChoiceCase{"WorkedLoopInterval", 10, Choose::LoopInterval, 3, 9, 10, 3, 3, 1, false},
        ChoiceCase{"WorkedLoopIntervalEnd", 10, Choose::LoopInterval, 3, 9, 16, 9, 9, 1, false},
        ChoiceCase{"WorkedLoopIntervalSecondLoop", 10, Choose::LoopInterval, 3, 9, 17, 3, 3, 2, false},
        ChoiceCase{"FiveLevelsLoopAll", 5, Choose::LoopAll, 0, 0, 12, 2, 2, 2, false},
        ChoiceCase{"SingleLevelInterval", 5, Choose::LoopInterval, 4, 4, 5, 4, 4, 1, false},
        ChoiceCase{"SingleLevelIntervalLater", 5, Choose::LoopInterval, 4, 4, 11, 4, 4, 7, false},
        ChoiceCase{"RandomFromAll", 10, Choose::RandomFromAll, 3, 9, 10, 0, 9, 0, true},
        ChoiceCase{"RandomFromInterval", 10, Choose::RandomFromInterval, 3, 9, 25, 3, 9, 0, true},
        ChoiceCase{"ForcedLevelPathIsNotRead", 10, Choose::LoopAll, 0, 0, 12, 2, 2, 1, false,
                   "levels/Level07_MarketPlaza.template.json"},
        ChoiceCase{"NegativeStoredLevelPlaysTheFirst", 10, Choose::LoopAll, 0, 0, -3, 0, 0, 0, false},
        ChoiceCase{"HugeStoredLevelLoopAll", 10, Choose::LoopAll, 0, 0, INT_MAX, 7, 7, 214748364, false},
        ChoiceCase{"HugeStoredLevelLoopInterval", 10, Choose::LoopInterval, 3, 9, INT_MAX, 8, 8, 306783377,
                   false},
        ChoiceCase{"HugeStoredLevelRandom", 10, Choose::RandomFromInterval, 3, 9, INT_MAX, 3, 9, 0, true},
        // Lists the choice can't use: an error and no level, never a division by zero.
        ChoiceCase{"EmptyList", 0, Choose::LoopAll, 0, 0, 0, -1, -1, 0, false},
        ChoiceCase{"InvertedInterval", 10, Choose::LoopInterval, 6, 2, 12, -1, -1, 0, false},
        ChoiceCase{"IntervalPastTheList", 5, Choose::RandomFromInterval, 2, 7, 9, -1, -1, 0, false},
        ChoiceCase{"UnknownRule", 10, Choose(7), 0, 0, 12, -1, -1, 0, false},
        ChoiceCase{"UnknownRuleInsideTheList", 10, Choose(7), 0, 0, 4, 4, 4, 0, false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// An index passed in directly is the caller's mistake and throws, unlike a negative one from the
// store, which is repaired before the world sees it.
TEST_F(MWorldFixture, ANegativeLevelIndexIsAProgrammingError) {
    StartManagers();
    LevelAnalyticsData analytics;
    EXPECT_THROW(world->GetLevel(-1, analytics), std::out_of_range);
    EXPECT_TRUE(LogSink().Contains("level index is less than 0!"));
}

TEST_F(MWorldFixture, AStoredNegativeLevelIsRepairedAndTheFirstLevelLoads) {
    StartManagers(-5);
    // The repair happens in MData, so the value is already 0 before a level is loaded.
    EXPECT_EQ(data->Level.Value(), 0);
    auto preload = world->PreloadLevel();
    RunFrames(1);
    EXPECT_TRUE(preload.IsCompletedSuccessfully());
    EXPECT_EQ(world->CurrentLevelAnalyticsData().LevelNumber, 1);
    EXPECT_EQ(world->CurrentLevelAnalyticsData().LevelName, "Level01_Meadow");
}

// --- Load, activate, unload ---

TEST_F(MWorldFixture, LevelGoesThroughLoadActivateUnloadAndReload) {
    // Index 1 is the second authored level, so Level02 is expected below.
    StartManagers(1);
    // The squad exists before a level is loaded and stays inactive until one is activated.
    Tarnwick::Components::CPlayer* player = world->Player();
    ASSERT_NE(player, nullptr);
    Engine::GameObject& squad = player->GetGameObject();
    EXPECT_FALSE(squad.IsActiveInHierarchy());
    EXPECT_FALSE(world->CurrentLevel.Value());
    // The record already holds this name before the first load.
    EXPECT_EQ(world->CurrentLevelAnalyticsData().LevelName, "new_player");

    std::vector<bool> active;
    int reloads = 0, levelChanges = 0;
    // Declared after the variables that the callbacks capture, so it is destroyed before them.
    Engine::CompositeDisposable subscriptions;
    // Subscribing here delivers the current value at once, which is why `active` already holds one
    // false. LevelReloading doesn't do so: its count is 1 after the first preload.
    subscriptions.Add(world->LevelActive.Subscribe([&](const bool& v) { active.push_back(v); }));
    subscriptions.Add(world->LevelReloading.Subscribe([&] { ++reloads; }));
    subscriptions.Add(world->CurrentLevel.Subscribe([&] { ++levelChanges; }));
    ASSERT_EQ(active, std::vector<bool>{false});

    // Loaded: the level for MData.Level exists, inactive, with its analytics record.
    EXPECT_TRUE(world->PreloadLevel().IsCompletedSuccessfully());
    EXPECT_EQ(reloads, 1);
    // A Ref turns false once its object is destroyed, so it can be tested after the unload where a
    // raw pointer could not.
    Engine::Ref<LevelData> first = world->CurrentLevel.Value();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(first->GetGameObject().GetName(), "Level02_CrateYard(Clone)");
    EXPECT_EQ(world->CurrentLevelAnalyticsData().LevelNumber, 2);
    EXPECT_EQ(world->CurrentLevelAnalyticsData().LevelName, "Level02_CrateYard");
    EXPECT_FALSE(world->LevelActive.Value());
    EXPECT_EQ(active.size(), 1u) << "an unload of nothing does not notify";
    // Sits on this clone alone, so the count below is about the first level and not the ones
    // loaded later.
    first->GetGameObject().AddComponent<GameTests::DestroyCounter>();
    GameTests::DestroyCounter::destroyed = 0;

    // Active: the level and the squad are live, the squad at the spawn point.
    EXPECT_TRUE(world->ActivateLevel().IsCompletedSuccessfully());
    EXPECT_TRUE(first->GetGameObject().IsActiveInHierarchy());
    EXPECT_TRUE(squad.IsActiveInHierarchy());
    Engine::Vector3 spawn = first->PlayerSpawnPoint->GetPosition();
    EXPECT_NEAR(glm::length(squad.GetTransform().GetPosition() - spawn), 0.0f, 1e-4f);
    EXPECT_EQ(active, (std::vector<bool>{false, true}));

    // Unloaded: the level leaves at once and is gone by the end of the frame.
    EXPECT_TRUE(world->UnloadLevel().IsCompletedSuccessfully());
    EXPECT_EQ(active, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(world->CurrentLevel.Value());
    EXPECT_FALSE(squad.IsActiveInHierarchy());
    // (Outside a frame the destroy takes effect at once; inside one, at the frame's end.)
    EXPECT_TRUE(!first || !first->GetGameObject().IsActiveInHierarchy());
    RunFrames(1);
    EXPECT_FALSE(first);
    // A second unload changes nothing and destroys nothing more.
    const int changesAfterUnload = levelChanges;
    EXPECT_TRUE(world->UnloadLevel().IsCompletedSuccessfully());
    RunFrames(1);
    // Still 1 after two unloads: the second found nothing to destroy.
    EXPECT_EQ(GameTests::DestroyCounter::destroyed, 1);
    EXPECT_EQ(active.size(), 3u);
    EXPECT_EQ(levelChanges, changesAfterUnload);

    // Nothing loaded: activating fails.
    EXPECT_EQ(Errors(), 0);
    // The failure arrives through the returned task, not as an exception at the call, and
    // LevelActive stays false.
    EXPECT_TRUE(world->ActivateLevel().IsFaulted());
    EXPECT_TRUE(LogSink().Contains("No level is loaded to activate"));
    EXPECT_FALSE(world->LevelActive.Value());

    // Reload from idle, then straight from active to the next level.
    EXPECT_TRUE(world->PreloadLevel().IsCompletedSuccessfully());
    Engine::Ref<LevelData> second = world->CurrentLevel.Value();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetGameObject().GetName(), "Level02_CrateYard(Clone)");
    EXPECT_TRUE(world->ActivateLevel().IsCompletedSuccessfully());
    // The second level is still active here; PreloadLevel has to unload it before it brings in the
    // next one.
    data->Level.SetValue(2);
    EXPECT_TRUE(world->PreloadLevel().IsCompletedSuccessfully());
    // One per PreloadLevel call; the separate unloads in between didn't count.
    EXPECT_EQ(reloads, 3);
    // The last false comes from the unload inside PreloadLevel, as the test didn't call
    // UnloadLevel itself this time.
    EXPECT_EQ(active, (std::vector<bool>{false, true, false, true, false}));
    Engine::Ref<LevelData> third = world->CurrentLevel.Value();
    ASSERT_TRUE(third);
    EXPECT_EQ(world->CurrentLevelAnalyticsData().LevelName, "Level03_HedgeLanes");
    EXPECT_FALSE(third->GetGameObject().IsActiveInHierarchy());
    EXPECT_TRUE(!second || !second->GetGameObject().IsActiveInHierarchy())
        << "the battle level leaves at once";
    RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third);

    // The squad root is the same object throughout, also after the manager is enabled again.
    Engine::Ref<Tarnwick::Components::CPlayer> kept(player);
    // Switching the manager off and on makes it start again; it has to register once more and take
    // up the squad it already has.
    world->GetGameObject().SetActive(false);
    world->GetGameObject().SetActive(true);
    RunFrames(1);
    ASSERT_EQ(Managers::Resolve<MWorld>(), world);
    EXPECT_EQ(world->Player(), player);
    // The argument includes inactive objects, so a second squad left switched off would be found
    // as well.
    EXPECT_EQ(Engine::Object::FindObjectsOfType<Tarnwick::Components::CPlayer>(true).size(), 1u);
}

// --- What the world manager checks when it starts ---

TEST_F(MWorldFixture, LevelListsTheChoiceCannotUseAreReportedAtStart) {
    // Changed before StartManagers, because the check under test runs while the manager starts.
    LevelsConfig& levels = Levels();
    levels.WhenAllLevelsCompletedChoose = Choose::LoopInterval;
    // Ten levels have positions 0 to 9, so the end at 12 lies outside the list.
    levels.Interval = {4, 12};
    StartManagers();
    EXPECT_TRUE(
        LogSink().Contains("LevelsConfig.Interval (4, 12) is not a range of positions in the 10 levels"));
    // Inside the list the levels still play; past its end there is no level, and no crash.
    data->Level.SetValue(9);
    // Position 9 is the last in the list and needs no interval; index 10 below is the first that
    // does, and gets null.
    EXPECT_NE(world->GetLevel(data->Level.Value()), nullptr);
    EXPECT_EQ(world->GetLevel(10), nullptr);
}

TEST_F(MWorldFixture, AnEmptyLevelListIsReportedAtStartAndLoadsNothing) {
    Levels().Levels.clear();
    StartManagers();
    EXPECT_TRUE(LogSink().Contains("LevelsConfig.Levels is empty; no level can be loaded"));
    // The task completes instead of faulting, so callers learn from CurrentLevel that nothing was
    // loaded.
    EXPECT_TRUE(world->PreloadLevel().IsCompletedSuccessfully());
    EXPECT_FALSE(world->CurrentLevel.Value());
}

TEST_F(MWorldFixture, WithoutASquadTemplateTheLevelStillPlays) {
    auto* core = Engine::AssetDatabase::Load<Tarnwick::Configs::CoreConfig>("configs/CoreConfig.json");
    // Cleared before the start, because the world takes its squad from this template when it
    // starts.
    core->PlayerSquadTemplate = nullptr;
    StartManagers();
    EXPECT_EQ(world->Player(), nullptr);
    EXPECT_EQ(LogSink().Count("CoreConfig.PlayerSquadTemplate is not set"), 1);
    EXPECT_TRUE(world->PreloadLevel().IsCompletedSuccessfully());
    EXPECT_TRUE(world->ActivateLevel().IsCompletedSuccessfully());
    EXPECT_TRUE(world->LevelActive.Value());
    EXPECT_TRUE(world->UnloadLevel().IsCompletedSuccessfully());
    // The one error from the start is the total: load, activation and unload add none for the
    // missing squad.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 1);
}

TEST_F(MWorldFixture, WithoutPlayerDataTheWorldNeverRegisters) {
    // MConfig and MWorld are placed without MData, so the world waits for a manager that doesn't
    // come.
    GameTests::PlaceMConfig();
    Engine::GameObject::Create("MWorld")->AddComponent<MWorld>();
    RunFrames(1);
    // Moves real time on by the whole default timeout, so the wait ends without the test having to
    // sit through it.
    AdvanceRealTime(Ambrel::Core::ManagersCore::ManagersContainer::DEFAULT_TIMEOUT);
    RunFrames(2);
    EXPECT_TRUE(LogSink().Contains("MData couldn't be resolved; no level can be loaded"));
    EXPECT_EQ(Managers::Resolve<MWorld>(), nullptr);
}

// --- Broken level templates ---

TEST_F(MWorldFixture, ABrokenLevelIsNamedOnceAndTheNextLevelIsPlayed) {
    // Starts at position 1. Positions 1 and 2 are broken below, so the first playable one is
    // position 3, reported as LevelNumber 4.
    StartManagers(1);
    LevelsConfig& levels = Levels();
    levels.Levels[1] = LevelTemplate("levels/Missing.template.json");
    levels.Levels[2] = LevelTemplate("levels/parts/Crate.template.json");  // loads, but is no level
    EXPECT_TRUE(world->PreloadLevel().IsCompletedSuccessfully());

    ASSERT_TRUE(world->CurrentLevel.Value());
    EXPECT_EQ(world->CurrentLevelAnalyticsData().LevelNumber, 4);
    EXPECT_EQ(world->CurrentLevelAnalyticsData().LevelName, "Level04_StoneCircle");
    // One error for each of the two broken templates; playing a later level instead adds none.
    EXPECT_EQ(Errors(), 2);
    EXPECT_EQ(LogSink().Count("levels/Missing.template.json: file not found"), 1);
    // The message counts from 1, so position 2 is called level 3.
    EXPECT_EQ(LogSink().Count("Level 3 can't be played: levels/parts/Crate.template.json: its root has no "
                              "Tarnwick.DataContainers.LevelData"),
              1);
    EXPECT_TRUE(world->ActivateLevel().IsCompletedSuccessfully());
}

TEST_F(MWorldFixture, WithNoPlayableLevelTheWorldStaysIdle) {
    StartManagers();
    LevelsConfig& levels = Levels();
    // Both entries name the same missing file, so the search has to stop after trying the two
    // instead of going round again.
    levels.Levels.assign(2, LevelTemplate("levels/Missing.template.json"));
    EXPECT_TRUE(world->PreloadLevel().IsCompletedSuccessfully()) << "start-up goes on";
    EXPECT_FALSE(world->CurrentLevel.Value());
    EXPECT_TRUE(LogSink().Contains("None of the 2 levels can be played"));
    // Preloading reported success without a level, so the missing level shows up as a fault here.
    EXPECT_TRUE(world->ActivateLevel().IsFaulted());
    EXPECT_FALSE(world->LevelActive.Value());
}

}  // namespace
