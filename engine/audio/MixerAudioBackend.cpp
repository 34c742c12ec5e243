/*
 * Gives out integer voices on top of SDL_mixer channels. Play decodes a clip once into a cached
 * chunk, starts it on a free channel and writes a fresh voice number against that channel; the
 * other calls find the channel again by that number. Once the channel has finished or been reused
 * the number no longer matches, so a late call does nothing. Open brings up SDL audio and then the
 * mixer, and the destructor closes both.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"

namespace Engine {

namespace {
constexpr int CHANNELS = 32;
// Clamps to 0..1, then rounds to the nearest step: with a maximum of 128, 0.3 gives 38.4 + 0.5,
// cut to 38.
int ToMixVolume(float v) {
    return int((v < 0 ? 0 : (v > 1 ? 1 : v)) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

struct MixerAudioBackend::Impl {
    std::unordered_map<uint64_t, Mix_Chunk*> chunks;  // by the clip's handle key
    std::vector<int> channelVoice = std::vector<int>(CHANNELS, 0);
    int nextVoice = 1;

    int ChannelOf(int voice) const {
        if (voice <= 0) return -1;
        // Mix_Playing also counts a paused channel, so a paused voice is still found and can be
        // resumed.
        for (int c = 0; c < CHANNELS; ++c)
            if (channelVoice[size_t(c)] == voice) return Mix_Playing(c) ? c : -1;
        return -1;
    }
};

MixerAudioBackend::MixerAudioBackend() : _impl(std::make_unique<Impl>()) {}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(CHANNELS);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() {
    // Stop the channels first: they read from the chunks freed next.
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : _impl->chunks)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    Impl& im = *_impl;
    uint64_t key = Ref<const AudioClip>(&clip).Key();
    Mix_Chunk*& chunk = im.chunks[key];
    if (!chunk) {
        const auto& bytes = clip.WavBytes();
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!chunk) {
            // Drops the empty entry, so a later Play tries the load again.
            im.chunks.erase(key);
            return 0;
        }
    }
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= CHANNELS) return 0;
    // A channel keeps its volume from the sound before, so it is set on every start.
    Mix_Volume(channel, ToMixVolume(volume));
    int voice = im.nextVoice++;
    im.channelVoice[size_t(channel)] = voice;
    return voice;
}

void MixerAudioBackend::Stop(int voice) {
    if (int c = _impl->ChannelOf(voice); c >= 0) Mix_HaltChannel(c);
}
void MixerAudioBackend::Pause(int voice) {
    if (int c = _impl->ChannelOf(voice); c >= 0) Mix_Pause(c);
}
void MixerAudioBackend::Resume(int voice) {
    if (int c = _impl->ChannelOf(voice); c >= 0) Mix_Resume(c);
}
void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (int c = _impl->ChannelOf(voice); c >= 0) Mix_Volume(c, ToMixVolume(volume));
}
bool MixerAudioBackend::IsPlaying(int voice) const {
    return _impl->ChannelOf(voice) >= 0;
}

}  // namespace Engine
