#pragma once

#include "engine/ui/Graphic.h"

namespace Tarnwick::UI {

// The press mark under the fingertip: a soft disc with two rings that keep growing out of it and
// fading, half a period apart, in real time (a paused game does not stop them). The rings fill the
// rectangle at their widest; the graphic's colour (and its alpha) is theirs.
class UIElementPulseRing : public Engine::Graphic {
    ENGINE_OBJECT(UIElementPulseRing, Engine::Graphic)
public:
    UIElementPulseRing() = default;
    void PopulateMesh(Engine::UIMeshBuilder& mesh, const Engine::Rect& rect) override;

    // The rings' outer radius and opacity at a phase of their cycle (0..1), as fractions.
    static float RadiusAt(float phase);
    static float OpacityAt(float phase);

private:
    float _thickness = 10.0f;  // canvas units
    float _period = 1.2f;      // seconds of real time
    float _discAlpha = 0.35f;
};

}  // namespace Tarnwick::UI
