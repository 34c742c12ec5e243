/*
 * Maps each haptic pattern to its fixed name. The views point at string literals, so they stay
 * valid for the whole run.
 */
#include "engine/platform/HapticPattern.h"

namespace Engine {

std::string_view HapticPatternName(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Selection:
            return "Selection";
        case HapticPattern::Success:
            return "Success";
        case HapticPattern::Warning:
            return "Warning";
        case HapticPattern::Failure:
            return "Failure";
        case HapticPattern::LightImpact:
            return "LightImpact";
        case HapticPattern::MediumImpact:
            return "MediumImpact";
        case HapticPattern::HeavyImpact:
            return "HeavyImpact";
        case HapticPattern::RigidImpact:
            return "RigidImpact";
        case HapticPattern::SoftImpact:
            return "SoftImpact";
        case HapticPattern::None:
            return "None";
    }
    // Reached only by a value outside the enumerators, such as a bad cast from an integer, which
    // then reads as None.
    return "None";
}

}  // namespace Engine
