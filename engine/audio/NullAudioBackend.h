#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Engine {

// Plays nothing and records every start, for headless runs and tests. A voice "plays" for its
// clip's length of unscaled frame time (for ever when looping), less the time spent paused.
class NullAudioBackend final : public AudioBackend {
public:
    struct Record {
        std::string clip;  // the clip's asset path, or its name when it has none
        float volume;
        bool loop;
        int voice;
    };

    const char* Name() const override { return "null"; }
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void Update(float unscaledDeltaTime) override;

    const std::vector<Record>& Played() const { return _played; }
    void ClearRecords() { _played.clear(); }
    // Current volume of a playing voice (-1 when it is not playing).
    float VoiceVolume(int voice) const;
    bool IsPaused(int voice) const;

private:
    struct Voice {
        float remaining;
        float volume;
        bool loop;
        bool paused;
    };
    std::vector<Record> _played;
    std::unordered_map<int, Voice> _voices;
    int _nextVoice = 1;
};

}  // namespace Engine
