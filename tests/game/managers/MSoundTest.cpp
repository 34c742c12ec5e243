/*
 * Checks the sound manager by what reaches the audio backend. Tests change the stored setting
 * through MData, fire game events or call the manager directly, then look at the recorded plays
 * and at the volume and state of single voices. The fixture builds the manager from serialized
 * fields, so a test can replace or blank one of them. Where MData takes part it is started before
 * the manager is enabled, apart from the test about late binding; tests without it have to step
 * past the registry's time limits.
 */
#include "game/managers/MSound.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/storage/JsonSerializer.h"
#include "engine/storage/Prefs.h"
#include "framework/core/Managers.h"
#include "framework/ui/UIManager.h"
#include "game/app/AppCore.h"
#include "game/configs/SoundsConfig.h"
#include "game/managers/Events.h"
#include "game/managers/MData.h"
#include "game/managers/MVibrations.h"
#include "support/ConfigManagers.h"
#include "support/DataFolderFixture.h"

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Core::ManagersCore::ManagersContainer;
using Engine::AudioSource;
using Engine::NullAudioBackend;
using Tarnwick::AppManagers::MData;
using Tarnwick::AppManagers::MSound;
using Tarnwick::Configs::MusicTypes;
using Tarnwick::Configs::SoundTypes;

class MSoundTest : public DataFolderFixture {
protected:
    // Needs the recording backend to be the active one, as the pointer is dereferenced directly.
    NullAudioBackend& Audio() { return *Engine::Audio::Recorder(); }
    // Places the configuration first, then MData, and gives them one frame to register. The result
    // is null if that didn't happen, so callers assert it.
    MData* StartData() {
        GameTests::PlaceMConfig();
        Engine::GameObject::Create("MData")->AddComponent<MData>();
        RunFrames(1);
        return Managers::Resolve<MData>();
    }
    // An MSound with its two sources, as in the main scene; `overrides` replace its serialized fields.
    MSound* PlaceSound(const std::map<std::string, std::string>& overrides = {}) {
        Engine::GameObject* go = Engine::GameObject::Create("MSound");
        // Stays inactive until the fields are filled in, so the manager doesn't start with its
        // references unset. The children must also exist before the JSON is read, because the two
        // source fields refer to them by path.
        go->SetActive(false);
        for (const char* name : {"Music", "Sounds"}) {
            Engine::GameObject* child = Engine::GameObject::Create(name);
            child->GetTransform().SetParent(&go->GetTransform(), false);
            child->AddComponent<AudioSource>();
        }
        auto* sound = go->AddComponent<MSound>();
        // Values are raw JSON: a string carries its own quotes, and an override of null without
        // quotes becomes a JSON null.
        std::map<std::string, std::string> fields = {
            {"_soundsConfig", R"("configs/SoundsConfig.json")"},
            {"_startMusic", "true"},
            {"_musicSource", R"({"object": "MSound/Music", "component": "Engine.AudioSource"})"},
            {"_soundSource", R"({"object": "MSound/Sounds", "component": "Engine.AudioSource"})"}};
        for (const auto& [field, value] : overrides)
            fields[field] = value;
        // Joins the map into one object. The first field opens the brace and later ones add a
        // comma, giving {"a": 1, "b": 2}.
        std::string json;
        for (const auto& [field, value] : fields)
            json += (json.empty() ? "{\"" : ", \"") + field + "\": " + value;
        json += "}";
        std::string error;
        // EXPECT and not ASSERT, since ASSERT returns without a value and this helper has to
        // return one.
        EXPECT_TRUE(Engine::JsonSerializer::FromJson(json, *sound, error)) << error;
        // From here on the manager runs its start-up, with all its fields in place.
        go->SetActive(true);
        return sound;
    }
    AudioSource* Source(MSound* sound, const char* name) {
        return sound->GetGameObject().Find(name)->GetComponent<AudioSource>();
    }
    // Searches from the end, so the newest matching play wins; rfind with position 0 is a
    // starts-with test. The pointer leads into the recorder's own list and may not survive further
    // plays, so copy out what is needed later, as the tests do with `voice`.
    const NullAudioBackend::Record* LastPlayed(const std::string& clipPrefix) {
        const auto& played = Audio().Played();
        for (auto it = played.rbegin(); it != played.rend(); ++it)
            if (it->clip.rfind(clipPrefix, 0) == 0) return &*it;
        return nullptr;
    }
    // Adds the result of the comparison, 1 for a match and 0 otherwise.
    size_t CountPlayed(const std::string& clipPrefix) {
        size_t n = 0;
        for (const auto& r : Audio().Played())
            n += r.clip.rfind(clipPrefix, 0) == 0;
        return n;
    }
    int Errors() { return LogSink().Count(Engine::LogLevel::Error); }
};

// Follows one music voice and one effect voice through off and on again. Using the voice numbers
// shows that the running sounds themselves are muted, not stopped and replaced.
TEST_F(MSoundTest, TheSoundSettingMutesMusicAndEffectsAtOnceWhileTheGameRuns) {
    MData* data = StartData();
    ASSERT_NE(data, nullptr);
    MSound* sound = PlaceSound();
    RunFrames(1);
    EXPECT_EQ(Errors(), 0);

    // The music starts on its own, looping, at the catalogue's volume.
    const NullAudioBackend::Record* music = LastPlayed("sounds/Music.json");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    const int musicVoice = music->voice;

    sound->PlaySound(SoundTypes::Shot);
    const NullAudioBackend::Record* shot = LastPlayed("sounds/Shot.json");
    ASSERT_NE(shot, nullptr);
    // The variation is up to 15 percent either way, so anything from 0.2975 to 0.4025 passes.
    EXPECT_NEAR(shot->volume, 0.35f, 0.35f * 0.15f + 1e-5f);  // a little varied
    const int shotVoice = shot->voice;

    // Off in the settings: both sources fall silent, the one-shot still ringing too, and nothing new starts.
    data->SoundEnabled.SetValue(false);
    // One setting in MData drives both of the manager's switches.
    EXPECT_FALSE(sound->SoundEnabled.Value());
    EXPECT_FALSE(sound->MusicEnabled.Value());
    EXPECT_EQ(Audio().VoiceVolume(musicVoice), 0.0f);
    EXPECT_EQ(Audio().VoiceVolume(shotVoice), 0.0f);
    EXPECT_TRUE(Source(sound, "Music")->GetMute());
    EXPECT_TRUE(Source(sound, "Sounds")->GetMute());
    // Counts plays of any clip, so nothing may reach the backend while muted, whatever its name.
    const size_t before = Audio().Played().size();
    sound->PlaySound(SoundTypes::Hit);
    sound->PlaySound(SoundTypes::UIButtonClick);
    EXPECT_EQ(Audio().Played().size(), before);

    // On again: the music goes on where it was, at its volume; effects play again.
    data->SoundEnabled.SetValue(true);
    // Still the first voice number: the music was silent but kept its place, and no new voice was
    // needed.
    EXPECT_FLOAT_EQ(Audio().VoiceVolume(musicVoice), 0.3f);
    EXPECT_TRUE(Audio().IsPlaying(musicVoice));
    sound->PlaySound(SoundTypes::Hit);
    EXPECT_NE(LastPlayed("sounds/Hit.json"), nullptr);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(MSoundTest, StoredOffStartsSilentAndTheMusicBeginsWhenSwitchedOn) {
    // Written before MData starts, so the setting is already off when the sound manager first
    // reads it.
    Engine::Prefs::Main().SetInt("SoundEnabled", 0);
    MData* data = StartData();
    ASSERT_NE(data, nullptr);
    MSound* sound = PlaceSound();
    RunFrames(1);
    EXPECT_TRUE(Source(sound, "Music")->GetMute());
    EXPECT_EQ(CountPlayed("sounds/Music.json"), 0u) << "no music while the setting is off";
    sound->PlaySound(SoundTypes::Merge);
    EXPECT_TRUE(Audio().Played().empty());

    // The music that start-up held back must begin from this change alone; no frame is run in
    // between.
    data->SoundEnabled.SetValue(true);
    const NullAudioBackend::Record* music = LastPlayed("sounds/Music.json");
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(Audio().VoiceVolume(music->voice), 0.3f);
    // Changing the setting also writes it to the preferences, replacing the 0 stored above.
    EXPECT_EQ(Engine::Prefs::Main().GetInt("SoundEnabled"), 1);
}

// Fires the events directly, without a running game, and checks the plays straight after each one,
// because the handlers run within OnNext.
TEST_F(MSoundTest, TheGamesEventsAreHeard) {
    ASSERT_NE(StartData(), nullptr);
    PlaceSound();
    RunFrames(1);
    Tarnwick::Events::HeroSpawned.OnNext(Engine::Unit{});
    EXPECT_EQ(CountPlayed("sounds/Spawn.json"), 1u);
    // The entity reference is empty, so the merge sound must not depend on which hero merged.
    Tarnwick::Events::HeroMerged.OnNext(Engine::Ref<Ambrel::Core::ECS::Entity>());
    EXPECT_EQ(CountPlayed("sounds/Merge.json"), 1u);

    // One jingle per round, for its first end condition, however often that fires.
    Tarnwick::Events::RoundStarted.OnNext(Engine::Unit{});
    Tarnwick::Events::RoundEndConditionsReached.OnNext(false);
    Tarnwick::Events::RoundEndConditionsReached.OnNext(true);
    // The value false came first and picked the losing jingle. The true after it is ignored, as
    // this round has had its jingle.
    EXPECT_EQ(CountPlayed("sounds/RoundLose.json"), 1u);
    EXPECT_EQ(CountPlayed("sounds/RoundWin.json"), 0u);
    // A new round arms the jingle again, and this time the first value is true.
    Tarnwick::Events::RoundStarted.OnNext(Engine::Unit{});
    Tarnwick::Events::RoundEndConditionsReached.OnNext(true);
    EXPECT_EQ(CountPlayed("sounds/RoundWin.json"), 1u);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(MSoundTest, MusicPausesResumesAndChangesClip) {
    ASSERT_NE(StartData(), nullptr);
    MSound* sound = PlaceSound();
    RunFrames(1);
    // The number is copied because later plays add to the recorder's list.
    const int voice = LastPlayed("sounds/Music.json")->voice;
    sound->PauseMusic();
    EXPECT_TRUE(Audio().IsPaused(voice));
    // Lets frames pass while paused; resuming must bring back the same voice.
    RunFrames(3);
    sound->ResumeMusic();
    EXPECT_FALSE(Audio().IsPaused(voice));
    EXPECT_TRUE(Audio().IsPlaying(voice));

    // The same music again restarts it; another clip takes the source over, looping at its volume.
    sound->PlayMusic(MusicTypes::DefaultMusic);
    // Playing the same music again ends the old voice and starts a second one, hence the count of
    // 2.
    EXPECT_FALSE(Audio().IsPlaying(voice));
    EXPECT_EQ(CountPlayed("sounds/Music.json"), 2u);
    auto* merge = Engine::AssetDatabase::Load<Engine::AudioClip>("sounds/Merge.json");
    // This form takes a clip with its volume directly and bypasses the catalogue. An effect clip
    // is used so that the looping must come from the music path.
    sound->PlayMusic({Engine::Ref<Engine::AudioClip>(merge), 0.2f});
    const NullAudioBackend::Record* now = LastPlayed("sounds/Merge.json");
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->loop);
    EXPECT_FLOAT_EQ(now->volume, 0.2f);
    EXPECT_EQ(Source(sound, "Music")->GetClip(), merge);
}

// Blanks one required field at a time and expects the manager to stay unregistered.
TEST_F(MSoundTest, IncompleteSetUpGivesUpRegistration) {
    struct Case {
        const char* field;
        const char* error;
    };
    for (const Case& c : {Case{"_soundsConfig", "[SoundManager]: SoundConfig is not stated"},
                          Case{"_musicSource", "[SoundManager]: MusicSource is not stated"},
                          Case{"_soundSource", "[SoundManager]: SoundSource is not stated"}}) {
        // Every case needs a fresh start: a manager or log entries left from the one before would
        // spoil the counts.
        Restart();
        LogSink().Clear();
        PlaceSound({{c.field, "null"}});
        RunFrames(1);
        // One error names the missing field and one reports the failed start-up.
        EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 2) << c.field;
        EXPECT_TRUE(LogSink().Contains(c.error)) << c.field;
        EXPECT_TRUE(LogSink().Contains("[SoundManager]: Couldn't initialize due to errors"));
        EXPECT_EQ(Managers::Resolve<MSound>(), nullptr);
    }
}

// Neither MData nor the UI manager exists here, so start-up has to wait out both. It then
// registers anyway and plays with its sound switched on.
TEST_F(MSoundTest, WithoutDataOrUiItStillPlaysAndRegistersAfterTheWaits) {
    MSound* sound = PlaceSound();
    RunFrames(1);
    EXPECT_EQ(Managers::Resolve<MSound>(), nullptr);
    // Moves real time just past the limit; the next frame lets the wait give up.
    AdvanceRealTime(ManagersContainer::DEFAULT_TIMEOUT + 0.1);
    RunFrames(1);
    EXPECT_TRUE(LogSink().Contains("[SoundManager]: MData couldn't be resolved"));
    // The waits run one after the other, so the one for the UI manager begins after the first has
    // ended and needs a full time limit of its own.
    AdvanceRealTime(ManagersContainer::DEFAULT_TIMEOUT + 0.1);
    RunFrames(1);
    EXPECT_TRUE(LogSink().Contains("[SoundManager]: UIManager couldn't be resolved"));
    EXPECT_EQ(Managers::Resolve<MSound>(), sound);
    sound->PlaySound(SoundTypes::PickUp);
    EXPECT_NE(LastPlayed("sounds/PickUp.json"), nullptr);
    EXPECT_NE(LastPlayed("sounds/Music.json"), nullptr);
}

// Covers MData arriving while the manager is inactive. Binding has to wait for the manager to be
// enabled, and must then take over the current value and not just later changes.
TEST_F(MSoundTest, AManagerDisabledWhileWaitingForDataBindsOnlyWhenEnabledAgain) {
    MSound* sound = PlaceSound();
    RunFrames(1);
    sound->GetGameObject().SetActive(false);
    // Registers within the manager's time limit, so the wait ends with a result while the object
    // is inactive.
    MData* data = StartData();
    ASSERT_NE(data, nullptr);
    data->SoundEnabled.SetValue(false);
    EXPECT_TRUE(sound->SoundEnabled.Value()) << "a disabled manager does not follow the settings";
    EXPECT_EQ(CountPlayed("sounds/Music.json"), 0u);

    sound->GetGameObject().SetActive(true);
    RunFrames(1);
    // The setting was changed before the binding existed, so the manager must have read its
    // present value.
    EXPECT_FALSE(sound->SoundEnabled.Value());
    data->SoundEnabled.SetValue(true);
    EXPECT_TRUE(sound->SoundEnabled.Value());
    // The music hasn't played before this, so one play shows that it started when the sound was
    // switched on, and just once.
    EXPECT_EQ(CountPlayed("sounds/Music.json"), 1u);
}

TEST_F(MSoundTest, ABrokenRecipeIsSkippedWithOneErrorAndTheRestPlay) {
    // The catalogue with the broken recipe is among the test assets, so the root must change
    // before the manager loads it.
    Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    MSound* sound = PlaceSound({{"_soundsConfig", R"("configs/SoundsWithABrokenRecipe.json")"}});
    RunFrames(1);
    ASSERT_EQ(Errors(), 1);
    // Looks at the very first record of any level, so nothing may be logged ahead of this message.
    // The text leads from the catalogue to the recipe and the field with its bad value.
    EXPECT_EQ(
        LogSink().Records()[0].text,
        "configs/SoundsWithABrokenRecipe.json: field 'Sounds': missing reference: sounds/BrokenRange.json: "
        "field 'Layers[1].Envelope.Attack': must be from 0 to 120, not -1 (the sound is skipped)");

    sound->PlaySound(SoundTypes::Hit);
    EXPECT_NE(LastPlayed("sounds/Blip.json"), nullptr);
    const size_t played = Audio().Played().size();
    for (int i = 0; i < 5; ++i)
        sound->PlaySound(SoundTypes::Shot);
    EXPECT_EQ(Audio().Played().size(), played);
    // Five attempts at the skipped sound leave one message: a missing clip is reported once, not
    // at each play.
    EXPECT_EQ(LogSink().Count("[SoundManager]: sound audio clip is missing"), 1);

    // A type the catalogue lacks is reported by name; a button click without its entry too.
    sound->PlaySound(SoundTypes::PlaceHolder2);
    EXPECT_TRUE(LogSink().Contains("[SoundManager]: PlaceHolder2 sound is missing"));
    sound->PlaySound(SoundTypes::UIButtonClick);
    EXPECT_TRUE(LogSink().Contains("[SoundManager]: UIButtonClick sound is missing"));
    // A null clip must be tolerated; the call has no assertion and simply has to return.
    sound->PlaySound(nullptr, 1.0f);
    sound->PlayMusic({Engine::Ref<Engine::AudioClip>(), 1.0f});
    EXPECT_TRUE(LogSink().Contains("[SoundManager]: music audio clip is missing"));
    // Back to the game's assets, which the other tests in this fixture load their catalogue from.
    Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
}

TEST_F(MSoundTest, TheMainSceneRegistersBothManagersAndButtonsClick) {
    ASSERT_TRUE(Engine::SceneManager::Instance().LoadScene("MainScene"));
    // Start-up takes a varying number of frames, so it is polled for up to 30; the assertion after
    // the loop fails if that wasn't enough.
    for (int i = 0; i < 30 && !Tarnwick::AppCore::AppCore::AppInitialized().Value(); ++i)
        RunFrames(1);
    ASSERT_TRUE(Tarnwick::AppCore::AppCore::AppInitialized().Value());
    MSound* sound = Managers::Resolve<MSound>();
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(Managers::Resolve<Tarnwick::AppManagers::MVibrations>(), nullptr);
    ASSERT_NE(LastPlayed("sounds/Music.json"), nullptr);
    EXPECT_TRUE(Audio().IsPlaying(LastPlayed("sounds/Music.json")->voice));

    auto* ui = Managers::Resolve<Ambrel::Core::UI::Manager::UIManager>();
    ASSERT_NE(ui, nullptr);
    // Raises the UI manager's click signal itself, so no actual button has to be found and
    // pressed.
    ui->UiButtonClicked.OnNext(Engine::Unit{});
    EXPECT_NE(LastPlayed("sounds/UIButtonClick.json"), nullptr);

    Managers::Resolve<MData>()->SoundEnabled.SetValue(false);
    EXPECT_EQ(Audio().VoiceVolume(LastPlayed("sounds/Music.json")->voice), 0.0f);
    const size_t before = Audio().Played().size();
    // With the sound off the same signal still arrives but must add no play.
    ui->UiButtonClicked.OnNext(Engine::Unit{});
    EXPECT_EQ(Audio().Played().size(), before);
}

}  // namespace
