/*
 * Animates the tutorial finger with routines that read a start value, then let CurvedLerp feed an
 * eased factor into a small step function. All positions end up as anchored positions: canvas
 * points are converted by AnchoredFromWorld, scene points are projected through a camera by
 * ScreenPoint and scaled by the parent's size. AttachTo works differently, as a per-frame
 * subscription kept in FingerDisposables. Clearing that group ends the following but does not stop
 * a running routine, unless the caller put that routine in the group.
 */
#include "game/ui/UIPTutorFinger.h"

#include <algorithm>
#include <glm/matrix.hpp>

#include "engine/reactive/Streams.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Managers.h"
#include "game/managers/MCamera.h"
// MCamera.h names these only; its handles need them whole where it is used.
#include "engine/camera/VirtualCamera.h"
#include "game/components/HeroPartsLinksContainer.h"
#include "game/ui/TutorRoutines.h"

namespace Tarnwick::UI {

using Utilities::AnimationCurves::CurveType;

ENGINE_REGISTER(UIPTutorFinger, t) {
    t.Field("_fingerRT", &UIPTutorFinger::_fingerRT)
        .Field("_fingerImage1", &UIPTutorFinger::_fingerImage1)
        .Field("_fingerImage2", &UIPTutorFinger::_fingerImage2)
        .Field("_defaultPushedScale", &UIPTutorFinger::_defaultPushedScale)
        .Field("_defaultFadeDuration", &UIPTutorFinger::_defaultFadeDuration)
        .Field("_defaultScaleDownDuration", &UIPTutorFinger::_defaultScaleDownDuration)
        .Field("_defaultScaleUpDuration", &UIPTutorFinger::_defaultScaleUpDuration);
}

namespace {
// Reads the colour back and replaces just the alpha, so the tint survives; a missing graphic is
// skipped.
void SetGraphicAlpha(Engine::Graphic* g, float alpha) {
    if (!g) return;
    Engine::Color c = g->GetColor();
    c.a = alpha;
    g->SetColor(c);
}
}  // namespace

Engine::Task<void> UIPTutorFinger::OnCreation() {
    _mCamera = co_await Ambrel::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MCamera>();
}

// Drops a follow subscription made before this show, which would otherwise keep pulling the finger
// to its old target.
void UIPTutorFinger::OnShowBegin() {
    FingerDisposables.Clear();
}

void UIPTutorFinger::OnHideEnd() {
    FingerDisposables.Clear();
}

void UIPTutorFinger::SetAlpha(float alpha) {
    SetGraphicAlpha(_fingerImage1.Get(), alpha);
    SetGraphicAlpha(_fingerImage2.Get(), alpha);
}

// The first graphic speaks for both, as SetAlpha writes them together. Without it the answer is 0,
// so a fade starts from 0.
float UIPTutorFinger::GetAlpha() const {
    return _fingerImage1 ? _fingerImage1->GetColor().a : 0.0f;
}

// Following stops before the alpha drops. The panel itself stays open, so a later Fade can bring
// the finger back.
void UIPTutorFinger::HideFinger() {
    FingerDisposables.Clear();
    SetAlpha(0.0f);
}

Engine::Routine UIPTutorFinger::Fade(float targetAlpha, float duration) {
    if (duration == -1.0f) duration = _defaultFadeDuration;  // other negative durations end at once
    // The step functions outlive this statement and run over many frames, so they hold a handle
    // they can test instead of a bare `this`.
    Engine::Ref<UIPTutorFinger> self(this);
    const float start = GetAlpha();
    co_await TutorRoutines::CurvedLerp(
        duration, CurveType::EaseInOut,
        [self, start, targetAlpha](float c) {
            if (self) self->SetAlpha(start + (targetAlpha - start) * c);
        },
        [self, targetAlpha] {
            // The completion writes the exact target, so the final alpha does not depend on the
            // last eased step.
            if (self) self->SetAlpha(targetAlpha);
        });
}

Engine::Routine UIPTutorFinger::Scale(float targetScale, float duration) {
    Engine::Ref<Engine::RectTransform> rt = _fingerRT;
    if (!rt) co_return;
    // An instant change writes the scale directly and ends without waiting a frame.
    if (duration == 0.0f) {
        rt->SetLocalScale(Engine::Vector3(targetScale));
        co_return;
    }
    // Only x is read, and the steps write one value to all three axes, so an uneven scale becomes
    // uniform at the first step. From 1 to 0.85, a factor of 0.5 gives 0.925.
    const float start = rt->GetLocalScale().x;
    co_await TutorRoutines::CurvedLerp(duration, CurveType::EaseInOut, [rt, start, targetScale](float c) {
        if (rt) rt->SetLocalScale(Engine::Vector3(start + (targetScale - start) * c));
    });
}

Engine::Routine UIPTutorFinger::Move(Engine::Vector2 targetPosition, float duration) {
    Engine::Ref<Engine::RectTransform> rt = _fingerRT;
    if (!rt) co_return;
    // World and anchored positions differ by the parent's fixed placement, so easing the anchored
    // position eases the world position alike; it also holds before the finger's first layout pass,
    // when a write through the plain transform would not be taken in yet.
    const Engine::Vector2 start = rt->GetAnchoredPosition();
    // The target is converted once, before the easing; if the parent moves meanwhile, the finger
    // still goes to the point worked out here.
    const Engine::Vector2 target = AnchoredFromWorld(Engine::Vector3(targetPosition, 0.0f));
    co_await TutorRoutines::CurvedLerp(duration, CurveType::EaseInOut, [rt, start, target](float c) {
        // The clamp keeps a factor outside 0..1 from carrying the finger past either end.
        if (rt) rt->SetAnchoredPosition(start + (target - start) * std::clamp(c, 0.0f, 1.0f));
    });
}

// Takes the point into the parent's local space, then subtracts the anchor reference point,
// because an anchored position is measured from there. For a parent rectangle with its minimum at
// (-500, -300), anchors at (0, 0) and a local point (100, 50), the result is (600, 350).
Engine::Vector2 UIPTutorFinger::AnchoredFromWorld(Engine::Vector3 world) const {
    const Engine::RectTransform* rt = _fingerRT.Get();
    const Engine::RectTransform* parent = rt ? rt->GetParentRectTransform() : nullptr;
    // With no parent there is no anchor to measure from, and the world x and y are returned
    // unchanged.
    if (!parent) return Engine::Vector2(world);
    const Engine::Vector4 local = glm::inverse(parent->ComputeLocalToWorld()) * Engine::Vector4(world, 1.0f);
    const Engine::Rect pr = parent->GetRect();
    const Engine::Vector2 amin = pr.Min() + rt->GetAnchorMin() * pr.Size();
    const Engine::Vector2 amax = pr.Min() + rt->GetAnchorMax() * pr.Size();
    // The pivot picks the reference between the two anchor corners; when the anchors coincide it
    // makes no difference.
    return Engine::Vector2(local) - (amin + (amax - amin) * rt->GetPivot());
}

// The offset is added to the position read at the start, so chained calls add up: two moves by
// (10, 0) end 20 units to the right.
Engine::Routine UIPTutorFinger::MoveByOffset(Engine::Vector2 offset, float duration) {
    Engine::Ref<Engine::RectTransform> rt = _fingerRT;
    if (!rt) co_return;
    const Engine::Vector2 start = rt->GetAnchoredPosition();
    co_await TutorRoutines::CurvedLerp(duration, CurveType::EaseInOut, [rt, start, offset](float c) {
        if (rt) rt->SetAnchoredPosition(start + offset * c);
    });
}

Engine::Routine UIPTutorFinger::Move(Engine::Transform* targetT, float duration, Engine::Camera* cam,
                                     bool movingTarget) {
    // The raw pointers become handles here, before the routine runs, so an object destroyed in
    // between is seen as missing instead of being dereferenced.
    return MoveAnchored(true, Engine::Ref<Engine::Transform>(targetT), Engine::Vector3(0.0f), duration,
                        Engine::Ref<Engine::Camera>(cam), movingTarget);
}

Engine::Routine UIPTutorFinger::MoveToWorldPos(Engine::Vector3 targetWorldPos, Engine::Camera* cam,
                                               float duration) {
    return MoveAnchored(false, Engine::Ref<Engine::Transform>(), targetWorldPos, duration,
                        Engine::Ref<Engine::Camera>(cam), false);
}

// Shared by the moves to a scene object and to a fixed world point. `follows` tells a missing
// target from one that was not asked for; without it a null target would pass as a move to
// `fixedPos`, the world origin.
Engine::Routine UIPTutorFinger::MoveAnchored(bool follows, Engine::Ref<Engine::Transform> targetT,
                                             Engine::Vector3 fixedPos, float duration,
                                             Engine::Ref<Engine::Camera> cam, bool movingTarget) {
    Engine::Ref<Engine::RectTransform> rt = _fingerRT;
    if (!rt || !cam || (follows && !targetT)) {
        LogError("the finger, its camera or its target is missing; the move is skipped");
        co_return;
    }
    // Read once, so the parent's size is taken as constant for the length of the move.
    const Engine::Vector2 size = ParentSize();
    auto point = [=]() -> Engine::Vector2 {
        const Engine::Vector3 p = (follows && targetT) ? targetT->GetPosition() : fixedPos;
        return cam ? ScreenPoint(p, *cam, size) : Engine::Vector2(0.0f);
    };
    Engine::Vector2 target = point();
    if (duration == 0.0f) {
        rt->SetAnchoredPosition(target);
        co_return;
    }
    const Engine::Vector2 start = rt->GetAnchoredPosition();
    // The step functions refer to `target`, `point` and the parameters in this routine's own
    // frame, which stays in place while it is suspended on this await.
    co_await TutorRoutines::CurvedLerp(
        duration, CurveType::EaseInOut,
        [&, rt, start](float c) {
            // If the followed object is destroyed midway the last point is kept, as point() would
            // fall back to `fixedPos`. With start (0, 0) and a target that has shifted from (100,
            // 0) to (200, 0), a factor of 0.5 puts the finger at (100, 0).
            if (movingTarget && targetT) target = point();
            if (rt) rt->SetAnchoredPosition(start + (target - start) * c);
        },
        [&, rt] {
            // Ends on the latest target, which for a moving object may differ from the one
            // computed at the start.
            if (rt) rt->SetAnchoredPosition(target);
        });
}

Engine::Routine UIPTutorFinger::Delay(float duration) {
    return TutorRoutines::WaitRealtime(duration);
}

// Adds a subscription without removing an earlier one, so clear FingerDisposables before attaching
// to another object.
void UIPTutorFinger::AttachTo(Engine::Transform* targetT, Engine::Camera* cam) {
    Engine::Ref<Engine::RectTransform> rt = _fingerRT;
    Engine::Ref<Engine::Transform> target(targetT);
    Engine::Ref<Engine::Camera> camera(cam);
    if (!rt || !target || !camera) {
        LogError("the finger, its camera or its target is missing; nothing to follow");
        return;
    }
    const Engine::Vector2 size = ParentSize();
    // Captured by value because it runs long after this call returns. Once the target or camera is
    // gone it does nothing and the finger stays where it was.
    auto place = [rt, target, camera, size] {
        if (rt && target && camera)
            rt->SetAnchoredPosition(ScreenPoint(target->GetPosition(), *camera, size));
    };
    // Placed at once, so the finger is not left at its old spot until the next frame.
    place();
    Engine::Streams::EveryFrame().Subscribe([place](const int64_t&) { place(); }).AddTo(FingerDisposables);
}

// Viewport coordinates run from 0 to 1 across the view: (0.5, 0.25) in a 1080 × 1920 parent
// becomes (540, 480). This matches an anchored position only with the anchors at the lower-left
// corner.
Engine::Vector2 UIPTutorFinger::ScreenPoint(Engine::Vector3 worldPos, const Engine::Camera& cam,
                                            Engine::Vector2 parentSize) {
    const Engine::Vector3 v = cam.WorldToViewportPoint(worldPos);
    return {v.x * parentSize.x, v.y * parentSize.y};
}

Engine::Vector2 UIPTutorFinger::ParentSize() const {
    if (!_fingerRT) return Engine::Vector2(0.0f);
    return _fingerRT->GetParentRect().Size();
}

}  // namespace Tarnwick::UI
