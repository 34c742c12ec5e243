/*
 * Draws a disc and two expanding rings, computed afresh from the unscaled clock on each mesh
 * build, with no animation state kept in between. A ring's phase goes through RadiusAt and
 * OpacityAt, and AddAnnulus turns the result into quads.
 */
#include "game/ui/UIElementPulseRing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/UIMeshBuilder.h"

namespace Tarnwick::UI {

ENGINE_REGISTER(UIElementPulseRing, t) {
    t.Field("thickness", &UIElementPulseRing::_thickness)
        .Field("period", &UIElementPulseRing::_period)
        .Field("discAlpha", &UIElementPulseRing::_discAlpha);
}

namespace {
constexpr float TWO_PI = 6.2831853f;
// Shared by the disc and RadiusAt, so a ring at phase 0 starts exactly on the disc's edge.
constexpr float START_RADIUS = 0.3f;

void AddAnnulus(Engine::UIMeshBuilder& mesh, Engine::Vector2 c, float inner, float outer,
                const Engine::Color& color) {
    const int segments = std::clamp(int(outer * mesh.PixelsPerUnit() * TWO_PI / 4.0f), 12, 96);
    const Engine::Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < segments; ++i) {
        const float a0 = TWO_PI * float(i) / float(segments), a1 = TWO_PI * float(i + 1) / float(segments);
        const Engine::Vector2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
        const Engine::Vector2 quad[4] = {c + d0 * inner, c + d0 * outer, c + d1 * outer, c + d1 * inner};
        mesh.AddQuad(quad, uvs, color);
    }
}
}  // namespace

float UIElementPulseRing::RadiusAt(float phase) {
    // Quadratic ease-out, quick at first and then slowing: phase 0.5 is eased to 0.75, a radius of
    // 0.3 + 0.7 × 0.75 = 0.825.
    const float eased = 1.0f - (1.0f - phase) * (1.0f - phase);
    return START_RADIUS + (1.0f - START_RADIUS) * eased;
}

float UIElementPulseRing::OpacityAt(float phase) {
    // Reaches 0 at phase 1, which hides the ring's jump back to its start radius; at phase 0.5 it
    // is still 0.75.
    return 1.0f - phase * phase;
}

void UIElementPulseRing::PopulateMesh(Engine::UIMeshBuilder& mesh, const Engine::Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return;
    mesh.SetTexture(nullptr);
    const Engine::Color color = GetColor();
    const Engine::Vector2 c = rect.Center();
    const float full = 0.5f * std::min(rect.width, rect.height);
    const float thickness = std::min(_thickness, full);

    Engine::Color disc = color;
    disc.a *= _discAlpha;
    AddAnnulus(mesh, c, 0.0f, full * START_RADIUS, disc);

    const double t = Engine::Time::UnscaledTime();
    // A period of 0 or less falls back to 1 second, which keeps the division below valid.
    const float period = _period > 0.0f ? _period : 1.0f;
    for (int ring = 0; ring < 2; ++ring) {
        // Only the fraction of the cycle count matters: at t = 0.3 with period 1.2 the rings are
        // at phases 0.25 and 0.75.
        const double cycles = t / double(period) + 0.5 * ring;
        const float phase = float(cycles - std::floor(cycles));
        const float outer = full * RadiusAt(phase);
        Engine::Color ringColor = color;
        ringColor.a *= OpacityAt(phase);
        // A ring whose radius is smaller than its thickness is drawn as a full disc, not with a
        // negative inner radius.
        AddAnnulus(mesh, c, std::max(outer - thickness, 0.0f), outer, ringColor);
    }
}

}  // namespace Tarnwick::UI
