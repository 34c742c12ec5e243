/*
 * Builds a coin from plain coloured quads without a texture. PopulateMesh derives the sizes from
 * the rectangle and the shades from the graphic's colour, and AddRing adds the shapes back to
 * front, so the order of the calls decides what covers what.
 */
#include "game/ui/UIElementCoin.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIMeshBuilder.h"

namespace Tarnwick::UI {

ENGINE_REGISTER(UIElementCoin, t) {}

namespace {

constexpr float TWO_PI = 6.2831853f;

Engine::Color Scaled(const Engine::Color& c, float k) {
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f),
            c.a};
}

// A ring (inner 0 gives a disc) of an ellipse squeezed by `squeeze` vertically.
void AddRing(Engine::UIMeshBuilder& mesh, Engine::Vector2 c, float inner, float outer,
             const Engine::Color& color, float squeeze = 1.0f) {
    // One segment per 4 pixels of circumference, kept within 16 to 96: radius 47 at 1 pixel per
    // unit gives 73.
    const int segments = std::clamp(int(outer * mesh.PixelsPerUnit() * TWO_PI / 4.0f), 16, 96);
    const Engine::Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < segments; ++i) {
        const float a0 = TWO_PI * float(i) / float(segments), a1 = TWO_PI * float(i + 1) / float(segments);
        const Engine::Vector2 d0{std::cos(a0), std::sin(a0) * squeeze},
            d1{std::cos(a1), std::sin(a1) * squeeze};
        // With inner 0 the two inner corners meet at the centre, so the quad collapses to a
        // triangle.
        const Engine::Vector2 quad[4] = {c + d0 * inner, c + d0 * outer, c + d1 * outer, c + d1 * inner};
        mesh.AddQuad(quad, uvs, color);
    }
}

}  // namespace

void UIElementCoin::PopulateMesh(Engine::UIMeshBuilder& mesh, const Engine::Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return;
    mesh.SetTexture(nullptr);
    const Engine::Color gold = GetColor();
    const Engine::Vector2 c = rect.Center();
    const float r = 0.5f * std::min(rect.width, rect.height);
    // The rim, drawn a little lower for thickness, then the face.
    AddRing(mesh, c + Engine::Vector2(0, -r * 0.06f), 0.0f, r * 0.94f, Scaled(gold, 0.62f));
    // The rim reaches r below the centre (0.06 + 0.94) and the face only 0.91 r, which leaves a
    // dark crescent at the bottom; at the top the face covers the rim.
    AddRing(mesh, c + Engine::Vector2(0, r * 0.03f), 0.0f, r * 0.94f, gold);
    AddRing(mesh, c + Engine::Vector2(0, r * 0.03f), r * 0.62f, r * 0.72f, Scaled(gold, 0.78f));
    // Adding instead of scaling lifts dark channels too: 0.1 becomes 0.45, while 0.8 stops at 1.
    const Engine::Color shine{std::min(1.0f, gold.r + 0.35f), std::min(1.0f, gold.g + 0.35f),
                              std::min(1.0f, gold.b + 0.35f), gold.a * 0.9f};
    AddRing(mesh, c + Engine::Vector2(-r * 0.36f, r * 0.4f), 0.0f, r * 0.16f, shine, 0.7f);
}

}  // namespace Tarnwick::UI
