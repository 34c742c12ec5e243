/*
 * Follows a vibration from the static play call, through the registered manager and its JSON
 * config, to a recording backend whose request list the tests read back. The usual order is to
 * start the player data, place the manager, then play. The backend can be switched between
 * patterns and plain vibrations, and the player data holds the setting that silences playback.
 */
#include "game/managers/MVibrations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHapticsBackend.h"
#include "engine/storage/JsonSerializer.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Managers.h"
#include "game/managers/MData.h"
#include "game/managers/Vibrations.h"
#include "support/ConfigManagers.h"
#include "support/DataFolderFixture.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Engine::HapticPattern;
using Engine::RecordingHapticsBackend;
using Tarnwick::AppManagers::MData;
using Tarnwick::AppManagers::MVibrations;
using Tarnwick::AppManagers::Vibrations;
using Tarnwick::Configs::VibrationsTypes;

class MVibrationsTest : public DataFolderFixture {
protected:
    RecordingHapticsBackend& Haptics() { return *Engine::Haptics::Recording(); }
    const std::vector<RecordingHapticsBackend::Request>& Requests() { return Haptics().Requests(); }
    // Places the config manager before MData and runs one frame, after which MData can be
    // resolved. The result is null if MData did not register, so callers assert on it.
    MData* StartData() {
        GameTests::PlaceMConfig();
        Engine::GameObject::Create("MData")->AddComponent<MData>();
        RunFrames(1);
        return Managers::Resolve<MData>();
    }
    // `fields` is the inside of a JSON object; the braces are added here.
    MVibrations* PlaceVibrations(
        const std::string& fields = R"("_vibrationsConfig": "configs/VibrationsConfig.json")") {
        Engine::GameObject* go = Engine::GameObject::Create("MVibrations");
        // Kept inactive until the JSON is read, so the manager starts with its config and log flag
        // already set.
        go->SetActive(false);
        auto* vibrations = go->AddComponent<MVibrations>();
        std::string error;
        EXPECT_TRUE(Engine::JsonSerializer::FromJson("{" + fields + "}", *vibrations, error)) << error;
        go->SetActive(true);
        RunFrames(1);
        // This is the component itself and comes back even when the manager failed to start;
        // Managers::Resolve tells whether it registered.
        return vibrations;
    }
};

TEST_F(MVibrationsTest, DevicesWithPatternsGetTheEntrysPattern) {
    ASSERT_NE(StartData(), nullptr);
    PlaceVibrations();
    ASSERT_NE(Managers::Resolve<MVibrations>(), nullptr);
    Vibrations::PlayVibration(VibrationsTypes::Spawn);
    Vibrations::PlayVibration(VibrationsTypes::RoundWin);
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_TRUE(Requests()[0].pattern);
    EXPECT_EQ(Requests()[0].type, HapticPattern::LightImpact);
    EXPECT_EQ(Requests()[1].type, HapticPattern::Success);
}

TEST_F(MVibrationsTest, OtherDevicesGetPlainVibrationsAndTheDefaultTickIsSpacedOut) {
    ASSERT_NE(StartData(), nullptr);
    PlaceVibrations();
    // Switched after the manager has started, so support for patterns has to be looked up when a
    // vibration is played.
    Haptics().SetSupportsPatterns(false);

    // A custom entry: its own duration and strength, every time.
    Vibrations::PlayVibration(VibrationsTypes::EnemyExplosion);
    // No frame has run, so no game time has passed: a custom entry is recorded again where the
    // default tick would be held back.
    Vibrations::PlayVibration(VibrationsTypes::EnemyExplosion);
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_FALSE(Requests()[0].pattern);
    EXPECT_EQ(Requests()[0].durationMs, 40);
    EXPECT_EQ(Requests()[0].amplitude, 120);
    Haptics().Clear();

    // The default tick: 10 ms at 10, at most one per 0.011 s of game time, counted from every
    // plain request, played or not.
    RunFrames(1, 0.1f);
    Vibrations::PlayVibration(VibrationsTypes::UIButtonClick);  // played
    RunFrames(1, 0.005f);
    Vibrations::PlayVibration(VibrationsTypes::UIButtonClick);  // 5 ms later: skipped
    // After this frame 5 + 9 = 14 ms have passed since the last played tick, more than 11 ms; the
    // skip shows that the skipped request restarted the count.
    RunFrames(1, 0.009f);
    Vibrations::PlayVibration(VibrationsTypes::UIButtonClick);  // 9 ms after the skipped one: skipped
    RunFrames(1, 0.012f);
    Vibrations::PlayVibration(VibrationsTypes::UIButtonClick);  // 12 ms later: played
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[0].durationMs, 10);
    EXPECT_EQ(Requests()[0].amplitude, 10);
    // Frames of 5, 9 and 12 ms lie between the two played ticks, hence three.
    EXPECT_EQ(Requests()[1].frame, Requests()[0].frame + 3);
}

TEST_F(MVibrationsTest, TheSettingSilencesEverythingAtOnceAndQuietly) {
    // Stored before StartData, because MData takes the setting from the store when it loads.
    Engine::Prefs::Main().SetInt("VibrationEnabled", 0);
    MData* data = StartData();
    ASSERT_NE(data, nullptr);
    MVibrations* vibrations = PlaceVibrations();
    EXPECT_FALSE(vibrations->VibrationsEnabled.Value());
    // Baseline for the log: a silenced call must add no record, with patterns or without.
    const size_t logged = LogSink().Records().size();
    Vibrations::PlayVibration(VibrationsTypes::Spawn);
    Haptics().SetSupportsPatterns(false);
    Vibrations::PlayVibration(VibrationsTypes::RoundLose);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(LogSink().Records().size(), logged);

    // No frame runs between the change and the play call, so the manager has to follow the data at
    // once.
    data->VibrationEnabled.SetValue(true);
    Vibrations::PlayVibration(VibrationsTypes::RoundLose);
    ASSERT_EQ(Requests().size(), 1u);
    // The backend is still without patterns from above, so the entry's own duration arrives.
    EXPECT_EQ(Requests()[0].durationMs, 250);
    data->VibrationEnabled.SetValue(false);
    Vibrations::PlayVibration(VibrationsTypes::RoundLose);
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(MVibrationsTest, WithoutItsManagerOrItsConfigNothingVibrates) {
    Vibrations::PlayVibration(VibrationsTypes::Spawn);
    EXPECT_EQ(LogSink().Count("[MVibration]: Action failed. Vibration Manager is not initialized yet."), 1);

    PlaceVibrations(R"("_vibrationsConfig": null)");
    EXPECT_TRUE(LogSink().Contains("<b>[MVibrations]:</b> VibrationsConfig is not stated"));
    EXPECT_TRUE(LogSink().Contains("<b>[MVibrations]:</b> Couldn't initialize due to errors"));
    EXPECT_EQ(Managers::Resolve<MVibrations>(), nullptr);
    Vibrations::PlayVibration(VibrationsTypes::Spawn);
    // The shorter text also matches the message from the first call, so 2 means one per call.
    EXPECT_EQ(LogSink().Count("Vibration Manager is not initialized yet."), 2);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(MVibrationsTest, AMissingEntryIsNamedAndPlayedOnesAreLoggedOnRequest) {
    ASSERT_NE(StartData(), nullptr);
    // The partial config lies under the test assets, so the root is switched just while the
    // manager loads it, then set back.
    Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    PlaceVibrations(R"("_vibrationsConfig": "configs/PartialVibrationsConfig.json", "_enableLog": true)");
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
    Vibrations::PlayVibration(VibrationsTypes::RoundWin);
    EXPECT_TRUE(LogSink().Contains("<b>[MVibrations]:</b> RoundWin vibration is missing"));
    Vibrations::PlayVibration(VibrationsTypes::Spawn);
    EXPECT_TRUE(LogSink().Contains("<b>[MVibrations]:</b> Played Spawn vibration"));
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].type, HapticPattern::LightImpact);
}

}  // namespace
