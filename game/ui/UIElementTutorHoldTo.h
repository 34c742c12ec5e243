#pragma once

#include "engine/async/Routine.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/MBWithLog.h"

namespace Engine {
class Graphic;
class RectTransform;
}  // namespace Engine

namespace Tarnwick::UI {

// The press-and-hold hint: while enabled, the finger is hidden, then again and again: fades in,
// presses (scales down to _fingerPushedScale), holds for _fingerPushedTime, lets go (scales back to
// 1), fades out, is hidden and waits 0.5 s. Fades and scales run linearly in real time from the
// value they find, and stop at the last frame within their duration (the exact end value is not
// forced); a duration of 0 sets its end value at once. Waits are in real time.
class UIElementTutorHoldTo : public Ambrel::Utilities::MBWithLog {
    ENGINE_OBJECT(UIElementTutorHoldTo, Ambrel::Utilities::MBWithLog)
public:
    UIElementTutorHoldTo() = default;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine Loop();
    Engine::Routine FadeTo(float alpha, float duration);
    Engine::Routine ScaleTo(float scale, float duration);
    void SetAlpha(float alpha);

    Engine::Ref<Engine::RectTransform> _fingerRT;
    Engine::Ref<Engine::Graphic> _fingerImage1;
    Engine::Ref<Engine::Graphic> _fingerImage2;
    float _fingerPushedScale = 0.7f;
    float _fingerFadeDuration = 0.5f;
    float _fingerPushedTime = 1.0f;
    float _fingerScaleDownDuration = 0.2f;
    float _fingerScaleUpDuration = 0.1f;
    Engine::CompositeDisposable _tutorDisposables;
};

}  // namespace Tarnwick::UI
