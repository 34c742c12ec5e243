/*
 * Registers the table of named curves as the asset's single field.
 */
#include "game/configs/CurvesConfig.h"

namespace Tarnwick::Utilities::AnimationCurves {

ENGINE_REGISTER(CurvesConfig, t) {
    t.Field("CurvePresets", &CurvesConfig::CurvePresets);
}

}  // namespace Tarnwick::Utilities::AnimationCurves
