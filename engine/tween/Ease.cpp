/*
 * Turns linear progress into eased progress with one closed formula per Ease value and keeps no
 * state. The Out curves mirror the In curves as 1 - f(1 - t), and the InOut ones join two
 * half-size pieces at t = 0.5. Only the Back curves leave the 0..1 range on the way.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float PI = std::numbers::pi_v<float>;
    // Sets how far the Back curves overshoot: InBack dips to about -0.1 near t = 0.42.
    constexpr float BACK = 1.70158f;
    constexpr float BACK_IN_OUT = BACK * 1.525f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InSine:
            return 1.0f - std::cos(t * PI / 2.0f);
        case Ease::OutSine:
            return std::sin(t * PI / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1.0f) / 2.0f;
        case Ease::InExpo:
            // The power alone gives 2^-10, about 0.001, at t = 0, so the start is returned
            // exactly.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f || t >= 1.0f) return t;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InBack:
            return (BACK + 1.0f) * t * t * t - BACK * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, which makes the start 1 - (BACK + 1) + BACK = 0.
            float u = t - 1.0f;
            return 1.0f + (BACK + 1.0f) * u * u * u + BACK * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((BACK_IN_OUT + 1.0f) * 2.0f * t - BACK_IN_OUT)) / 2.0f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) *
                              ((BACK_IN_OUT + 1.0f) * (t * 2.0f - 2.0f) + BACK_IN_OUT) +
                          2.0f) /
                             2.0f;
    }
    // Reached only by a value outside the enumerators, which then acts as Linear.
    return t;
}

}  // namespace Engine
