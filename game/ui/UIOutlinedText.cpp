/*
 * Draws the label by running the base text's mesh build repeatedly: the shadow copy first, then
 * eight outline copies, then the face at the unshifted rectangle, so the face is added last and
 * lies on top.
 */
#include "game/ui/UIOutlinedText.h"

namespace Tarnwick::UI {

ENGINE_REGISTER(UIOutlinedText, t) {
    t.Field("outlineColor", &UIOutlinedText::_outlineColor)
        .Field("outlineWidth", &UIOutlinedText::_outlineWidth)
        .Field("shadowOffset", &UIOutlinedText::_shadowOffset);
}

void UIOutlinedText::PopulateMesh(Engine::UIMeshBuilder& mesh, const Engine::Rect& rect) {
    const Engine::Color face = GetColor();
    Engine::Color outline = _outlineColor;
    // A half-faded label (alpha 0.5) with an opaque outline gives outline alpha 0.5, so both fade
    // together.
    outline.a *= face.a;
    auto shifted = [&rect](Engine::Vector2 d) {
        return Engine::Rect{rect.x + d.x, rect.y + d.y, rect.width, rect.height};
    };
    SetColor(outline);
    if (_shadowOffset.x != 0.0f || _shadowOffset.y != 0.0f) Text::PopulateMesh(mesh, shifted(_shadowOffset));
    if (_outlineWidth > 0.0f) {
        // The default width 5 gives d of about 3.54, which puts the diagonal copies 5 units away
        // too.
        const float w = _outlineWidth, d = _outlineWidth * 0.7071f;
        const Engine::Vector2 offsets[8] = {{w, 0}, {-w, 0}, {0, w},  {0, -w},
                                            {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (const Engine::Vector2& o : offsets)
            Text::PopulateMesh(mesh, shifted(o));
    }
    // Without this the face would be drawn in the outline colour, and the next build would read
    // that as the face.
    SetColor(face);
    Text::PopulateMesh(mesh, rect);
}

}  // namespace Tarnwick::UI
