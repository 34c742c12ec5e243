/*
 * Turns requests for sounds and music into calls on two audio sources, and subscribes to the
 * switches, game events and button clicks that lead to such requests. A sound asked for by type is
 * looked up in the config and passed on as a clip with its volume. Start-up subscribes to its own
 * switches and the game events first, then waits for MData and after that for UIManager, so event
 * sounds work during both waits. The subscriptions go into LifetimeDisposables, and the handlers
 * test their reference to the manager before using it.
 */
#include "game/managers/MSound.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "framework/core/Managers.h"
#include "framework/core/TextForm.h"
#include "framework/ui/UIManager.h"
#include "game/configs/SoundsConfig.h"
#include "game/managers/Events.h"
#include "game/managers/MData.h"

namespace Tarnwick::AppManagers {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Utilities::ToText;

ENGINE_REGISTER(MSound, t) {
    t.Field("_soundsConfig", &MSound::_soundsConfig)
        .Field("_musicSource", &MSound::_musicSource)
        .Field("_soundSource", &MSound::_soundSource)
        .Field("_startMusic", &MSound::_startMusic);
}

namespace {
void Error(const std::string& message) {
    Engine::Log::Error("[SoundManager]: " + message);
}
}  // namespace

MSound::MSound() = default;

Engine::Task<void> MSound::ManagerInitialization() {
    // Collects each missing reference before giving up, so one start shows the whole list instead
    // of one error at a time.
    bool failed = false;
    if (!_soundsConfig) {
        Error("SoundConfig is not stated");
        failed = true;
    }
    if (!_musicSource) {
        Error("MusicSource is not stated");
        failed = true;
    }
    if (!_soundSource) {
        Error("SoundSource is not stated");
        failed = true;
    }
    if (failed) {
        Error("Couldn't initialize due to errors");
        AbortRegistration();
        co_return;
    }
    _reportedWithoutClip.clear();
    _musicPending = false;
    Engine::Ref<MSound> self(this);
    // A wait that ends after the manager was disabled (or enabled again) adds nothing more.
    const uint64_t generation = ++_initialization;
    // Example: the first start waits as generation 1, the manager is disabled and enabled, and the
    // second start counts 2. The first wait then finds an active manager but 1 != 2 and stops, so
    // the later subscriptions are not made twice. self is tested first because the other tests
    // read through it.
    auto stale = [self, generation] {
        return !self || !self->IsActiveAndEnabled() || self->_initialization != generation;
    };

    SoundEnabled
        .Subscribe([self](const bool& enabled) {
            if (self) self->ApplyMute(enabled);
        })
        .AddTo(LifetimeDisposables);
    // Starts music that PlayMusic put off. Clearing the flag keeps a later off and on from
    // restarting the track.
    MusicEnabled
        .Subscribe([self](const bool& enabled) {
            if (!self || !enabled || !self->_musicPending || !self->_musicSource) return;
            self->_musicPending = false;
            self->_musicSource->Play();
        })
        .AddTo(LifetimeDisposables);

    CueGameEvents();

    MData* data = co_await Managers::ResolveAsync<MData>();
    if (stale()) co_return;
    if (data) {
        data->SoundEnabled
            .Subscribe([self](const bool& enabled) {
                if (!self) return;
                // Sound is switched before music, so the sources are already unmuted when the
                // music handler starts a waiting track.
                self->SoundEnabled.SetValue(enabled);
                self->MusicEnabled.SetValue(enabled);
            })
            .AddTo(LifetimeDisposables);
    } else {
        Error("MData couldn't be resolved; sound stays on whatever the settings say");
    }
    // Runs after the MData subscription, so with the setting off the default track is kept pending
    // instead of started.
    if (_startMusic) PlayMusic(Configs::MusicTypes::DefaultMusic);

    auto* ui = co_await Managers::ResolveAsync<Ambrel::Core::UI::Manager::UIManager>();
    if (stale()) co_return;
    if (ui) {
        ui->UiButtonClicked
            .Subscribe([self] {
                if (self) self->PlaySound(Configs::SoundTypes::UIButtonClick);
            })
            .AddTo(LifetimeDisposables);
    } else {
        Error("UIManager couldn't be resolved; buttons click silently");
    }
}

void MSound::CueGameEvents() {
    _roundEndHeard = false;
    Engine::Ref<MSound> self(this);
    Events::HeroSpawned
        .Subscribe([self] {
            if (self) self->PlaySound(Configs::SoundTypes::Spawn);
        })
        .AddTo(LifetimeDisposables);
    Events::HeroMerged
        .Subscribe([self](const Engine::Ref<Ambrel::Core::ECS::Entity>&) {
            if (self) self->PlaySound(Configs::SoundTypes::Merge);
        })
        .AddTo(LifetimeDisposables);
    Events::RoundStarted
        .Subscribe([self] {
            if (self) self->_roundEndHeard = false;
        })
        .AddTo(LifetimeDisposables);
    // Only the first result of a round is heard: true followed by false plays RoundWin and nothing
    // more until RoundStarted clears the flag.
    Events::RoundEndConditionsReached
        .Subscribe([self](const bool& won) {
            if (!self || self->_roundEndHeard) return;
            self->_roundEndHeard = true;
            self->PlaySound(won ? Configs::SoundTypes::RoundWin : Configs::SoundTypes::RoundLose);
        })
        .AddTo(LifetimeDisposables);
}

void MSound::ApplyMute(bool soundEnabled) {
    if (_musicSource) _musicSource->SetMute(!soundEnabled);
    if (_soundSource) _soundSource->SetMute(!soundEnabled);
}

void MSound::PlaySound(Configs::SoundTypes type) {
    PlaySoundImplementation(type);
}

void MSound::PlaySound(Engine::AudioClip* clip, float volume) {
    PlaySoundImplementation(clip, volume);
}

void MSound::PlaySound(const Configs::AudioClipParameters& parameters) {
    if (!parameters.Clip) {
        Error("sound audio clip is missing");
        return;
    }
    PlaySoundImplementation(parameters.Clip.Get(), parameters.Volume);
}

// Looks the type up and hands the entry to PlaySound, which logs a missing clip. Recording the
// type first lets that one error through and makes the next request return silently; a type
// without an entry is logged at each request.
void MSound::PlaySoundImplementation(Configs::SoundTypes type) {
    const Configs::AudioClipParameters* entry = _soundsConfig ? _soundsConfig->Sounds.Find(type) : nullptr;
    if (!entry) {
        Error(ToText(type) + " sound is missing");
        return;
    }
    if (!entry->Clip) {
        if (std::find(_reportedWithoutClip.begin(), _reportedWithoutClip.end(), type) !=
            _reportedWithoutClip.end())
            return;
        _reportedWithoutClip.push_back(type);
    }
    PlaySound(*entry);
}

// The three PlaySound forms end here. A sound asked for while SoundEnabled is false is dropped,
// not kept for later as music is.
void MSound::PlaySoundImplementation(Engine::AudioClip* clip, float volume) {
    if (!SoundEnabled.Value() || !_soundSource) return;
    _soundSource->PlayOneShot(clip, volume);
}

void MSound::PlayMusic(Configs::MusicTypes type) {
    PlayMusicImplementation(type);
}

void MSound::PlayMusicImplementation(Configs::MusicTypes type) {
    const Configs::AudioClipParameters* entry = _soundsConfig ? _soundsConfig->Music.Find(type) : nullptr;
    if (!entry) {
        Error(ToText(type) + " music is missing");
        return;
    }
    PlayMusic(*entry);
}

void MSound::PlayMusic(const Configs::AudioClipParameters& parameters) {
    if (!parameters.Clip) {
        Error("music audio clip is missing");
        return;
    }
    if (!_musicSource) return;
    // A clip already on the source keeps its volume and loop setting; a repeated request only
    // plays it again.
    if (_musicSource->GetClip() != parameters.Clip.Get()) {
        _musicSource->SetClip(parameters.Clip.Get());
        _musicSource->SetVolume(parameters.Volume);
        _musicSource->SetLoop(true);
    }
    if (MusicEnabled.Value()) {
        _musicPending = false;
        _musicSource->Play();
    } else {
        _musicPending = true;
    }
}

void MSound::PauseMusic() {
    if (_musicSource) _musicSource->Pause();
}

// Leaves _musicPending alone: a track waiting for MusicEnabled still waits for that switch after
// this call.
void MSound::ResumeMusic() {
    if (_musicSource) _musicSource->UnPause();
}

}  // namespace Tarnwick::AppManagers
