/*
 * Exercises clip loading and audio sources mostly without a sound device: what a source plays is
 * logged by a recorder, and the checks read that log. An entry keeps the clip name, the volume,
 * the loop flag and a voice number, and the voice number is then used to ask whether that sound
 * still runs and how loud it is now. Time passes only through RunFrames, so play lengths are
 * exact. The last two tests open the real device mode, where a null recorder means the mixer is in
 * use.
 */
#include <cstdlib>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class AudioTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        beep = AssetDatabase::Load<AudioClip>("sounds/Beep.wav");
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use beep and
        // source without checking them.
        ASSERT_NE(beep, nullptr);
        source = GameObject::Create("Music")->AddComponent<AudioSource>();
    }
    AudioClip* beep = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, ClipsLoadFromWavWithTheirFormat) {
    EXPECT_EQ(beep->Frequency(), 8000);
    EXPECT_EQ(beep->Channels(), 1);
    EXPECT_NEAR(beep->Length(), 0.25f, 1e-4f);
    EXPECT_EQ(AssetDatabase::Load<AudioClip>("sounds/Beep.wav"), beep);  // loaded once
}

TEST_F(AudioTest, BadOrMissingFilesFailWithOneError) {
    EXPECT_EQ(AssetDatabase::Load<AudioClip>("sounds/NotAWav.wav"), nullptr);
    EXPECT_EQ(AssetDatabase::Load<AudioClip>("sounds/Missing.wav"), nullptr);
    ASSERT_EQ(LogSink().Records().size(), 2u);
    EXPECT_NE(LogSink().Records()[0].text.find("sounds/NotAWav.wav"), std::string::npos);
    EXPECT_NE(LogSink().Records()[1].text.find("file not found"), std::string::npos);
}

TEST_F(AudioTest, HeadlessRunsRecordWhatIsPlayed) {
    source->SetClip(beep);
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(beep, 0.5f);
    ASSERT_EQ(AudioRecorder().Played().size(), 2u);
    EXPECT_EQ(AudioRecorder().Played()[0].clip, "sounds/Beep.wav");
    EXPECT_FLOAT_EQ(AudioRecorder().Played()[0].volume, 0.5f);
    // The source's volume times the one-shot's own scale: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(AudioRecorder().Played()[1].volume, 0.25f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, APlayLastsTheClipsLengthUnlessLooping) {
    source->SetClip(beep);
    source->Play();
    // Ten frames make 0.2 s, short of the 0.25 s clip; the five after them reach 0.3 s, past its
    // end.
    RunFrames(10, 0.02f);
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(5, 0.02f);
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(true);
    source->Play();
    RunFrames(100, 0.02f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(AudioRecorder().Played().back().loop);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, PlayRestartsButOneShotsOverlap) {
    source->SetClip(beep);
    source->Play();
    // The voice number must be kept now, because the next Play adds an entry and back() then means
    // the new voice.
    int first = AudioRecorder().Played().back().voice;
    source->Play();
    EXPECT_FALSE(AudioRecorder().IsPlaying(first));
    source->PlayOneShot(beep);
    source->PlayOneShot(beep);
    // Entries 0 and 1 come from the two Play calls, so the one-shots are 2 and 3.
    int a = AudioRecorder().Played()[2].voice, b = AudioRecorder().Played()[3].voice;
    EXPECT_TRUE(AudioRecorder().IsPlaying(a));
    EXPECT_TRUE(AudioRecorder().IsPlaying(b));
    source->PlayOneShot(nullptr);  // nothing to play
    EXPECT_EQ(AudioRecorder().Played().size(), 4u);
}

TEST_F(AudioTest, MuteAndVolumeReachEverythingTheSourcePlays) {
    source->SetClip(beep);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(beep, 0.5f);
    int main = AudioRecorder().Played()[0].voice, shot = AudioRecorder().Played()[1].voice;
    source->SetMute(true);
    EXPECT_EQ(AudioRecorder().VoiceVolume(main), 0.0f);
    EXPECT_EQ(AudioRecorder().VoiceVolume(shot), 0.0f);
    source->SetMute(false);
    source->SetVolume(0.8f);
    EXPECT_FLOAT_EQ(AudioRecorder().VoiceVolume(main), 0.8f);
    // The shot keeps its own scale of 0.5 when the source's volume changes: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(AudioRecorder().VoiceVolume(shot), 0.4f);
    // A one-shot while muted is still started (silently), so unmuting mid-sound works.
    source->SetMute(true);
    source->PlayOneShot(beep);
    EXPECT_EQ(AudioRecorder().Played().back().volume, 0.0f);
}

TEST_F(AudioTest, PauseHoldsTheRemainingTimeAndDisablingStops) {
    source->SetClip(beep);
    source->Play();
    int voice = AudioRecorder().Played().back().voice;
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // One second, four times the clip's length: had the paused time counted, the sound would be
    // over before UnPause.
    RunFrames(50, 0.02f);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(AudioRecorder().IsPlaying(voice));
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
    GameObject* go = GameObject::Create("Ambience");
    // Inactive first, so that the clip and the flag are both set before the source is enabled.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(beep);
    s->SetPlayOnAwake(true);
    EXPECT_TRUE(AudioRecorder().Played().empty());
    go->SetActive(true);
    EXPECT_EQ(AudioRecorder().Played().size(), 1u);
}

TEST_F(AudioTest, WithoutASoundDeviceItFallsBackToRecordingWithOneWarning) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the text getenv points to may be changed by the setenv below.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::Open(Audio::Mode::Device);
    // Restored before the first assertion, which could leave the test early and pass the bad
    // driver on to later tests.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(Audio::Recorder(), nullptr);
    source->SetClip(beep);
    source->Play();
    EXPECT_EQ(Audio::Recorder()->Played().size(), 1u);
    size_t warnings = 0;
    for (const auto& r : LogSink().Records())
        warnings += r.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(AudioTest, TheMixerPlaysOnTheDummyDevice) {
    Audio::Open(Audio::Mode::Device);
    if (Audio::Recorder()) GTEST_SKIP() << "no SDL audio driver here";
    EXPECT_STREQ(Audio::Backend().Name(), "sdl2_mixer");
    source->SetClip(beep);
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    Audio::Open(Audio::Mode::Null);
}

}  // namespace
