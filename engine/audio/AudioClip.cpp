/*
 * Builds sound clips from WAV data or raw samples and registers the loader for .wav assets. Both
 * routes end with a complete WAV image in _bytes plus the frequency, channel count and length
 * derived from it. LoadWav reads the file and leaves parsing to FromWavBytes, while FromSamples
 * has SetSamples write the header and PCM itself.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/assets/AssetDatabase.h"

namespace Engine {

ENGINE_REGISTER(AudioClip, t) {}

namespace {
// WAV files become clips through the asset database.
const bool REGISTERED = [] {
    AssetDatabase::RegisterLoader(".wav", [](const std::filesystem::path& file, std::string& error) {
        std::unique_ptr<Object> clip = AudioClip::LoadWav(file, error);
        return clip;
    });
    return true;
}();
}  // namespace

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": file not found";
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto clip = FromWavBytes(std::move(bytes), file.stem().string(), why);
    // The inner error holds only the reason, so the path is put in front here.
    if (!clip) error = file.string() + ": " + why;
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromWavBytes(std::vector<uint8_t> bytes, std::string name,
                                                   std::string& error) {
    (void)REGISTERED;
    // SDL reads straight from this memory without copying it, so bytes may be moved into the clip
    // only after loading has finished.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw itself, on failure as well.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        error = std::string("not a readable WAV file (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->_frequency = spec.freq;
    clip->_channels = spec.channels;
    // One frame holds a sample for each channel: 16-bit stereo gives 4 bytes, so 176400 bytes at
    // 44100 Hz are 44100 frames, or one second.
    const int frameBytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    clip->_length =
        spec.freq > 0 && frameBytes > 0 ? float(length / Uint32(frameBytes)) / float(spec.freq) : 0.0f;
    // The decoded samples served only to check the format and measure the length; the clip keeps
    // the encoded bytes.
    SDL_FreeWAV(buffer);
    clip->_bytes = std::move(bytes);
    return clip;
}

namespace {
// Writes the lowest byte first, as RIFF requires on any host: 0x1234 becomes 34 12 00 00.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = uint8_t(v), out[at + 1] = uint8_t(v >> 8);
}
}  // namespace

void AudioClip::SetSamples(const std::vector<float>& samples, int frequency, int channels) {
    // A canonical 44-byte RIFF header, then little-endian 16-bit PCM.
    constexpr size_t HEADER = 44;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> bytes(HEADER + dataBytes);
    std::memcpy(&bytes[0], "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: four samples make 8 data bytes, a 52-byte
    // image and a size of 44.
    Put32(bytes, 4, uint32_t(HEADER - 8 + dataBytes));
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    Put32(bytes, 16, 16);
    Put16(bytes, 20, 1);  // PCM
    Put16(bytes, 22, uint16_t(channels));
    Put32(bytes, 24, uint32_t(frequency));
    // Bytes per second: 44100 Hz stereo gives 176400.
    Put32(bytes, 28, uint32_t(frequency * channels * 2));
    Put16(bytes, 32, uint16_t(channels * 2));
    Put16(bytes, 34, 16);
    std::memcpy(&bytes[36], "data", 4);
    Put32(bytes, 40, dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Without the clamp, a sample beyond full scale could wrap to the opposite sign in the
        // 16-bit cast. 0.5 scales to 16383.5 and rounds to 16384.
        float s = std::clamp(samples[i], -1.0f, 1.0f);
        Put16(bytes, HEADER + 2 * i, uint16_t(int16_t(std::lround(s * 32767.0f))));
    }
    _bytes = std::move(bytes);
    _frequency = frequency;
    _channels = channels;
    _length =
        frequency > 0 && channels > 0 ? float(samples.size() / size_t(channels)) / float(frequency) : 0.0f;
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(const std::vector<float>& samples, int frequency,
                                                  int channels, std::string name) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->SetSamples(samples, frequency, channels);
    return clip;
}

const AudioClip& AudioClip::Take(int index) const {
    // Stored takes begin at index 1: with two of them, index 2 reads _takes[1] and index 3 falls
    // back to this clip.
    if (index <= 0 || index > int(_takes.size())) return *this;
    return *_takes[size_t(index - 1)];
}

}  // namespace Engine
