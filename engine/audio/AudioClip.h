#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {

// A sound: loaded from a WAV file ("sounds/Click.wav" through the AssetDatabase), or made from
// samples (synthesised ones: SoundRecipe). The format is checked and read when it is made; the WAV
// bytes are kept for the audio backend, which decodes them into its own format on first play.
//
// A clip may carry takes: variants of itself (pitched a little apart) that a one-shot picks from,
// with a volume spread, so a sound repeated quickly does not sound mechanical. Take 0 is the clip
// itself; the others are owned by it.
class AudioClip : public Asset {
    ENGINE_OBJECT(AudioClip, Asset)
public:
    AudioClip() = default;

    // Reads a WAV file; nullptr with `error` set when it is missing or not a WAV the platform reads.
    static std::unique_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error);
    // From WAV bytes in memory; `error` then gives only the reason.
    static std::unique_ptr<AudioClip> FromWavBytes(std::vector<uint8_t> bytes, std::string name,
                                                   std::string& error);
    // From samples in -1..1 (clamped; interleaved when channels > 1), kept as 16-bit PCM.
    static std::unique_ptr<AudioClip> FromSamples(const std::vector<float>& samples, int frequency,
                                                  int channels, std::string name);

    float Length() const { return _length; }  // seconds
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }
    const std::vector<uint8_t>& WavBytes() const { return _bytes; }

    int TakeCount() const { return 1 + int(_takes.size()); }
    // Take `index` (0: this clip); an index out of range gives this clip.
    const AudioClip& Take(int index) const;
    // How far a one-shot's volume may stray from the asked one, as a fraction (0: not at all).
    float VolumeSpread() const { return _volumeSpread; }

protected:
    void SetSamples(const std::vector<float>& samples, int frequency, int channels);
    void SetTakes(std::vector<std::unique_ptr<AudioClip>> takes) { _takes = std::move(takes); }
    void SetVolumeSpread(float spread) { _volumeSpread = spread < 0 ? 0 : (spread > 1 ? 1 : spread); }

private:
    std::vector<uint8_t> _bytes;
    float _length = 0.0f;
    int _frequency = 0;
    int _channels = 0;
    float _volumeSpread = 0.0f;
    std::vector<std::unique_ptr<AudioClip>> _takes;
};

}  // namespace Engine
