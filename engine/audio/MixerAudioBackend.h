#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace Engine {

// Plays through SDL2_mixer on the default device: 44.1 kHz stereo, 32 mixing channels (a start
// with every channel busy is dropped). Clips are decoded on their first play and kept until the
// backend closes.
class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the device; nullptr with `error` set when there is none.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;

    const char* Name() const override { return "sdl2_mixer"; }
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;

private:
    MixerAudioBackend();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine
