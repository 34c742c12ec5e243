/*
 * Plays a press-and-hold gesture with a finger by changing its scale and the alpha of up to two
 * images. Loop, started by OnEnable and dropped by OnDisable, awaits one fade, scale or wait after
 * another. FadeTo and ScaleTo read their start value when they begin and leave the timing to
 * TutorRoutines, so each step carries on from where the one before it stopped.
 */
#include "game/ui/UIElementTutorHoldTo.h"

#include "engine/reactive/Streams.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/TutorRoutines.h"

namespace Tarnwick::UI {

ENGINE_REGISTER(UIElementTutorHoldTo, t) {
    t.Field("_fingerRT", &UIElementTutorHoldTo::_fingerRT)
        .Field("_fingerImage1", &UIElementTutorHoldTo::_fingerImage1)
        .Field("_fingerImage2", &UIElementTutorHoldTo::_fingerImage2)
        .Field("_fingerPushedScale", &UIElementTutorHoldTo::_fingerPushedScale)
        .Field("_fingerFadeDuration", &UIElementTutorHoldTo::_fingerFadeDuration)
        .Field("_fingerPushedTime", &UIElementTutorHoldTo::_fingerPushedTime)
        .Field("_fingerScaleDownDuration", &UIElementTutorHoldTo::_fingerScaleDownDuration)
        .Field("_fingerScaleUpDuration", &UIElementTutorHoldTo::_fingerScaleUpDuration);
}

void UIElementTutorHoldTo::OnEnable() {
    // Dropping an earlier subscription first keeps two loops from driving the same finger.
    _tutorDisposables.Clear();
    // A hint disabled halfway may have left the images visible; FadeTo reads its start from them,
    // so they are hidden before the loop begins.
    SetAlpha(0.0f);
    Engine::Streams::FromRoutine([this] { return Loop(); }, Engine::RoutineTime::UnscaledFrame)
        .Subscribe([](const Engine::Unit&) {})
        .AddTo(_tutorDisposables);
}

void UIElementTutorHoldTo::OnDisable() {
    _tutorDisposables.Clear();
}

void UIElementTutorHoldTo::SetAlpha(float alpha) {
    for (Engine::Graphic* g : {_fingerImage1.Get(), _fingerImage2.Get()})
        if (g) {
            // The colour is read back and only its alpha replaced, so each image keeps its own
            // tint.
            Engine::Color c = g->GetColor();
            c.a = alpha;
            g->SetColor(c);
        }
}

Engine::Routine UIElementTutorHoldTo::Loop() {
    for (;;) {
        co_await FadeTo(1.0f, _fingerFadeDuration);
        co_await ScaleTo(_fingerPushedScale, _fingerScaleDownDuration);
        co_await TutorRoutines::WaitRealtime(_fingerPushedTime);
        co_await ScaleTo(1.0f, _fingerScaleUpDuration);
        co_await FadeTo(0.0f, _fingerFadeDuration);
        // The linear fade can stop just short of its end: a last coefficient of 0.98 leaves alpha
        // at 0.02, which would stay visible through the wait.
        SetAlpha(0.0f);
        // This fixed pause gives each cycle some length even when the configured durations are all
        // 0.
        co_await TutorRoutines::WaitRealtime(0.5f);
    }
}

Engine::Routine UIElementTutorHoldTo::FadeTo(float alpha, float duration) {
    // The first image sets the start for both, so the two share one alpha during a fade; without
    // it the fade starts from 0.
    const float start = _fingerImage1 ? _fingerImage1->GetColor().a : 0.0f;
    // The callback runs over many frames, so it holds a Ref and tests it before each use.
    Engine::Ref<UIElementTutorHoldTo> self(this);
    co_await TutorRoutines::LinearRealtime(duration, [self, start, alpha](float k) {
        if (self) self->SetAlpha(start + (alpha - start) * k);
    });
}

Engine::Routine UIElementTutorHoldTo::ScaleTo(float scale, float duration) {
    Engine::Ref<Engine::RectTransform> rt = _fingerRT;
    // Without a finger transform the scale steps end at once, while the fades still run.
    if (!rt) co_return;
    // Only x is read, and the result is written to all three axes, so the scale is taken to be
    // uniform. From 1 to 0.7, coefficient 0.5 gives 0.85.
    const float start = rt->GetLocalScale().x;
    co_await TutorRoutines::LinearRealtime(duration, [rt, start, scale](float k) {
        if (rt) rt->SetLocalScale(Engine::Vector3(start + (scale - start) * k));
    });
}

}  // namespace Tarnwick::UI
