#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {

// A sound loaded from a WAV file ("sounds/Click.wav" through the AssetDatabase). The file is
// checked and its format read at load; the bytes are kept for the audio backend, which decodes
// them into its own format on first play.
class AudioClip : public Asset {
    ENGINE_OBJECT(AudioClip, Asset)
public:
    AudioClip() = default;

    // Reads a WAV file; nullptr with `error` set when it is missing or not a WAV the platform reads.
    static std::unique_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error);
    // From WAV bytes in memory; `error` then gives only the reason.
    static std::unique_ptr<AudioClip> FromWavBytes(std::vector<uint8_t> bytes, std::string name,
                                                   std::string& error);

    float Length() const { return _length; }  // seconds
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }
    const std::vector<uint8_t>& WavBytes() const { return _bytes; }

private:
    std::vector<uint8_t> _bytes;
    float _length = 0.0f;
    int _frequency = 0;
    int _channels = 0;
};

}  // namespace Engine
