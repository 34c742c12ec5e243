#pragma once

#include <cstdint>

#include "engine/platform/HapticPattern.h"
#include "engine/reflect/StructTraits.h"

namespace Tarnwick::Configs {

// One vibration: the haptic pattern played where the device has patterns, else a plain vibration
// of Duration milliseconds at amplitude Strength (1..255) when UseCustom, or the default short tick.
struct VibrationParameters {
    Engine::HapticPattern HapticType = Engine::HapticPattern::LightImpact;
    bool UseCustom = false;
    int32_t Duration = 0;
    int32_t Strength = 0;

    template <class V>
    void Fields(V&& v) {
        v("HapticType", HapticType);
        v("UseCustom", UseCustom);
        v("Duration", Duration);
        v("Strength", Strength);
    }
};

}  // namespace Tarnwick::Configs
