/*
 * Blends colours and converts between RGB and HSV, with hue as a fraction of the colour circle
 * split into six sectors.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b});
    float mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // Greys have no hue; returning here also avoids dividing by zero below.
    if (d <= 0.0f) {
        h = 0.0f;
        return;
    }
    // Red's sector straddles zero, so 6 keeps hue positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, then
    // about 0.917.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2.0f;
    else
        h = (c.r - c.g) / d + 4.0f;
    h /= 6.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    h = h - std::floor(h);
    float f = h * 6.0f;
    // A tiny negative hue can round to exactly 1 after wrapping; the modulo sends sector 6 back to
    // 0.
    int i = int(f) % 6;
    float frac = f - std::floor(f);
    float p = v * (1 - s), q = v * (1 - s * frac), t = v * (1 - s * (1 - frac));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

}  // namespace Engine
