/*
 * Checks how player data moves between the manager's reactive properties, the preferences store
 * and the disk. Store() is the process's main store and includes changes not saved yet, while
 * OpenSecondStore() shows what has reached the disk, so comparing them reveals when a flush
 * happens. Values put into Store() before StartManagers() play the part of an earlier session.
 * MConfig has to be up for MData to start, since defaults and limits come from the configuration.
 */
#include "game/managers/MData.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Managers.h"
#include "game/configs/CoreConfig.h"
#include "support/ConfigManagers.h"
#include "support/DataFolderFixture.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Core::ManagersCore::ManagersContainer;
using Engine::DateTime;
using Engine::Prefs;
using Tarnwick::AppManagers::MData;
using Tarnwick::Configs::CoreConfig;

class MDataTest : public DataFolderFixture {
protected:
    // Gives the shared instance of the config, so a test that changes a field changes what the
    // managers read.
    CoreConfig& Core() { return *Engine::AssetDatabase::Load<CoreConfig>("configs/CoreConfig.json"); }
    // Starts MConfig and MData as the main scene does; returns the registered MData.
    MData* StartManagers() {
        GameTests::PlaceMConfig();
        Engine::GameObject::Create("MData")->AddComponent<MData>();
        // One frame is enough for MData to register when MConfig is there. Otherwise the lookup
        // below gives null, which is why callers check the result first.
        RunFrames(1);
        return Managers::Resolve<MData>();
    }
    Prefs& Store() { return Prefs::Main(); }
    int Errors() { return LogSink().Count(Engine::LogLevel::Error); }
};

TEST_F(MDataTest, FreshInstallStartsFromTheDefaultsAndWritesEveryKey) {
    // Taken on both sides of start-up, so the default charge time can be checked as lying between
    // them without knowing the exact moment.
    DateTime before = DateTime::Now();
    MData* data = StartManagers();
    DateTime after = DateTime::Now();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Errors(), 0);

    EXPECT_TRUE(data->SoundEnabled.Value());
    EXPECT_TRUE(data->VibrationEnabled.Value());
    EXPECT_EQ(data->Level.Value(), 0);
    EXPECT_EQ(data->Money.Value(), 0);
    EXPECT_EQ(data->TutorialStepCompleted.Value(), 0);
    EXPECT_EQ(data->MaxSpawnCharges.Value(), Core().BaseMaxSpawnCharges);
    EXPECT_EQ(data->CurrentSpawnCharges.Value(), Core().BaseMaxSpawnCharges);
    EXPECT_EQ(data->LevelIndicator.Value(), 0);
    EXPECT_EQ(data->CurrentDifficulty.Value(), 0);
    EXPECT_EQ(data->LastTimeGainedSpawnCharge.Value().Kind(), Engine::DateTimeKind::Local);
    EXPECT_GE(data->LastTimeGainedSpawnCharge.Value().Ticks(), before.Ticks());
    EXPECT_LE(data->LastTimeGainedSpawnCharge.Value().Ticks(), after.Ticks());
    ASSERT_EQ(int(data->CurrentSquad.size()), Core().MaxMergeHeroesOnField);
    // The value -1 marks an empty slot; 0 is a real hero level.
    for (auto& slot : data->CurrentSquad)
        EXPECT_EQ(slot.Value(), -1);
    EXPECT_TRUE(data->GetSquadLevels().empty());

    for (const char* key : {"SoundEnabled", "VibrationEnabled", "Level", "Money", "TutorialStepCompleted",
                            "GamesPlayed", "RoundsPlayed", "WinsInARow", "LosesInARow", "MergeSpawnLevel",
                            "MaxHeroLevelReached", "MaxSpawnCharges", "CurrentSpawnCharges",
                            "LastTimeGainedSpawnCharge", "SquadMember_0", "SquadMember_15"})
        EXPECT_TRUE(Store().HasKey(key)) << key;
    EXPECT_EQ(Store().GetInt("SoundEnabled"), 1);
    EXPECT_EQ(Store().GetInt("SquadMember_15"), -1);
    // Slots are numbered from 0, so SquadMember_15 is the last of sixteen and a key numbered 16
    // would mean one binding too many.
    EXPECT_FALSE(Store().HasKey("SquadMember_16"));
    // These two live only in memory: the indicator is set from the level at start-up, and the
    // difficulty begins at 0 in each run.
    EXPECT_FALSE(Store().HasKey("LevelIndicator"));
    EXPECT_FALSE(Store().HasKey("CurrentDifficulty"));

    // The last flushing binding is TutorialStepCompleted: what came before it is on disk already.
    auto disk = OpenSecondStore();
    EXPECT_TRUE(disk->HasKey("Level"));
    EXPECT_TRUE(disk->HasKey("Money"));
    EXPECT_TRUE(disk->HasKey("TutorialStepCompleted"));
    EXPECT_FALSE(disk->HasKey("GamesPlayed"));
    EXPECT_FALSE(disk->HasKey("SquadMember_0"));
}

struct FlushCase {
    const char* name;
    const char* key;
    // Whether a change to the key is written to disk by the change itself, without a separate
    // save.
    bool flushes;
};
void PrintTo(const FlushCase& c, std::ostream* os) {
    *os << c.name;
}

class MDataFlush : public MDataTest, public ::testing::WithParamInterface<FlushCase> {
protected:
    // Keys not listed here fall through to Money, so a new case for another key needs its own
    // line, or the test would change the wrong property.
    Engine::ReactiveProperty<int32_t>& Value(MData& d, const std::string& key) {
        if (key == "Level") return d.Level;
        if (key == "TutorialStepCompleted") return d.TutorialStepCompleted;
        if (key == "GamesPlayed") return d.GamesPlayed;
        if (key == "MaxHeroLevelReached") return d.MaxHeroLevelReached;
        if (key == "CurrentSpawnCharges") return d.CurrentSpawnCharges;
        return d.Money;
    }
};

TEST_P(MDataFlush, AChangeReachesTheDiskAtOnceOnlyForFlushingKeysAndTakesPendingChangesAlong) {
    MData* data = StartManagers();
    ASSERT_NE(data, nullptr);
    data->Money.SetValue(250);  // not flushed by itself
    // The disk still holds the 0 written during start-up, which proves that the 250 is only in
    // memory.
    EXPECT_EQ(OpenSecondStore()->GetInt("Money", -1), 0);

    // A flush saves the whole store, not one key. Setting Level to 3 puts both the 3 and the
    // waiting 250 on disk; setting GamesPlayed to 3 leaves Money at 0 there.
    Value(*data, GetParam().key).SetValue(3);
    auto disk = OpenSecondStore();
    // Compares the outcome with the flag, so one line serves both kinds of key. GamesPlayed, for
    // instance, has not reached the disk yet and reads as the fallback -1, which matches false.
    EXPECT_EQ(disk->GetInt(GetParam().key, -1) == 3, GetParam().flushes);
    EXPECT_EQ(disk->GetInt("Money", -1), GetParam().flushes ? 250 : 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, MDataFlush,
                         ::testing::Values(FlushCase{"Level", "Level", true},
                                           FlushCase{"Tutorial", "TutorialStepCompleted", true},
                                           FlushCase{"GamesPlayed", "GamesPlayed", false},
                                           FlushCase{"MaxHeroLevel", "MaxHeroLevelReached", false},
                                           FlushCase{"SpawnCharges", "CurrentSpawnCharges", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MDataTest, SquadLevelsAreTheOccupiedSlotsHighestFirstUpToTheSquadMaximum) {
    Core().HeroesInSquadMinMax.y = 3;
    MData* data = StartManagers();
    ASSERT_NE(data, nullptr);
    int stored[] = {2, -1, 5, 2, 0};
    for (int i = 0; i < 5; ++i)
        data->CurrentSquad[size_t(i)].SetValue(stored[i]);
    // From 2, -1, 5, 2, 0 the empty slot drops out, sorting gives 5, 2, 2, 0, and the maximum of 3
    // cuts off the 0. Equal levels are both kept.
    EXPECT_EQ(data->GetSquadLevels(), (std::vector<int32_t>{5, 2, 2}));
    // The slots themselves stay as they were: the 5 is still stored under index 2, as sorting
    // affects only the returned list.
    EXPECT_EQ(Store().GetInt("SquadMember_2"), 5);

    Core().HeroesInSquadMinMax.y = 10;
    // The maximum is read at each call, so raising it takes effect without a restart, and the hero
    // of level 0 now appears.
    EXPECT_EQ(data->GetSquadLevels(), (std::vector<int32_t>{5, 2, 2, 0}));
    for (auto& slot : data->CurrentSquad)
        slot.SetValue(-1);
    EXPECT_TRUE(data->GetSquadLevels().empty());
}

TEST_F(MDataTest, ARestartKeepsProgressAndSquadButNotTheDifficulty) {
    MData* data = StartManagers();
    ASSERT_NE(data, nullptr);
    data->Level.SetValue(4);
    data->Money.SetValue(1375);
    data->SoundEnabled.SetValue(false);
    data->CurrentSquad[0].SetValue(3);
    data->CurrentSquad[7].SetValue(1);
    data->CurrentDifficulty.SetValue(2);
    DateTime charged = DateTime::FromCivil(2026, 12, 1, 8, 30, 0, Engine::DateTimeKind::Local);
    data->LastTimeGainedSpawnCharge.SetValue(charged);

    Restart();
    // The pointer is fetched again because the managers are started anew, and everything checked
    // below has to come from the store.
    data = StartManagers();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Level.Value(), 4);
    // The indicator has no key of its own, so the 4 shows that it is filled from the loaded level.
    EXPECT_EQ(data->LevelIndicator.Value(), 4);
    EXPECT_EQ(data->Money.Value(), 1375);
    EXPECT_FALSE(data->SoundEnabled.Value());
    EXPECT_EQ(data->CurrentSquad[0].Value(), 3);
    EXPECT_EQ(data->CurrentSquad[7].Value(), 1);
    EXPECT_EQ(data->CurrentSquad[1].Value(), -1);
    EXPECT_EQ(data->LastTimeGainedSpawnCharge.Value(), charged);
    // The difficulty was 2 before the restart and has no key, so it is back at its starting value.
    EXPECT_EQ(data->CurrentDifficulty.Value(), 0);
}

TEST_F(MDataTest, AProcessKilledBetweenSavesKeepsWhatTheLastFlushWrote) {
    // The fork comes before this test starts its managers, so parent and child each bring up their
    // own.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child plays on its own store connection and is killed without any shutdown.
        MData* data = StartManagers();
        // Using _exit skips exit handlers and static destructors, which belong to the parent's
        // test run. The code 3 means that start-up failed, and the 4 below that the kill did not
        // happen.
        if (!data) _exit(3);
        data->Money.SetValue(100);
        data->CurrentSquad[2].SetValue(4);
        data->Level.SetValue(1);  // flushes the money and the slot with it
        data->Money.SetValue(900);
        data->CurrentSquad[3].SetValue(6);
        // SIGKILL cannot be caught, so no destructor or shutdown code gets a chance to save the
        // last two changes.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with " << status;

    auto disk = OpenSecondStore();
    EXPECT_EQ(disk->GetInt("Level", -9), 1);
    // The flush caused by Level caught Money at 100; the 900 came later and was lost with the
    // process.
    EXPECT_EQ(disk->GetInt("Money", -9), 100);
    EXPECT_EQ(disk->GetInt("SquadMember_2", -9), 4);
    EXPECT_EQ(disk->GetInt("SquadMember_3", -9), -1) << "changed after the last save";

    MData* data = StartManagers();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Level.Value(), 1);
    EXPECT_EQ(data->Money.Value(), 100);
    EXPECT_EQ(data->CurrentSquad[3].Value(), -1);
}

TEST_F(MDataTest, StoredValuesOutsideTheirRangeAreRepairedAsTheyLoad) {
    Store().SetInt("Level", -4);
    Store().SetInt("SquadMember_0", 99);
    Store().SetInt("SquadMember_1", -7);
    Store().SetInt("SquadMember_2", 14);
    Store().SetInt("SquadMember_3", -1);
    Store().SetInt("MergeSpawnLevel", 50);
    Store().SetInt("Money", -250);
    Store().SetInt("GamesPlayed", -1);
    Store().SetInt("MaxSpawnCharges", -3);
    // Puts the bad values on disk first, so the disk checks at the end can pass only if the
    // repairs were written over them.
    ASSERT_TRUE(Store().Save());
    MData* data = StartManagers();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Money.Value(), 0);
    EXPECT_EQ(data->GamesPlayed.Value(), 0);
    // This one returns to the configured base instead of 0, unlike the other negative counters
    // here.
    EXPECT_EQ(data->MaxSpawnCharges.Value(), Core().BaseMaxSpawnCharges);
    EXPECT_EQ(data->Level.Value(), 0);
    EXPECT_EQ(data->LevelIndicator.Value(), 0);
    EXPECT_EQ(data->CurrentSquad[0].Value(), 14) << "the top hero level";
    EXPECT_EQ(data->CurrentSquad[1].Value(), -1);
    EXPECT_EQ(data->CurrentSquad[2].Value(), 14);
    EXPECT_EQ(data->CurrentSquad[3].Value(), -1);
    EXPECT_EQ(data->MergeSpawnLevel.Value(), 14);
    EXPECT_EQ(Store().GetInt("SquadMember_0"), 14);
    // One error for each repaired key: Level, SquadMember_0, SquadMember_1, MergeSpawnLevel,
    // Money, GamesPlayed and MaxSpawnCharges. The 14 and the -1 in slots 2 and 3 lie exactly on
    // the limits and are accepted in silence.
    EXPECT_EQ(Errors(), 7);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "Stored Money -250 is negative; set to 0"), 1);
    // The repairs reached the disk at once (none of these keys flushes on its own), so the next
    // run finds sound values and repairs nothing.
    auto disk = OpenSecondStore();
    EXPECT_EQ(disk->GetInt("Money", -9), 0);
    EXPECT_EQ(disk->GetInt("GamesPlayed", -9), 0);
    EXPECT_EQ(disk->GetInt("MaxSpawnCharges", -9), Core().BaseMaxSpawnCharges);
    EXPECT_EQ(disk->GetInt("SquadMember_0", -9), 14);
    EXPECT_EQ(disk->GetInt("SquadMember_1", -9), -1);
    EXPECT_EQ(disk->GetInt("MergeSpawnLevel", -9), 14);
}

// Without a repaired Level (whose key flushes), the other repairs are saved all the same, so a
// killed run does not bring the bad values back.
TEST_F(MDataTest, ARepairIsSavedEvenWhenNoFlushingKeyChanges) {
    Store().SetInt("SquadMember_4", 99);
    Store().SetInt("GamesPlayed", -8);
    ASSERT_TRUE(Store().Save());
    MData* data = StartManagers();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Errors(), 2);
    // Read through a second store on purpose, because the main one would show the repairs even if
    // they had never been saved.
    auto disk = OpenSecondStore();
    EXPECT_EQ(disk->GetInt("SquadMember_4", -9), 14);
    EXPECT_EQ(disk->GetInt("GamesPlayed", -9), 0);
}

TEST_F(MDataTest, DamagedChargeTimeFallsBackToNowAndStartUpGoesOn) {
    Store().SetString("LastTimeGainedSpawnCharge", "not a time");
    DateTime before = DateTime::Now();
    MData* data = StartManagers();
    ASSERT_NE(data, nullptr);
    EXPECT_GE(data->LastTimeGainedSpawnCharge.Value().Ticks(), before.Ticks());
    EXPECT_EQ(
        LogSink().Count("couldn't get correct data for date-time from key \"LastTimeGainedSpawnCharge\""), 1);
    // The unreadable text has been replaced in the store as well, so it is not there to be read at
    // the next start.
    EXPECT_NE(Store().GetString("LastTimeGainedSpawnCharge"), "not a time");
}

TEST_F(MDataTest, WithoutMConfigNothingIsBoundAndMDataNeverRegisters) {
    // Without its core config MConfig never registers, so MData waits for it until the registry's
    // time limit, which is passed below by advancing real time.
    GameTests::PlaceMConfig({"_coreConfig"});
    Engine::GameObject::Create("MData")->AddComponent<MData>();
    RunFrames(2);
    AdvanceRealTime(ManagersContainer::DEFAULT_TIMEOUT + 1.0);
    RunFrames(2);
    EXPECT_EQ(Managers::Resolve<MData>(), nullptr);
    // An empty store shows that the failed start wrote no defaults either.
    EXPECT_EQ(Store().Count(), 0u);
    EXPECT_TRUE(LogSink().Contains("MConfig couldn't be resolved"));
}

TEST_F(MDataTest, ChangesWhileDisabledAreNotWritten) {
    MData* data = StartManagers();
    ASSERT_NE(data, nullptr);
    data->GetGameObject().SetActive(false);
    data->Money.SetValue(77);
    // The property takes the 77, but disabling the object has cut its link to the store, which
    // keeps the 0 from start-up. The registry drops the manager at the same time.
    EXPECT_EQ(Store().GetInt("Money", -1), 0);
    EXPECT_EQ(Managers::Resolve<MData>(), nullptr);
}

}  // namespace
