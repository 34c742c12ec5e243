/*
 * Plays a clip on one main voice and any number of overlapping one-shots, all through the shared
 * backend. Play replaces the main voice, while PlayOneShot adds voices to a list; volume, mute,
 * pause and stop reach both. A voice id of 0 means there is none. Enabling may start the main
 * voice, and disabling stops everything.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"

namespace Engine {

ENGINE_REGISTER(AudioSource, t) {
    t.Field("clip", &AudioSource::_clip);
    t.Field("volume", &AudioSource::_volume);
    t.Field("mute", &AudioSource::_mute);
    t.Field("loop", &AudioSource::_loop);
    t.Field("playOnAwake", &AudioSource::_playOnAwake);
}

void AudioSource::SetVolume(float v) {
    _volume = v < 0 ? 0 : (v > 1 ? 1 : v);
    ApplyVolume();
}

void AudioSource::SetMute(bool m) {
    _mute = m;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    // Returning early keeps a volume change on a silent source from opening a backend.
    if (!_voice && _oneShots.empty()) return;
    AudioBackend& b = Audio::Backend();
    if (_voice) b.SetVolume(_voice, Effective(1.0f));
    for (const OneShot& o : _oneShots)
        b.SetVolume(o.voice, Effective(o.scale));
}

void AudioSource::Play() {
    AudioBackend& b = Audio::Backend();
    // Restarts rather than layers: the previous main voice ends first, and one-shots keep
    // sounding.
    if (_voice) b.Stop(_voice);
    _voice = 0;
    _paused = false;
    if (AudioClip* clip = _clip.Get()) _voice = b.Play(*clip, Effective(1.0f), _loop);
}

void AudioSource::Stop() {
    if (!_voice && _oneShots.empty()) return;
    AudioBackend& b = Audio::Backend();
    if (_voice) b.Stop(_voice);
    for (const OneShot& o : _oneShots)
        b.Stop(o.voice);
    _voice = 0;
    _oneShots.clear();
    _paused = false;
}

void AudioSource::Pause() {
    if (_paused) return;
    AudioBackend& b = Audio::Backend();
    if (_voice) b.Pause(_voice);
    for (const OneShot& o : _oneShots)
        b.Pause(o.voice);
    _paused = true;
}

void AudioSource::UnPause() {
    if (!_paused) return;
    AudioBackend& b = Audio::Backend();
    if (_voice) b.Resume(_voice);
    for (const OneShot& o : _oneShots)
        b.Resume(o.voice);
    _paused = false;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) return;
    AudioBackend& b = Audio::Backend();
    // Forget one-shots that have finished.
    _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(),
                                   [&](const OneShot& o) { return !b.IsPlaying(o.voice); }),
                    _oneShots.end());
    const AudioClip* take = clip;
    if (clip->TakeCount() > 1 || clip->VolumeSpread() > 0.0f) {
        auto next = [this] {
            // A xorshift step; zero would map to itself forever, so _variation has to start
            // nonzero.
            _variation ^= _variation << 13, _variation ^= _variation >> 17, _variation ^= _variation << 5;
            return _variation;
        };
        if (clip->TakeCount() > 1) take = &clip->Take(int(next() % uint32_t(clip->TakeCount())));
        // The draw of 0 to 20000 maps to -1..1. With a spread of 0.1, a draw of 15000 gives 0.5
        // and scales the volume by 1.05.
        if (clip->VolumeSpread() > 0.0f)
            volumeScale *= 1.0f + clip->VolumeSpread() * (float(next() % 20001u) / 10000.0f - 1.0f);
    }
    int voice = b.Play(*take, Effective(volumeScale), false);
    // The varied scale is stored, so later volume or mute changes keep this one-shot's relative
    // loudness. A voice that failed to start is not tracked.
    if (voice) _oneShots.push_back({voice, volumeScale});
}

bool AudioSource::IsPlaying() const {
    // Covers the main voice only: one-shots do not count, and a paused source reads as not
    // playing.
    return _voice && !_paused && Audio::Backend().IsPlaying(_voice);
}

void AudioSource::OnEnable() {
    // Runs on each enable, so a source that is disabled and enabled again starts its clip from the
    // beginning.
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace Engine
