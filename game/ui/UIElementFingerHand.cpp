#include "game/ui/UIElementFingerHand.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UIMeshBuilder.h"

namespace Tarnwick::UI {

ENGINE_REGISTER(UIElementFingerHand, t) {
    t.Field("outlineColor", &UIElementFingerHand::_outlineColor)
        .Field("cuffColor", &UIElementFingerHand::_cuffColor)
        .Field("nailColor", &UIElementFingerHand::_nailColor);
}

namespace {

// The hand is laid out on a 200 × 260 design box, y up.
constexpr float DESIGN_W = 200.0f;
constexpr float DESIGN_H = 260.0f;

struct Part {
    float x, y, w, h, r;
};
constexpr Part CUFF{62, 0, 118, 36, 12};
constexpr Part PALM{40, 24, 150, 120, 44};
constexpr Part THUMB{6, 60, 66, 48, 24};
constexpr Part KNUCKLES[3] = {{92, 102, 40, 60, 20}, {128, 98, 38, 56, 19}, {160, 92, 32, 48, 16}};
constexpr Part INDEX{46, 110, 48, 148, 24};
constexpr Part NAIL{57, 214, 26, 30, 11};
constexpr float OUTLINE = 7.0f;
constexpr float INNER_OUTLINE = 4.0f;

Engine::Color WithAlpha(Engine::Color c, float a) {
    c.a *= a;
    return c;
}

}  // namespace

void UIElementFingerHand::PopulateMesh(Engine::UIMeshBuilder& mesh, const Engine::Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return;
    mesh.SetTexture(nullptr);
    const float sx = rect.width / DESIGN_W, sy = rect.height / DESIGN_H;
    const float scale = std::min(sx, sy);
    const float ppu = mesh.PixelsPerUnit();
    const float alpha = GetColor().a;
    const Engine::Rect uv{0, 0, 1, 1};

    auto draw = [&](const Part& p, float grow, const Engine::Color& color) {
        Engine::Rect r{rect.x + (p.x - grow) * sx, rect.y + (p.y - grow) * sy, (p.w + 2 * grow) * sx,
                       (p.h + 2 * grow) * sy};
        // Just under half the short side: full half-circles would repeat a point, which spikes the feather.
        float radius = std::min((p.r + grow) * scale, 0.49f * std::min(r.width, r.height));
        int segments = std::clamp(int(std::ceil(radius * ppu * 0.5f * 3.14159f / 3.0f)), 2, 16);
        mesh.AddConvexPolygon(Engine::Image::Outline(r, radius, segments), rect, uv, color, 1.0f / ppu);
    };

    const Engine::Color outline = WithAlpha(_outlineColor, alpha);
    const Engine::Color glove = GetColor();
    // The silhouette's outline first, then the body; the folded fingers and the index finger are
    // drawn over the palm with their own outline so the fingers read as separate.
    for (const Part& p : {CUFF, PALM, THUMB, KNUCKLES[0], KNUCKLES[1], KNUCKLES[2], INDEX})
        draw(p, OUTLINE, outline);
    draw(PALM, 0, glove);
    draw(THUMB, 0, glove);
    draw(CUFF, 0, WithAlpha(_cuffColor, alpha));
    for (int i = 2; i >= 0; --i) {
        draw(KNUCKLES[i], INNER_OUTLINE, outline);
        draw(KNUCKLES[i], 0, glove);
    }
    draw(INDEX, INNER_OUTLINE, outline);
    draw(INDEX, 0, glove);
    draw(NAIL, 0, WithAlpha(_nailColor, alpha));
}

}  // namespace Tarnwick::UI
