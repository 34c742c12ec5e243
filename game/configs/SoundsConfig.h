#pragma once

#include "engine/assets/Asset.h"
#include "engine/reflect/SerializedDictionary.h"
#include "game/configs/AudioClipParameters.h"
#include "game/configs/MusicTypes.h"
#include "game/configs/SoundTypes.h"

namespace Tarnwick::Configs {

using MusicDictionary = Engine::SerializedDictionary<MusicTypes, AudioClipParameters>;
using SoundsDictionary = Engine::SerializedDictionary<SoundTypes, AudioClipParameters>;

// The catalogue of the sound manager: the music loops and the short sounds, by type.
class SoundsConfig : public Engine::Asset {
    ENGINE_OBJECT(SoundsConfig, Engine::Asset)
public:
    MusicDictionary Music;
    SoundsDictionary Sounds;
};

}  // namespace Tarnwick::Configs
