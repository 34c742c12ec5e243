/*
 * Slides a finger from side to side with an endless coroutine that runs from OnEnable until
 * OnDisable clears its subscription. Loop chains the moves, and MoveToFraction works in fractions
 * of the parent's width, which Awake must have looked up first.
 */
#include "game/ui/UIElementTutorDragTo.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/reactive/Streams.h"
#include "engine/ui/RectTransform.h"

namespace Tarnwick::UI {

ENGINE_REGISTER(UIElementTutorDragTo, t) {
    t.Field("_fingerRT", &UIElementTutorDragTo::_fingerRT)
        .Field("_fingerHalfCycleTime", &UIElementTutorDragTo::_fingerHalfCycleTime);
}

void UIElementTutorDragTo::Awake() {
    // Looked up once: a finger moved to another parent later would still be measured against this
    // one.
    if (_fingerRT) _tutorFingerParent = _fingerRT->GetParentRectTransform();
}

void UIElementTutorDragTo::OnEnable() {
    _tutorDisposables.Clear();
    Engine::Streams::FromRoutine([this] { return Loop(); }, Engine::RoutineTime::UnscaledFrame)
        .Subscribe([](const Engine::Unit&) {})
        .AddTo(_tutorDisposables);
}

void UIElementTutorDragTo::OnDisable() {
    _tutorDisposables.Clear();
}

Engine::Routine UIElementTutorDragTo::Loop() {
    for (;;) {
        const int frame = Engine::Time::FrameCount();
        // The times match the distances, so from the second cycle on the speed is even: with 0.75,
        // half a width takes 0.375 s, a full width 0.75 s, and a cycle about 1.5 s.
        co_await MoveToFraction(1.0f, _fingerHalfCycleTime * 0.5f);
        co_await MoveToFraction(0.0f, _fingerHalfCycleTime);
        co_await MoveToFraction(0.5f, _fingerHalfCycleTime * 0.5f);
        // A cycle of zero length must not spin inside one frame.
        if (Engine::Time::FrameCount() == frame) co_await Engine::WaitNextStep{};
    }
}

Engine::Routine UIElementTutorDragTo::MoveToFraction(float fraction, float duration) {
    Engine::Ref<Engine::RectTransform> rt = _fingerRT;
    Engine::Ref<Engine::RectTransform> parent = _tutorFingerParent;
    if (!rt || !parent) {
        // Waiting a frame before giving up keeps Loop from spinning when a transform is missing.
        co_await Engine::WaitNextStep{};
        co_return;
    }
    const float width = parent->GetSizeDelta().x;
    // Without a width there is no fraction to compute, so the target stands in and the division is
    // avoided.
    const float from = width != 0.0f ? rt->GetAnchoredPosition().x / width : fraction;
    const double start = Engine::Time::UnscaledTime();
    for (;;) {
        // Checked again on each pass, since either transform may have gone during the wait.
        if (!rt || !parent) co_return;
        // With no duration, 2 is past the end, so the move finishes in its first pass.
        const float t =
            duration > 0.0f ? float((Engine::Time::UnscaledTime() - start) / double(duration)) : 2.0f;
        Engine::Vector2 p = rt->GetAnchoredPosition();
        // With width 400 and a start at x = 100, from is 0.25; halfway to fraction 1 this gives
        // 0.625, or x = 250.
        if (width != 0.0f) p.x = width * (from + (fraction - from) * std::clamp(t, 0.0f, 1.0f));
        rt->SetAnchoredPosition(p);
        // Tested after the position is set, so the clamped last pass lands exactly on the target.
        if (t > 1.0f) co_return;
        co_await Engine::WaitNextStep{};
    }
}

}  // namespace Tarnwick::UI
