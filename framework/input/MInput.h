#pragma once

#include <optional>

#include "engine/async/FrameTimer.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
#include "framework/core/Manager.h"

namespace Engine {
class EventTrigger;
class Image;
class RectTransform;
struct PointerEventData;
}  // namespace Engine

namespace Ambrel::Modules::Input {

// Gestures from the pointer events of one full-screen input surface (`_inputImage`, an image that
// takes touches): taps, holds, swipes, a static and a dynamic joystick, and plain pointer and drag
// streams. Positions are screen pixels, x to the right, y up. Distances are authored for a
// 1920 x 1080 screen and multiplied once, at initialization, by (screen area / 1920 x 1080).
//
// The surface's events arrive through the engine's EventTrigger on the image's object (added when
// missing), inside the event system's Update-phase pass. For one event the derived streams fire in
// binding order: swipes, hold, tap, static joystick, pointer movement, dynamic joystick, plain
// events. The engine delivers a release as pointer up, then end drag.
//
// One finger at a time: the pointer that pressed first is followed until it is released; other
// pointers are ignored meanwhile (so a second finger neither moves the joysticks nor ends the
// press). With multi-touch off the engine reports only one finger anyway.
//
// Choices where the authored behaviour is open:
// - Tap duration is real time, hold duration game time; the 10 ms movement reset and the 0.5 s
//   delayed pointer position run on game time, on engine timers (main thread, Resume phase).
// - The scaled distances are kept apart from the authored fields, so enabling the manager again
//   does not scale them twice.
// - A joystick whose maximum distance does not exceed its minimum is reported at initialization;
//   past the dead zone it then gives full deflection instead of dividing by zero.
// - A missing input image or preset anchor is reported; without the anchor the static joystick
//   anchors where the finger lands. The manager registers either way.
class MInput : public Core::ManagersCore::Manager<MInput> {
    ENGINE_OBJECT(MInput, Core::ManagersCore::Manager<MInput>)
public:
    enum class SwipeDirection { None = 0, Right = 1, Left = 2, Up = 3, Down = 4 };

    // Reference screen of the authored distances.
    static constexpr float REFERENCE_SCREEN_AREA = 1920.0f * 1080.0f;

    Engine::Subject<Engine::Unit> OnTap;
    Engine::Subject<Engine::Vector2> OnTapWithPosition;
    Engine::Subject<Engine::Unit> OnLeftTap;
    Engine::Subject<Engine::Unit> OnRightTap;
    Engine::Subject<Engine::Unit> OnHoldStarted;
    Engine::Subject<float> OnHoldReleased;  // seconds of game time held
    Engine::Subject<Engine::Unit> OnSwipeLeft;
    Engine::Subject<Engine::Unit> OnSwipeRight;
    Engine::Subject<Engine::Unit> OnSwipeUp;
    Engine::Subject<Engine::Unit> OnSwipeDown;
    Engine::Subject<Engine::Vector2> OnSwipe;  // unit direction
    Engine::Subject<Engine::Vector2> OnPointerDown;
    Engine::Subject<Engine::Vector2> OnPointerUp;
    Engine::Subject<Engine::Vector2> OnDragBegin;
    Engine::Subject<Engine::Vector2> OnDrag;
    Engine::Subject<Engine::Vector2> OnDragEnd;
    Engine::Subject<Engine::Vector2> DragMovement;  // position minus the previous drag's

    Engine::ReactiveProperty<bool> IsPressed{false};
    // Movement of the last drag; (0, 0) again 10 ms after the last drag and at pointer up.
    Engine::ReactiveProperty<Engine::Vector2> CurrentPointerMovement{Engine::Vector2(0, 0)};
    Engine::ReactiveProperty<bool> StaticJoystickInputActive{false};
    Engine::ReactiveProperty<Engine::Vector2> StaticJoystickInputStartPoint{Engine::Vector2(0, 0)};
    // Length 0..1; keeps its last value after the joystick turns inactive.
    Engine::ReactiveProperty<Engine::Vector2> CurrentStaticJoystickInput{Engine::Vector2(0, 0)};
    Engine::ReactiveProperty<bool> DynamicJoystickInputActive{false};
    Engine::ReactiveProperty<Engine::Vector2> DynamicJoystickInputStartPoint{Engine::Vector2(0, 0)};
    Engine::ReactiveProperty<Engine::Vector2> CurrentDynamicJoystickInput{Engine::Vector2(0, 0)};

    bool StaticJoystickUsePresetAnchorPosition() const { return _usePresetAnchorPosition; }

    // The deflection of a joystick for v = pointer - anchor: (0, 0) inside the dead zone `minimum`,
    // else unit(v) x clamp((|v| - minimum) / (maximum - minimum), 0, 1); full deflection past the
    // dead zone when maximum <= minimum.
    static Engine::Vector2 Deflection(Engine::Vector2 v, float minimum, float maximum);

protected:
    Engine::Task<void> ManagerInitialization() override;
    void OnManagerDisable() override;

private:
    // Pointer events of the surface, after the one-finger filter.
    void HandlePointerDown(const Engine::PointerEventData& d);
    void HandlePointerUp(const Engine::PointerEventData& d);
    void HandleBeginDrag(const Engine::PointerEventData& d);
    void HandleDrag(const Engine::PointerEventData& d);
    void HandleEndDrag(const Engine::PointerEventData& d);

    void BindSurface();
    void ScaleDistances();

    void SwipesDown(Engine::Vector2 p);
    void SwipesDrag(Engine::Vector2 p, Engine::Vector2 delta);
    void SwipesUp(Engine::Vector2 p);
    void StopSwipeWatchers();
    void ResetHorizontalSwipe();
    void ResetVerticalSwipe();
    void ResetDirectionalSwipe();

    void StaticDeflect(Engine::Vector2 p);
    void DynamicDrag(Engine::Vector2 p);
    void StartAnchorFollower();

    // Settings (authored; distances in reference pixels).
    Engine::Ref<Engine::Image> _inputImage;
    float _tapMaxHoldTime = 1.0f;
    float _dJoystickMinInputDistanceFromAnchor = 10.0f;
    float _dJoystickMaxInputDistanceFromAnchor = 150.0f;
    float _anchorPointMaxDistance = 180.0f;
    bool _useSmoothAnchorMovement = true;
    float _anchorPointVelocity = 7.0f;
    float _sJoystickMinInputDistanceFromAnchor = 10.0f;
    float _sJoystickMaxInputDistanceFromAnchor = 150.0f;
    bool _usePresetAnchorPosition = false;
    Engine::Ref<Engine::RectTransform> _presetAnchor;
    float _horizontalSwipeSensitivity = 0.7f;
    float _verticalSwipeSensitivity = 0.7f;
    float _directionalSwipeSensitivity = 0.6f;
    float _secondHorizontalSwipeSensitivity = 0.55f;
    float _secondVerticalSwipeSensitivity = 0.55f;
    float _secondDirectionalSwipeSensitivity = 0.5f;
    float _swipeResetDistanceYCoef = 1.0f;
    float _swipeResetDistanceXCoef = 0.6f;
    float _swipeResetDistance = 100.0f;
    float _pointerPositionTimeAgoTime = 0.5f;

    // Distances on this screen, computed at initialization.
    struct Scaled {
        float dMin = 0, dMax = 1, anchorMaxDistance = 0, anchorVelocity = 0;
        float sMin = 0, sMax = 1, swipeResetDistance = 0;
    } _scaled;

    // The followed pointer: pressing until its up, dragging until its end drag.
    std::optional<int> _pressPointerId;
    std::optional<int> _dragPointerId;
    Engine::Ref<Engine::EventTrigger> _trigger;

    // Swipes.
    int _horizontalSwipesCount = 0;
    float _swipeStartPositionX = 0;
    int _verticalSwipesCount = 0;
    float _swipeStartPositionY = 0;
    SwipeDirection _swipeHorizontalDirection = SwipeDirection::None;
    SwipeDirection _swipeVerticalDirection = SwipeDirection::None;
    int _directionalSwipesCount = 0;
    Engine::Vector2 _directionalSwipeStartPosition{0, 0};
    Engine::Vector2 _directionalSwipeDir{0, 0};
    Engine::Vector2 _currentPointerPosition{0, 0};
    Engine::Vector2 _pointerPositionTimeAgo{0, 0};
    Engine::Vector2 _previousSwipeDragPosition{0, 0};
    Engine::Subject<Engine::Vector2> _swipeDragPositions;
    Engine::CompositeDisposable _horizontalRestWatcher;
    Engine::CompositeDisposable _verticalRestWatcher;
    Engine::CompositeDisposable _directionalRestWatcher;

    // Tap and hold.
    double _tapDownRealTime = 0;
    double _holdDownGameTime = 0;

    // Static joystick.
    bool _staticPresetMode = false;
    Engine::Vector2 _staticAnchor{0, 0};

    // Pointer movement.
    Engine::Vector2 _movementPosition{0, 0};
    Engine::FrameTimer _movementResetTimer;

    // Dynamic joystick.
    Engine::Vector2 _dynamicAnchor{0, 0};
    Engine::Vector2 _dynamicCurrent{0, 0};
    Engine::CompositeDisposable _anchorFollower;

    // Plain events.
    Engine::Vector2 _previousDragPosition{0, 0};
};

}  // namespace Ambrel::Modules::Input
