/*
 * Derives the pixels per canvas unit from the screen size and the chosen scale mode.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace Engine {

ENGINE_REGISTER(CanvasScaler, t) {
    t.Field("scaleMode", &CanvasScaler::_scaleMode);
    t.Field("referenceResolution", &CanvasScaler::_referenceResolution);
    t.Field("screenMatchMode", &CanvasScaler::_screenMatchMode);
    t.Field("matchWidthOrHeight", &CanvasScaler::_matchWidthOrHeight);
    t.Field("scaleFactor", &CanvasScaler::_scaleFactor);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (_scaleMode == CanvasScaleMode::ConstantPixelSize) return _scaleFactor > 0 ? _scaleFactor : 1.0f;
    // Keeps the divisions and logarithms below defined, and the result above zero.
    if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    const float ratioW = screen.x / _referenceResolution.x;
    const float ratioH = screen.y / _referenceResolution.y;
    if (_screenMatchMode == CanvasScreenMatchMode::Expand) return std::min(ratioW, ratioH);
    if (_screenMatchMode == CanvasScreenMatchMode::Shrink) return std::max(ratioW, ratioH);
    float match = _matchWidthOrHeight < 0 ? 0 : (_matchWidthOrHeight > 1 ? 1 : _matchWidthOrHeight);
    // Blending logarithms weighs ratios, not differences: an 800x600 reference on a 1600x600
    // screen has ratios 2 and 1, and a match of 0.5 gives 2^0.5, about 1.41, not 1.5.
    float logW = std::log2(ratioW);
    float logH = std::log2(ratioH);
    return std::exp2(logW + (logH - logW) * match);
}

}  // namespace Engine
