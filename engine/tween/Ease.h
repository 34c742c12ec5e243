#pragma once

namespace Engine {

// Easing functions of tweens: progress 0..1 -> eased progress (0 -> 0, 1 -> 1). OutQuad is the
// default of tweens that do not choose (a quick start that settles, the usual feel of fades).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
};

// Eased progress at `t`, clamped to [0, 1] first.
float EaseValue(Ease ease, float t);

}  // namespace Engine
