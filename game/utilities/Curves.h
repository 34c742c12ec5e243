#pragma once

#include "game/utilities/CurveType.h"

namespace Engine {
class AnimationCurve;
}

namespace Tarnwick::Utilities::AnimationCurves {

// The shared easing curves by name, copied from the first loaded CurvesConfig.
//
// The table is built by WriteStaticFields: once right after the first scene has loaded, and again by
// GetPreset whenever it is not built yet. A build that finds no CurvesConfig logs
// "[Curves]: Couldn't initialize values! No instance of CurvesConfig found in project." and leaves the
// table unbuilt, so a later GetPreset tries again (the config may be loaded by then). A type missing
// from a built table logs "[Curves]: Preset {name} is not stated in config." on every ask and gives
// none. The returned curves live until the next build or Reset.
class Curves {
public:
    static const Engine::AnimationCurve* GetPreset(CurveType type);
    static const Engine::AnimationCurve* EaseInOut() { return GetPreset(CurveType::EaseInOut); }
    static const Engine::AnimationCurve* SlowIn() { return GetPreset(CurveType::SlowIn); }
    static const Engine::AnimationCurve* FastIn() { return GetPreset(CurveType::FastIn); }
    static void WriteStaticFields();

    // Forgets the table (tests that load other configs; the table outlives applications).
    static void Reset();
    static bool IsBuilt();

    // `type`'s curve at t, or t itself when the preset is missing (its error is logged): callers
    // that animate keep moving linearly rather than not at all.
    static float EvaluateOrLinear(CurveType type, float t);
};

}  // namespace Tarnwick::Utilities::AnimationCurves
