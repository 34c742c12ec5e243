#pragma once

#include <cstdint>

#include "engine/reflect/EnumTraits.h"

namespace Tarnwick::Utilities::AnimationCurves {

// The named easing curves of the presentation (CurvesConfig holds their shapes).
enum class CurveType : int32_t {
    EaseInOut = 0,
    SlowIn = 1,
    FastIn = 2,
};

}  // namespace Tarnwick::Utilities::AnimationCurves

ENGINE_ENUM_NAMES(Tarnwick::Utilities::AnimationCurves::CurveType,
                  {Tarnwick::Utilities::AnimationCurves::CurveType::EaseInOut, "EaseInOut"},
                  {Tarnwick::Utilities::AnimationCurves::CurveType::SlowIn, "SlowIn"},
                  {Tarnwick::Utilities::AnimationCurves::CurveType::FastIn, "FastIn"});
