#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Engine {

// Plays clips through the application's audio backend (Audio). Play() restarts the source's
// own clip from the start (stopping its previous play); PlayOneShot() overlaps earlier one-shots
// and the main play, at volume x volumeScale. The volume, mute and pause apply to everything the
// source is playing, one-shots included. Changing loop affects the next Play(). Disabling the
// source stops it all; playOnAwake starts the clip each time it is enabled.
//
// A one-shot of a clip with takes plays one of them at random, and a clip with a volume spread
// plays at a random volume within it (AudioClip). The draws come from the source's own generator,
// so whether sounds play never shifts the game's random sequence.
class AudioSource : public Behaviour {
    ENGINE_OBJECT(AudioSource, Behaviour)
public:
    AudioClip* GetClip() const { return _clip.Get(); }
    void SetClip(AudioClip* clip) { _clip = clip; }
    float GetVolume() const { return _volume; }
    void SetVolume(float v);
    bool GetMute() const { return _mute; }
    void SetMute(bool m);
    bool GetLoop() const { return _loop; }
    void SetLoop(bool l) { _loop = l; }
    bool GetPlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool v) { _playOnAwake = v; }

    void Play();
    void Stop();  // the main play and every one-shot
    void Pause();
    void UnPause();
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    // The main play is sounding (paused counts as not playing).
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float Effective(float scale) const { return _mute ? 0.0f : _volume * scale; }
    void ApplyVolume();

    Ref<AudioClip> _clip;
    float _volume = 1.0f;
    bool _mute = false;
    bool _loop = false;
    bool _playOnAwake = false;
    bool _paused = false;
    int _voice = 0;
    struct OneShot {
        int voice;
        float scale;
    };
    std::vector<OneShot> _oneShots;
    uint32_t _variation = 0x2545F491u;  // xorshift32 state of the one-shot variation
};

}  // namespace Engine
