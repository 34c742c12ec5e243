#pragma once

#include "engine/core/Color.h"
#include "engine/ui/Graphic.h"

namespace Tarnwick::UI {

// A pointing hand drawn from rounded rectangles: the index finger up, the other fingers folded over
// the palm, the thumb out to the left, a sleeve cuff at the bottom, each with a dark outline so it
// reads on any background. The graphic's colour is the glove (its alpha fades the whole hand); the
// outline and cuff colours take the same alpha. The fingertip is at FINGERTIP (fractions of the
// rectangle): set the pivot there so the hand points at its anchored position and presses towards it.
class UIElementFingerHand : public Engine::Graphic {
    ENGINE_OBJECT(UIElementFingerHand, Engine::Graphic)
public:
    UIElementFingerHand() = default;
    static constexpr float FINGERTIP_X = 0.35f;
    static constexpr float FINGERTIP_Y = 0.99f;

    void PopulateMesh(Engine::UIMeshBuilder& mesh, const Engine::Rect& rect) override;

private:
    Engine::Color _outlineColor{0.17f, 0.18f, 0.26f, 1.0f};
    Engine::Color _cuffColor{0.30f, 0.56f, 0.91f, 1.0f};
    Engine::Color _nailColor{1.0f, 0.88f, 0.84f, 1.0f};
};

}  // namespace Tarnwick::UI
