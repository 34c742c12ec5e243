#pragma once

#include "engine/ui/Graphic.h"

namespace Engine {

enum class TransitionStyle { Fade, Iris };

// A full-screen cover driven by one factor: 0 shows the screen untouched (nothing is drawn and
// touches pass), 1 hides it completely under the colour. Fade blends the colour in; Iris closes
// a circle around the screen centre (the radius shrinks from the half diagonal to zero). It
// covers the whole screen whatever its rectangle, and while the factor is above 0 it takes every
// touch (when a raycast target), so nothing under a running transition can be pressed.
class TransitionEffect : public Graphic {
    ENGINE_OBJECT(TransitionEffect, Graphic)
public:
    float GetFactor() const { return _factor; }
    void SetFactor(float f) { _factor = f < 0 ? 0 : (f > 1 ? 1 : f); }
    TransitionStyle GetStyle() const { return _style; }
    void SetStyle(TransitionStyle s) { _style = s; }

    void PopulateMesh(UIMeshBuilder& mesh, const Rect& rect) override;
    bool HitTest(Vector2 localPoint, const Rect& rect) const override;
    bool CoversScreen() const override { return true; }

private:
    float _factor = 0.0f;
    TransitionStyle _style = TransitionStyle::Fade;
};

}  // namespace Engine

#include "engine/reflect/EnumTraits.h"
ENGINE_ENUM_NAMES(Engine::TransitionStyle, {Engine::TransitionStyle::Fade, "Fade"},
                  {Engine::TransitionStyle::Iris, "Iris"});
