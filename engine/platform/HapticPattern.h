#pragma once

#include <string_view>

namespace Engine {

// Haptic patterns a device may offer, by feel rather than by waveform.
enum class HapticPattern {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None,  // plays nothing
};

std::string_view HapticPatternName(HapticPattern pattern);

}  // namespace Engine
