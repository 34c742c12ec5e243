#pragma once

#include "engine/tween/Tween.h"

namespace Engine {

class CanvasGroup;
class Graphic;

// Tweens of UI values, bound to their target: when the target is destroyed the tween stops
// without touching it (so a fade nobody awaits may outlive the window it fades). Scaled time and
// Ease::OutQuad unless the settings say otherwise (settings.target is always the UI object).
class UITween {
public:
    // The group's alpha from its current value to `to` over `duration` seconds.
    static Tween Fade(CanvasGroup& group, float to, float duration, TweenSettings settings = {});
    // The graphic's colour alpha likewise.
    static Tween Fade(Graphic& graphic, float to, float duration, TweenSettings settings = {});
};

}  // namespace Engine
