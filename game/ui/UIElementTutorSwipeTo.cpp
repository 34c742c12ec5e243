/*
 * Plays a swipe gesture: a finger appears, presses, moves in one of the configured directions and
 * vanishes, over and over. Awake records the home position that each cycle returns to, OnEnable
 * resets the direction index and starts Loop, and OnDisable drops the subscription that runs it.
 * Loop awaits the fade-in and the press one by one, then runs the swipe, the release and the
 * fade-out side by side. Callbacks that outlive a step hold Refs and test them before use.
 */
#include "game/ui/UIElementTutorSwipeTo.h"

#include <glm/geometric.hpp>

#include "engine/async/RoutineRunner.h"
#include "engine/reactive/Streams.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/TutorRoutines.h"

namespace Tarnwick::UI {

using Utilities::AnimationCurves::CurveType;

// The home position and the direction index are not registered: Awake and OnEnable set them at run
// time.
ENGINE_REGISTER(UIElementTutorSwipeTo, t) {
    t.Field("_fingerRT", &UIElementTutorSwipeTo::_fingerRT)
        .Field("_fingerImage1", &UIElementTutorSwipeTo::_fingerImage1)
        .Field("_fingerImage2", &UIElementTutorSwipeTo::_fingerImage2)
        .Field("_fingerPushedScale", &UIElementTutorSwipeTo::_fingerPushedScale)
        .Field("_fingerFadeDuration", &UIElementTutorSwipeTo::_fingerFadeDuration)
        .Field("_fingerScaleDownDuration", &UIElementTutorSwipeTo::_fingerScaleDownDuration)
        .Field("_swipeDistance", &UIElementTutorSwipeTo::_swipeDistance)
        .Field("_swipeDuration", &UIElementTutorSwipeTo::_swipeDuration)
        .Field("_disappearDelay", &UIElementTutorSwipeTo::_disappearDelay)
        .Field("_disappearDuration", &UIElementTutorSwipeTo::_disappearDuration)
        .Field("_swipeDirections", &UIElementTutorSwipeTo::_swipeDirections);
}

void UIElementTutorSwipeTo::Awake() {
    // Recorded once, before any swipe moves the finger, so a hint disabled in mid-swipe still
    // returns to the original place.
    if (_fingerRT) _fingerStartPos = _fingerRT->GetAnchoredPosition();
}

void UIElementTutorSwipeTo::OnEnable() {
    _tutorDisposables.Clear();
    // Comes before the check for directions, so the finger is hidden even when no loop is started.
    SetAlpha(0.0f);
    _currentDirectionIndex = 0;
    if (_swipeDirections.empty()) {
        LogError("no swipe direction is set; the hint stays hidden");
        return;
    }
    Engine::Streams::FromRoutine([this] { return Loop(); }, Engine::RoutineTime::UnscaledFrame)
        .Subscribe([](const Engine::Unit&) {})
        .AddTo(_tutorDisposables);
}

void UIElementTutorSwipeTo::OnDisable() {
    _tutorDisposables.Clear();
}

void UIElementTutorSwipeTo::SetAlpha(float alpha) {
    for (Engine::Graphic* g : {_fingerImage1.Get(), _fingerImage2.Get()})
        if (g) {
            Engine::Color c = g->GetColor();
            c.a = alpha;
            g->SetColor(c);
        }
}

Engine::Vector2 UIElementTutorSwipeTo::NextSwipeOffset() {
    if (_swipeDirections.empty()) return Engine::Vector2(0.0f);
    // The index is left one past the last entry after a full round and wraps here: with 3
    // directions, 3 becomes 0.
    if (_currentDirectionIndex < 0 || _currentDirectionIndex >= int(_swipeDirections.size()))
        _currentDirectionIndex = 0;
    // The index advances even for a zero direction, which therefore uses up its turn.
    const Engine::Vector2 d = _swipeDirections[size_t(_currentDirectionIndex++)];
    const float length = glm::length(d);
    // A zero vector has no direction and would divide by zero, so it yields no movement. With
    // distance 200, (3, 4) becomes (0.6, 0.8) × 200 = (120, 160).
    return length > 0.0f ? d / length * _swipeDistance : Engine::Vector2(0.0f);
}

Engine::Routine UIElementTutorSwipeTo::Loop() {
    Engine::Ref<Engine::RectTransform> rt = _fingerRT;
    for (;;) {
        if (!rt) co_return;
        const Engine::Vector2 back = rt->GetAnchoredPosition();
        const Engine::Vector2 home = _fingerStartPos;
        // A duration of 0 makes this a jump: the curve's value at 1 is applied once, which puts
        // the finger at home while it is still hidden.
        co_await TutorRoutines::CurvedLerp(0.0f, CurveType::EaseInOut, [rt, back, home](float c) {
            if (rt) rt->SetAnchoredPosition(back + (home - back) * c);
        });
        co_await FadeTo(1.0f, _fingerFadeDuration, 0.0f);
        co_await ScaleTo(_fingerPushedScale, _fingerScaleDownDuration, 0.0f);

        // Read after the press and captured by value, so the swipe adds its offset to a fixed
        // point and not to the moving position.
        const Engine::Vector2 from = rt ? rt->GetAnchoredPosition() : home;
        const Engine::Vector2 offset = NextSwipeOffset();
        std::vector<Engine::Routine> together;
        together.push_back(
            TutorRoutines::CurvedLerp(_swipeDuration, CurveType::FastIn, [rt, from, offset](float c) {
                if (rt) rt->SetAnchoredPosition(from + offset * c);
            }));
        // The delay is waited out inside these two routines, so the release and the fade-out can
        // overlap the swipe: with a swipe of 1 s, delay 0.7 and duration 0.3, they begin at about
        // 0.7 s.
        together.push_back(ScaleTo(1.0f, _disappearDuration, _disappearDelay));
        together.push_back(FadeTo(0.0f, _disappearDuration, _disappearDelay));
        co_await Engine::Routines::Parallel(std::move(together));

        // Hidden before the pause, so the jump back home at the top of the loop is not seen.
        SetAlpha(0.0f);
        co_await TutorRoutines::WaitRealtime(0.5f);
    }
}

Engine::Routine UIElementTutorSwipeTo::FadeTo(float alpha, float duration, float delay) {
    co_await TutorRoutines::WaitRealtime(delay);
    // Read after the delay, so the fade starts from the alpha shown at that moment and not from
    // the one at the call.
    const float start = _fingerImage1 ? _fingerImage1->GetColor().a : 0.0f;
    Engine::Ref<UIElementTutorSwipeTo> self(this);
    auto apply = [self, start, alpha](float c) {
        if (self) self->SetAlpha(start + (alpha - start) * c);
    };
    // The same callback serves as the finishing step, which puts the alpha on its target when the
    // lerp has run its course.
    co_await TutorRoutines::CurvedLerp(duration, CurveType::EaseInOut, apply, [apply] { apply(1.0f); });
    // A duration of 0 ends on the curve's value at 1; the target is exact all the same.
    if (self) self->SetAlpha(alpha);
}

Engine::Routine UIElementTutorSwipeTo::ScaleTo(float scale, float duration, float delay) {
    co_await TutorRoutines::WaitRealtime(delay);
    Engine::Ref<Engine::RectTransform> rt = _fingerRT;
    // Tested only after the delay, so a missing finger still costs this step its wait.
    if (!rt) co_return;
    const float start = rt->GetLocalScale().x;
    co_await TutorRoutines::CurvedLerp(duration, CurveType::EaseInOut, [rt, start, scale](float c) {
        if (rt) rt->SetLocalScale(Engine::Vector3(start + (scale - start) * c));
    });
    // No finishing callback is passed above, so this line is what makes the end scale exact,
    // whatever value the curve has at 1.
    if (rt) rt->SetLocalScale(Engine::Vector3(scale));
}

}  // namespace Tarnwick::UI
