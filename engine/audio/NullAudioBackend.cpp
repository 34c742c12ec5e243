/*
 * Imitates playback with a countdown per voice. Play stores the clip's length under a new id and
 * logs the start; Update takes off the frame time and erases the voices that have run out, so
 * being in the map is what counts as playing. The log is separate and outlives the voices.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace Engine {

int NullAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    int id = _nextVoice++;
    _voices[id] = Voice{clip.Length(), volume, loop, false};
    _played.push_back({clip.AssetPath().empty() ? clip.GetName() : clip.AssetPath(), volume, loop, id});
    return id;
}

void NullAudioBackend::Stop(int voice) {
    _voices.erase(voice);
}

void NullAudioBackend::Pause(int voice) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.paused = true;
}

void NullAudioBackend::Resume(int voice) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.paused = false;
}

void NullAudioBackend::SetVolume(int voice, float volume) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.volume = volume;
}

bool NullAudioBackend::IsPlaying(int voice) const {
    // A paused voice stays in the map and still counts as playing.
    return _voices.count(voice) != 0;
}

float NullAudioBackend::VoiceVolume(int voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? -1.0f : it->second.volume;
}

bool NullAudioBackend::IsPaused(int voice) const {
    auto it = _voices.find(voice);
    return it != _voices.end() && it->second.paused;
}

void NullAudioBackend::Update(float dt) {
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& v = it->second;
        if (!v.paused && !v.loop) v.remaining -= dt;
        // A clip of length 0 that does not loop lasts until the next Update, even when paused.
        if (!v.loop && v.remaining <= 0.0f)
            it = _voices.erase(it);
        else
            ++it;
    }
}

}  // namespace Engine
