#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/Manager.h"
#include "game/configs/MusicTypes.h"
#include "game/configs/SoundTypes.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Tarnwick::Configs {
class SoundsConfig;
struct AudioClipParameters;
}  // namespace Tarnwick::Configs

namespace Tarnwick::AppManagers {

// Short sounds and the music loop, through two audio sources of the scene: _soundSource for
// one-shots (they overlap), _musicSource for the loop. Both sources are muted exactly while
// SoundEnabled is false; SoundEnabled and MusicEnabled follow MData.SoundEnabled from the moment
// MData is there (there is no separate music setting), so a change in the settings is heard at once.
// Every click of a UI button plays UIButtonClick. The game's own moments that have an event are
// cued here too, so their sounds need no caller: a hero bought (Events.HeroSpawned) plays Spawn, a
// merge (HeroMerged) Merge, and the first end condition of a round (RoundEndConditionsReached,
// again after each RoundStarted) RoundWin or RoundLose. Shots, hits, explosions and pick-ups are
// played by whatever makes them, through PlaySound.
//
// Initialization: without the config or either source it logs what is missing, then "Couldn't
// initialize due to errors", and gives up its registration. Without MData it keeps both switches
// on, without the UI manager it plays no click sounds (one error each) and registers all the same.
//
// Music: PlayMusic gives the music source its clip (looping) and starts it from the beginning when
// MusicEnabled; asked while music is off, it starts when music comes on. With _startMusic the
// manager starts DefaultMusic itself once the player's setting is known.
//
// Failures are logged with "[SoundManager]: ". A catalogue entry left without its clip (a recipe that
// failed to load, which logged its own error) reports "sound audio clip is missing" once per type,
// not at every play.
class MSound : public Ambrel::Core::ManagersCore::Manager<MSound> {
    ENGINE_OBJECT(MSound, Ambrel::Core::ManagersCore::Manager<MSound>)
public:
    MSound();

    Engine::ReactiveProperty<bool> SoundEnabled{true};
    Engine::ReactiveProperty<bool> MusicEnabled{true};

    void PlaySound(Configs::SoundTypes type);
    void PlaySound(Engine::AudioClip* clip, float volume);
    void PlaySound(const Configs::AudioClipParameters& parameters);
    void PlayMusic(Configs::MusicTypes type);
    void PlayMusic(const Configs::AudioClipParameters& parameters);
    void PauseMusic();
    void ResumeMusic();

protected:
    Engine::Task<void> ManagerInitialization() override;

private:
    void PlaySoundImplementation(Configs::SoundTypes type);
    void PlaySoundImplementation(Engine::AudioClip* clip, float volume);
    void PlayMusicImplementation(Configs::MusicTypes type);
    void ApplyMute(bool soundEnabled);
    void CueGameEvents();

    Engine::Ref<Configs::SoundsConfig> _soundsConfig;
    Engine::Ref<Engine::AudioSource> _musicSource;
    Engine::Ref<Engine::AudioSource> _soundSource;
    bool _startMusic = false;
    bool _musicPending = false;  // asked for while music was off
    bool _roundEndHeard = false;
    uint64_t _initialization = 0;
    std::vector<Configs::SoundTypes> _reportedWithoutClip;
};

}  // namespace Tarnwick::AppManagers
