#pragma once

#include "engine/assets/Asset.h"
#include "engine/reflect/SerializedDictionary.h"
#include "engine/tween/AnimationCurve.h"
#include "game/utilities/CurveType.h"

namespace Tarnwick::Utilities::AnimationCurves {

using CurvesDictionary = Engine::SerializedDictionary<CurveType, Engine::AnimationCurve>;

// The shapes of the named easing curves, authored as {"CurvePresets": {"EaseInOut": [keys], ...}}.
// Curves copies the table once; later edits of a loaded asset are not seen.
class CurvesConfig : public Engine::Asset {
    ENGINE_OBJECT(CurvesConfig, Engine::Asset)
public:
    CurvesDictionary CurvePresets;
};

}  // namespace Tarnwick::Utilities::AnimationCurves
