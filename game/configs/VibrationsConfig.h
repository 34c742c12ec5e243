#pragma once

#include "engine/assets/Asset.h"
#include "engine/reflect/SerializedDictionary.h"
#include "game/configs/VibrationParameters.h"
#include "game/configs/VibrationsTypes.h"

namespace Tarnwick::Configs {

using VibrationsDictionary = Engine::SerializedDictionary<VibrationsTypes, VibrationParameters>;

// The catalogue of the vibration manager, by type.
class VibrationsConfig : public Engine::Asset {
    ENGINE_OBJECT(VibrationsConfig, Engine::Asset)
public:
    VibrationsDictionary Vibrations;
};

}  // namespace Tarnwick::Configs
