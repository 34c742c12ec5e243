#pragma once

#include "engine/core/Color.h"
#include "engine/ui/Text.h"

namespace Tarnwick::UI {

// The game's label: the text drawn over a dark outline (copies of itself in eight directions,
// `outlineWidth` canvas units away) and a drop shadow (one copy `shadowOffset` below and right),
// so white text reads over any background. The outline and shadow take the label's alpha; spans
// with a colour tag keep their own colour in every copy, so tagged text gets no dark outline.
class UIOutlinedText : public Engine::Text {
    ENGINE_OBJECT(UIOutlinedText, Engine::Text)
public:
    UIOutlinedText() = default;
    void PopulateMesh(Engine::UIMeshBuilder& mesh, const Engine::Rect& rect) override;

    const Engine::Color& OutlineColor() const { return _outlineColor; }
    void SetOutlineColor(const Engine::Color& c) { _outlineColor = c; }
    float OutlineWidth() const { return _outlineWidth; }
    void SetOutlineWidth(float w) { _outlineWidth = w > 0 ? w : 0.0f; }

private:
    Engine::Color _outlineColor{0.11f, 0.09f, 0.16f, 1.0f};
    float _outlineWidth = 5.0f;                  // canvas units
    Engine::Vector2 _shadowOffset{4.0f, -8.0f};  // canvas units
};

}  // namespace Tarnwick::UI
