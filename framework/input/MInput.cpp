/*
 * Turns press and drag events of one image into taps, holds, swipes and two joysticks. Each
 * handler first drops pointers other than the followed one, then updates the gesture state and
 * publishes through subjects and reactive properties. Between events, per-frame subscriptions keep
 * working: the swipe rest watchers run from press to release, the anchor follower from begin drag
 * to end drag. Both compare against the scaled distances, so these are computed before the surface
 * is bound.
 */
#include "framework/input/MInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/reactive/Streams.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace Ambrel::Modules::Input {

using Engine::Vector2;

// Only the authored settings are registered; run-time state such as the scaled distances and
// pointer ids stays out.
ENGINE_REGISTER(MInput, t) {
    t.Field("_inputImage", &MInput::_inputImage);
    t.Field("_tapMaxHoldTime", &MInput::_tapMaxHoldTime);
    t.Field("_dJoystickMinInputDistanceFromAnchor", &MInput::_dJoystickMinInputDistanceFromAnchor);
    t.Field("_dJoystickMaxInputDistanceFromAnchor", &MInput::_dJoystickMaxInputDistanceFromAnchor);
    t.Field("_anchorPointMaxDistance", &MInput::_anchorPointMaxDistance);
    t.Field("_useSmoothAnchorMovement", &MInput::_useSmoothAnchorMovement);
    t.Field("_anchorPointVelocity", &MInput::_anchorPointVelocity);
    t.Field("_sJoystickMinInputDistanceFromAnchor", &MInput::_sJoystickMinInputDistanceFromAnchor);
    t.Field("_sJoystickMaxInputDistanceFromAnchor", &MInput::_sJoystickMaxInputDistanceFromAnchor);
    t.Field("_usePresetAnchorPosition", &MInput::_usePresetAnchorPosition);
    t.Field("_presetAnchor", &MInput::_presetAnchor);
    t.Field("_horizontalSwipeSensitivity", &MInput::_horizontalSwipeSensitivity);
    t.Field("_verticalSwipeSensitivity", &MInput::_verticalSwipeSensitivity);
    t.Field("_directionalSwipeSensitivity", &MInput::_directionalSwipeSensitivity);
    t.Field("_secondHorizontalSwipeSensitivity", &MInput::_secondHorizontalSwipeSensitivity);
    t.Field("_secondVerticalSwipeSensitivity", &MInput::_secondVerticalSwipeSensitivity);
    t.Field("_secondDirectionalSwipeSensitivity", &MInput::_secondDirectionalSwipeSensitivity);
    t.Field("_swipeResetDistanceYCoef", &MInput::_swipeResetDistanceYCoef);
    t.Field("_swipeResetDistanceXCoef", &MInput::_swipeResetDistanceXCoef);
    t.Field("_swipeResetDistance", &MInput::_swipeResetDistance);
    t.Field("_pointerPositionTimeAgoTime", &MInput::_pointerPositionTimeAgoTime);
}

namespace {

// A zero vector is returned as zero, which avoids a division by zero.
Vector2 Unit(Vector2 v) {
    float length = glm::length(v);
    return length > 0 ? v / length : Vector2(0, 0);
}

// The sign test of direction changes: 0 counts as positive.
bool Positive(float v) {
    return v >= 0;
}

}  // namespace

Vector2 MInput::Deflection(Vector2 v, float minimum, float maximum) {
    float length = glm::length(v);
    // Written as a negation so that a NaN length also gives no deflection.
    if (!(length >= minimum)) return {0, 0};
    float span = maximum - minimum;
    // With a minimum of 10 and a maximum of 150, a length of 80 gives (80 - 10) / 140 = 0.5, and
    // 150 or more gives 1.
    float amount = span > 0 ? std::clamp((length - minimum) / span, 0.0f, 1.0f) : 1.0f;
    return Unit(v) * amount;
}

Engine::Task<void> MInput::ManagerInitialization() {
    ScaleDistances();

    // Swipes: every drag position also reaches the delayed position, later.
    _swipeDragPositions.AsObservable()
        .Delay(_pointerPositionTimeAgoTime)
        .Subscribe([this](const Vector2& p) { _pointerPositionTimeAgo = p; })
        .AddTo(LifetimeDisposables);

    // Static joystick.
    StaticJoystickInputActive.SetValue(false);
    // The handlers test this flag, not the authored setting, so a preset that cannot be resolved
    // falls back to anchoring at the press.
    _staticPresetMode = false;
    if (_usePresetAnchorPosition) {
        if (Engine::RectTransform* anchor = _presetAnchor.Get()) {
            _staticPresetMode = true;
            _staticAnchor = anchor->GetAnchoredPosition();
            StaticJoystickInputStartPoint.SetValue(_staticAnchor);
        } else {
            LogError("Preset anchor is not set; the static joystick anchors at the press");
        }
    }

    // Pointer movement.
    _movementResetTimer.SetCallback([this] { CurrentPointerMovement.SetValue(Vector2(0, 0)); });

    // Dynamic joystick.
    DynamicJoystickInputActive.SetValue(false);

    // Bound last, because the handlers rely on the scaled distances, the anchor mode and the timer
    // callback set up above.
    BindSurface();
    co_return;
}

void MInput::ScaleDistances() {
    // The ratio compares areas, not side lengths: a 960 x 540 screen gives 0.25, so an authored
    // distance of 100 becomes 25 pixels, not 50.
    float ratio = float(Engine::Screen::Width()) * float(Engine::Screen::Height()) / REFERENCE_SCREEN_AREA;
    _scaled.swipeResetDistance = _swipeResetDistance * ratio;

    _scaled.sMin = _sJoystickMinInputDistanceFromAnchor * ratio;
    _scaled.sMax = _sJoystickMaxInputDistanceFromAnchor * ratio;
    // Replacing a zero maximum with 1 leaves a usable span when the minimum is zero too.
    if (_scaled.sMax == 0) _scaled.sMax = 1;
    // The problem is only logged and the values are kept; Deflection copes with a span that is not
    // positive.
    if (!(_scaled.sMax > _scaled.sMin))
        LogError("Static joystick: the maximum input distance must exceed the minimum (" +
                 std::to_string(_scaled.sMax) + " <= " + std::to_string(_scaled.sMin) + ")");

    _scaled.anchorVelocity = _anchorPointVelocity * ratio;
    _scaled.dMin = _dJoystickMinInputDistanceFromAnchor * ratio;
    _scaled.dMax = _dJoystickMaxInputDistanceFromAnchor * ratio;
    if (_scaled.dMax == 0) _scaled.dMax = 1;
    if (!(_scaled.dMax > _scaled.dMin))
        LogError("Dynamic joystick: the maximum input distance must exceed the minimum (" +
                 std::to_string(_scaled.dMax) + " <= " + std::to_string(_scaled.dMin) + ")");
    _scaled.anchorMaxDistance = _anchorPointMaxDistance * ratio;
}

void MInput::BindSurface() {
    Engine::Image* image = _inputImage.Get();
    if (!image) {
        LogError("Input image is not set; no touch gestures");
        return;
    }
    Engine::GameObject& surface = image->GetGameObject();
    Engine::EventTrigger* trigger = surface.GetComponent<Engine::EventTrigger>();
    if (!trigger) trigger = surface.AddComponent<Engine::EventTrigger>();
    _trigger = trigger;

    // Pairs each listener with a disposable that removes it at the end of the manager's lifetime.
    // The removal goes through a Ref and checks it, so a trigger that no longer exists is skipped.
    auto bind = [&](Engine::EventTriggerType type, void (MInput::*handler)(const Engine::PointerEventData&)) {
        Engine::EventTrigger::ListenerId id =
            trigger->AddListener(type, [this, handler](Engine::PointerEventData* d) {
                if (d) (this->*handler)(*d);
            });
        Engine::Ref<Engine::EventTrigger> ref(trigger);
        Engine::Disposable::Create([ref, id] {
            if (Engine::EventTrigger* t = ref.Get()) t->RemoveListener(id);
        }).AddTo(LifetimeDisposables);
    };
    bind(Engine::EventTriggerType::PointerDown, &MInput::HandlePointerDown);
    bind(Engine::EventTriggerType::PointerUp, &MInput::HandlePointerUp);
    bind(Engine::EventTriggerType::BeginDrag, &MInput::HandleBeginDrag);
    bind(Engine::EventTriggerType::Drag, &MInput::HandleDrag);
    bind(Engine::EventTriggerType::EndDrag, &MInput::HandleEndDrag);
}

// Ends the per-frame work and forgets the followed finger. With both ids empty, later drags or a
// release of that finger fail the handlers' id checks, and tracking resumes only with a new press.
void MInput::OnManagerDisable() {
    StopSwipeWatchers();
    _movementResetTimer.Stop();
    _anchorFollower.Clear();
    _pressPointerId.reset();
    _dragPointerId.reset();
}

// --- the surface's events, in binding order ---

void MInput::HandlePointerDown(const Engine::PointerEventData& d) {
    if (_pressPointerId) return;  // another finger is followed
    // Must be set before SwipesDown, which dereferences it.
    _pressPointerId = d.pointerId;
    Vector2 p = d.position;

    SwipesDown(p);

    OnHoldStarted.OnNext();
    IsPressed.SetValue(true);
    _holdDownGameTime = Engine::Time::TimeSinceStart();

    _tapDownRealTime = Engine::Time::RealtimeSinceStartup();

    // A preset anchor is already known, so the press alone can deflect and activate the joystick.
    // Otherwise the press becomes the anchor, and the joystick turns active only at begin drag.
    if (_staticPresetMode) {
        StaticDeflect(p);
        StaticJoystickInputActive.SetValue(true);
    } else {
        _staticAnchor = p;
        StaticJoystickInputStartPoint.SetValue(p);
    }

    // CurrentPointerMovement is measured from the press, so its first value includes any travel
    // before the drag was recognized; DragMovement starts from the begin-drag position instead.
    _movementPosition = p;

    _dynamicAnchor = p;
    _dynamicCurrent = p;
    DynamicJoystickInputStartPoint.SetValue(p);

    OnPointerDown.OnNext(p);
}

void MInput::HandlePointerUp(const Engine::PointerEventData& d) {
    if (!_pressPointerId || *_pressPointerId != d.pointerId) return;
    // Only the press ends here. The drag id stays set so that the end drag that follows is still
    // accepted.
    _pressPointerId.reset();
    Vector2 p = d.position;

    SwipesUp(p);

    OnHoldReleased.OnNext(float(Engine::Time::TimeSinceStart() - _holdDownGameTime));
    IsPressed.SetValue(false);

    // Duration alone decides, limit included: a short drag released in time also counts as a tap.
    if (Engine::Time::RealtimeSinceStartup() - _tapDownRealTime <= double(_tapMaxHoldTime)) {
        OnTap.OnNext();
        OnTapWithPosition.OnNext(p);
        // Integer halving, with the middle going to the left: on a width of 1920, x = 960 is a
        // left tap and 961 a right tap.
        if (p.x > float(Engine::Screen::Width() / 2))
            OnRightTap.OnNext();
        else
            OnLeftTap.OnNext();
    }

    if (_staticPresetMode) StaticJoystickInputActive.SetValue(false);

    _movementResetTimer.Stop();
    CurrentPointerMovement.SetValue(Vector2(0, 0));

    OnPointerUp.OnNext(p);
}

void MInput::HandleBeginDrag(const Engine::PointerEventData& d) {
    // The drag must belong to the pressing pointer, and an earlier drag must have had its end drag
    // first.
    if (!_pressPointerId || *_pressPointerId != d.pointerId || _dragPointerId) return;
    _dragPointerId = d.pointerId;
    Vector2 p = d.position;

    if (!_staticPresetMode) StaticJoystickInputActive.SetValue(true);

    DynamicJoystickInputActive.SetValue(true);
    if (_useSmoothAnchorMovement) StartAnchorFollower();

    _previousDragPosition = p;
    OnDragBegin.OnNext(p);
}

void MInput::HandleDrag(const Engine::PointerEventData& d) {
    if (!_dragPointerId || *_dragPointerId != d.pointerId) return;
    Vector2 p = d.position;

    SwipesDrag(p, d.delta);

    StaticDeflect(p);

    CurrentPointerMovement.SetValue(p - _movementPosition);
    _movementPosition = p;
    // Started anew at each drag, so the movement returns to zero only once drags stop arriving.
    _movementResetTimer.Start(0.01, Engine::TimeBase::Scaled);

    DynamicDrag(p);

    OnDrag.OnNext(p);
    Vector2 movement = p - _previousDragPosition;
    _previousDragPosition = p;
    DragMovement.OnNext(movement);
}

void MInput::HandleEndDrag(const Engine::PointerEventData& d) {
    if (!_dragPointerId || *_dragPointerId != d.pointerId) return;
    _dragPointerId.reset();
    Vector2 p = d.position;

    // Mirrors begin drag; in preset mode the release has already switched the joystick off.
    if (!_staticPresetMode) StaticJoystickInputActive.SetValue(false);

    _anchorFollower.Clear();
    CurrentDynamicJoystickInput.SetValue(Vector2(0, 0));
    DynamicJoystickInputActive.SetValue(false);

    OnDragEnd.OnNext(p);
}

// --- swipes ---

void MInput::SwipesDown(Vector2 p) {
    _currentPointerPosition = p;
    // Starting the delayed position at the press gives the rest watchers a valid reference before
    // any delayed drag position arrives.
    _pointerPositionTimeAgo = p;
    _horizontalSwipesCount = _verticalSwipesCount = _directionalSwipesCount = 0;
    _swipeStartPositionX = p.x;
    _swipeStartPositionY = p.y;
    _directionalSwipeStartPosition = p;

    StopSwipeWatchers();
    Engine::Streams::EveryFrame()
        .Subscribe([this] {
            // A finger less than the reset distance from its delayed position counts as resting on
            // this axis. The swipe then restarts where the finger is, so slow travel does not add
            // up to a swipe.
            if (std::fabs(_currentPointerPosition.x - _pointerPositionTimeAgo.x) < _scaled.swipeResetDistance)
                ResetHorizontalSwipe();
        })
        .AddTo(_horizontalRestWatcher);
    Engine::Streams::EveryFrame()
        .Subscribe([this] {
            if (std::fabs(_currentPointerPosition.y - _pointerPositionTimeAgo.y) < _scaled.swipeResetDistance)
                ResetVerticalSwipe();
        })
        .AddTo(_verticalRestWatcher);
    // Captured by value, since the member is emptied on release before the watchers are stopped.
    int pointerId = *_pressPointerId;
    Engine::Streams::EveryFrame()
        .Subscribe([this, pointerId] {
            const Engine::PointerEventData* data = Engine::EventSystem::GetPointer(pointerId);
            Vector2 delta = data ? data->delta : Vector2(0, 0);
            // This watcher judges the pointer's current delta, weighted per axis, not the delayed
            // position. With the default coefficients and a reset distance of 100, a delta of
            // (100, 0) weighs 60 and resets, while (0, 100) weighs exactly 100 and does not. A
            // pointer that is not found counts as motionless.
            float x = _swipeResetDistanceXCoef * delta.x;
            float y = _swipeResetDistanceYCoef * delta.y;
            if (x * x + y * y < _scaled.swipeResetDistance * _scaled.swipeResetDistance)
                ResetDirectionalSwipe();
        })
        .AddTo(_directionalRestWatcher);
}

void MInput::SwipesDrag(Vector2 p, Vector2 delta) {
    _swipeDragPositions.OnNext(p);

    // Direction bookkeeping against the previous drag; "current" still holds that drag's position.
    Vector2 previous = _previousSwipeDragPosition;
    _previousSwipeDragPosition = p;
    // Turning back restarts the measurement at the turning point: after moving right to 500, a
    // drag to 480 sets the start to 500, so the leftward travel is 20. A direction of None also
    // triggers the reset.
    if ((p.x > previous.x && _swipeHorizontalDirection != SwipeDirection::Right) ||
        (p.x < previous.x && _swipeHorizontalDirection != SwipeDirection::Left))
        ResetHorizontalSwipe();
    _swipeHorizontalDirection = delta.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;

    if ((p.y > previous.y && _swipeVerticalDirection != SwipeDirection::Up) ||
        (p.y < previous.y && _swipeVerticalDirection != SwipeDirection::Down))
        ResetVerticalSwipe();
    _swipeVerticalDirection = delta.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;

    // A sign flip on either axis ends the directional swipe; a zero stored direction means there
    // is nothing to compare with yet.
    if (_directionalSwipeDir != Vector2(0, 0) && (Positive(delta.x) != Positive(_directionalSwipeDir.x) ||
                                                  Positive(delta.y) != Positive(_directionalSwipeDir.y)))
        ResetDirectionalSwipe();
    _directionalSwipeDir = delta;

    // Detection.
    _currentPointerPosition = p;
    float width = float(Engine::Screen::Width());
    float height = float(Engine::Screen::Height());

    float hs = _horizontalSwipesCount == 0 ? _horizontalSwipeSensitivity : _secondHorizontalSwipeSensitivity;
    // On a width of 1920 the first swipe needs (1 - 0.7) * 1920 = 576 pixels and each further one
    // (1 - 0.55) * 1920 = 864. The start moves to the pointer after each swipe, so one long drag
    // can fire several.
    if (std::fabs(p.x - _swipeStartPositionX) >= (1 - hs) * width) {
        if (p.x > _swipeStartPositionX)
            OnSwipeRight.OnNext();
        else
            OnSwipeLeft.OnNext();
        ++_horizontalSwipesCount;
        _swipeStartPositionX = p.x;
    }

    // Vertical travel is measured against the screen width as well, except that a second
    // sensitivity of 0 requires the full height.
    float vThreshold = _verticalSwipesCount == 0              ? (1 - _verticalSwipeSensitivity) * width
                       : _secondVerticalSwipeSensitivity == 0 ? height
                                                              : (1 - _secondVerticalSwipeSensitivity) * width;
    if (std::fabs(p.y - _swipeStartPositionY) >= vThreshold) {
        if (p.y > _swipeStartPositionY)
            OnSwipeUp.OnNext();
        else
            OnSwipeDown.OnNext();
        ++_verticalSwipesCount;
        _swipeStartPositionY = p.y;
    }

    float ds =
        _directionalSwipesCount == 0 ? _directionalSwipeSensitivity : _secondDirectionalSwipeSensitivity;
    // Distance counts in any direction: with a threshold of 768, travel of (600, 480) is about
    // 768.4 long and fires with roughly (0.78, 0.62).
    Vector2 travel = p - _directionalSwipeStartPosition;
    if (glm::length(travel) >= (1 - ds) * width) {
        OnSwipe.OnNext(Unit(travel));
        ++_directionalSwipesCount;
        _directionalSwipeStartPosition = p;
    }
}

void MInput::SwipesUp(Vector2 p) {
    _currentPointerPosition = p;
    StopSwipeWatchers();
}

void MInput::StopSwipeWatchers() {
    _horizontalRestWatcher.Clear();
    _verticalRestWatcher.Clear();
    _directionalRestWatcher.Clear();
}

// Besides moving the start, clearing the count brings back the first-swipe sensitivity. Callers in
// SwipesDrag run before the current position is updated, the watchers after it.
void MInput::ResetHorizontalSwipe() {
    _horizontalSwipesCount = 0;
    _swipeHorizontalDirection = SwipeDirection::None;
    _swipeStartPositionX = _currentPointerPosition.x;
}

void MInput::ResetVerticalSwipe() {
    _verticalSwipesCount = 0;
    _swipeVerticalDirection = SwipeDirection::None;
    _swipeStartPositionY = _currentPointerPosition.y;
}

void MInput::ResetDirectionalSwipe() {
    _directionalSwipesCount = 0;
    _directionalSwipeStartPosition = _currentPointerPosition;
    _directionalSwipeDir = Vector2(0, 0);
}

// --- joysticks ---

void MInput::StaticDeflect(Vector2 p) {
    CurrentStaticJoystickInput.SetValue(Deflection(p - _staticAnchor, _scaled.sMin, _scaled.sMax));
}

void MInput::DynamicDrag(Vector2 p) {
    _dynamicCurrent = p;
    Vector2 lag = _dynamicAnchor - _dynamicCurrent;
    // Without smoothing, the anchor jumps to half the allowed distance behind the pointer. With a
    // limit of 180, a pointer 200 away ends up 90 from the anchor, which gives (90 - 10) / 140,
    // about 0.57. With smoothing, only the follower moves the anchor.
    if (!_useSmoothAnchorMovement && glm::length(lag) > _scaled.anchorMaxDistance)
        _dynamicAnchor = _dynamicCurrent + Unit(lag) * _scaled.anchorMaxDistance * 0.5f;
    Vector2 deflection = Deflection(_dynamicCurrent - _dynamicAnchor, _scaled.dMin, _scaled.dMax);
    DynamicJoystickInputStartPoint.SetValue(_dynamicAnchor);
    CurrentDynamicJoystickInput.SetValue(deflection);
}

void MInput::StartAnchorFollower() {
    // Clearing first keeps two followers from moving the anchor at once.
    _anchorFollower.Clear();
    Engine::Streams::EveryFrame()
        .Subscribe([this] {
            Vector2 toCurrent = _dynamicCurrent - _dynamicAnchor;
            float distance = glm::length(toCurrent);
            if (distance <= _scaled.anchorMaxDistance) return;
            // The velocity is a step per frame, not per second, capped so the anchor cannot
            // overshoot. With a step of 7 and a limit of 180, a distance of 200 shrinks to 193,
            // 186 and 179, then the anchor rests.
            float step = std::min(_scaled.anchorVelocity, distance);
            _dynamicAnchor += toCurrent / distance * step;
            // Only the start point is published here; the deflection is recomputed at the next
            // drag.
            DynamicJoystickInputStartPoint.SetValue(_dynamicAnchor);
        })
        .AddTo(_anchorFollower);
}

}  // namespace Ambrel::Modules::Input
