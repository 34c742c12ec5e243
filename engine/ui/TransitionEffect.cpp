/*
 * Draws a cover over the rectangle as one quad, or for a partly closed Iris as a ring of quads
 * around a circular hole. The factor sets either the alpha or the size of the hole, and HitTest
 * uses the same factor to decide whether touches are taken.
 */
#include "engine/ui/TransitionEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/UIMeshBuilder.h"

namespace Engine {

ENGINE_REGISTER(TransitionEffect, t) {
    t.Field("factor", &TransitionEffect::_factor);
    t.Field("style", &TransitionEffect::_style);
}

void TransitionEffect::PopulateMesh(UIMeshBuilder& mesh, const Rect& rect) {
    if (_factor <= 0.0f || rect.width <= 0 || rect.height <= 0) return;
    Color c = GetColor();
    const Rect uv{0, 0, 1, 1};
    // A closed Iris has no hole left, so it needs just the plain rectangle. Only Fade scales the
    // alpha.
    if (_style == TransitionStyle::Fade || _factor >= 1.0f) {
        if (_style == TransitionStyle::Fade) c.a *= _factor;
        mesh.AddRect(rect, uv, c);
        return;
    }
    // Iris: a ring from the circle out to the screen edge, one quad per angle step. The steps
    // include the four corner directions, so every outer edge lies on one side of the screen.
    const Vector2 center = rect.Center();
    // On an 800 by 600 rectangle the half diagonal is 500, so a factor of 0.25 gives a radius of
    // 375.
    const float radius =
        (1.0f - _factor) * 0.5f * std::sqrt(rect.width * rect.width + rect.height * rect.height);
    std::vector<float> angles;
    const int SEGMENTS = 64;
    for (int s = 0; s < SEGMENTS; ++s)
        angles.push_back(6.2831853f * float(s) / SEGMENTS);
    const float cornerAngle = std::atan2(rect.height, rect.width);
    for (float a :
         {cornerAngle, 3.14159265f - cornerAngle, 3.14159265f + cornerAngle, 6.2831853f - cornerAngle})
        angles.push_back(a);
    std::sort(angles.begin(), angles.end());
    // The first angle again, one turn later, so that the last quad closes the ring.
    angles.push_back(angles.front() + 6.2831853f);
    // Distance from the centre to the border along d: the nearer of the vertical and horizontal
    // sides. A direction almost parallel to a pair of sides gets a huge distance, so the other
    // pair decides.
    auto edge = [&](Vector2 d) {
        float tx = std::abs(d.x) > 1e-6f ? 0.5f * rect.width / std::abs(d.x) : 1e9f;
        float ty = std::abs(d.y) > 1e-6f ? 0.5f * rect.height / std::abs(d.y) : 1e9f;
        return center + d * std::min(tx, ty);
    };
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t s = 0; s + 1 < angles.size(); ++s) {
        Vector2 d0{std::cos(angles[s]), std::sin(angles[s])},
            d1{std::cos(angles[s + 1]), std::sin(angles[s + 1])};
        const Vector2 quad[4] = {center + d0 * radius, edge(d0), edge(d1), center + d1 * radius};
        mesh.AddQuad(quad, uvs, c);
    }
}

bool TransitionEffect::HitTest(Vector2, const Rect&) const {
    // The position is ignored, so a touch inside the open circle of an Iris is taken too.
    return _factor > 0.0f;
}

}  // namespace Engine
