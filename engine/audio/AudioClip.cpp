#include "engine/audio/AudioClip.h"

#include <SDL.h>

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
    if (!clip) error = file.string() + ": " + why;
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromWavBytes(std::vector<uint8_t> bytes, std::string name,
                                                   std::string& error) {
    (void)REGISTERED;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        error = std::string("not a readable WAV file (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->_frequency = spec.freq;
    clip->_channels = spec.channels;
    const int frameBytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    clip->_length =
        spec.freq > 0 && frameBytes > 0 ? float(length / Uint32(frameBytes)) / float(spec.freq) : 0.0f;
    SDL_FreeWAV(buffer);
    clip->_bytes = std::move(bytes);
    return clip;
}

}  // namespace Engine
