#pragma once

#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/MBWithLog.h"

namespace Engine {
class Graphic;
class RectTransform;
}  // namespace Engine

namespace Tarnwick::UI {

// The swipe hint: while enabled, the finger is hidden and the directions start from the first;
// then again and again: back to its start at once, fade in, press (scale to _fingerPushedScale),
// swipe by the next direction (normalised × _swipeDistance, fast-in) while, after _disappearDelay,
// it lets go (scale to 1) and fades out over _disappearDuration; then hidden, wait 0.5 s. The
// directions are used in turn and start over after the last. Fades and scales ease in and out from
// the current value to exactly the target, each after a real-time start delay of at least one
// frame. Without any direction there is nothing to show: one error, and the finger stays hidden.
class UIElementTutorSwipeTo : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(UIElementTutorSwipeTo, Ambrel::Utilities::MBWithLog)
public:
    UIElementTutorSwipeTo() = default;

    // The next swipe: the current direction normalised × _swipeDistance; advances the index.
    Engine::Vector2 NextSwipeOffset();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine Loop();
    Engine::Routine FadeTo(float alpha, float duration, float delay);
    Engine::Routine ScaleTo(float scale, float duration, float delay);
    void SetAlpha(float alpha);

    Engine::Ref<Engine::RectTransform> _fingerRT;
    Engine::Ref<Engine::Graphic> _fingerImage1;
    Engine::Ref<Engine::Graphic> _fingerImage2;
    float _fingerPushedScale = 0.7f;
    float _fingerFadeDuration = 0.5f;
    float _fingerScaleDownDuration = 0.2f;
    float _swipeDistance = 0.0f;
    float _swipeDuration = 0.0f;
    float _disappearDelay = 0.0f;
    float _disappearDuration = 0.0f;
    std::vector<Engine::Vector2> _swipeDirections;
    Engine::Vector2 _fingerStartPos{0.0f, 0.0f};
    int _currentDirectionIndex = 0;
    Engine::CompositeDisposable _tutorDisposables;
};

}  // namespace Tarnwick::UI
