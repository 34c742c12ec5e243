#pragma once

#include "engine/async/Routine.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/ui/UIPanel.h"

namespace Engine {
class Camera;
class Graphic;
class RectTransform;
class Transform;
}  // namespace Engine

namespace Tarnwick::AppManagers {
class MCamera;
}

namespace Tarnwick::UI {

// The pointing finger that teaches the first steps, driven from outside: callers chain its routines
// (fade, scale, move, delay) and run them in the unscaled rhythm, so the finger moves in real time.
// The finger is two graphics whose alpha always changes together (the hand and its press ring);
// hiding sets both alphas to 0 and keeps their colours.
//
// The finger's anchors are expected at its parent's lower-left corner: the moves to scene objects
// place it at (viewport x × width, viewport y × height) of the parent's rectangle, as an anchored
// position. FingerDisposables holds the follow mode and whatever a caller adds; it is cleared at the
// start of every show, at the end of every hide and by HideFinger.
//
// The routines read their start values when they start, not when they are made, and end early
// (without their completion) once the finger is destroyed.
//
// Creation waits for the camera manager (up to the registry's time limit), so the panel registers
// with the UI manager only once MCamera has.
class UIPTutorFinger : public Ambrel::Core::UI::UISelfDependentPanel {
    ENGINE_OBJECT(UIPTutorFinger, Ambrel::Core::UI::UISelfDependentPanel)
public:
    UIPTutorFinger() = default;

    Engine::CompositeDisposable FingerDisposables;

    // To `targetAlpha` on both graphics (ease in-out); −1 takes the default fade duration (0.5 s).
    Engine::Routine Fade(float targetAlpha, float duration = -1.0f);
    // Uniform local scale from the current x scale (ease in-out); 0 seconds sets it at once.
    Engine::Routine Scale(float targetScale, float duration);
    // To a point of the canvas's world space, z = 0 (ease in-out).
    Engine::Routine Move(Engine::Vector2 targetPosition, float duration);
    // By an offset of the anchored position (ease in-out).
    Engine::Routine MoveByOffset(Engine::Vector2 offset, float duration);
    // To the screen point of a scene object seen through `cam`; with `movingTarget` the point is
    // taken again at every step. 0 seconds sets it at once.
    Engine::Routine Move(Engine::Transform* targetT, float duration, Engine::Camera* cam,
                         bool movingTarget = false);
    Engine::Routine MoveToWorldPos(Engine::Vector3 targetWorldPos, Engine::Camera* cam, float duration);
    // Waits `duration` seconds of real time.
    Engine::Routine Delay(float duration);
    // Keeps the finger over `targetT` at once and then every frame, until FingerDisposables is cleared.
    void AttachTo(Engine::Transform* targetT, Engine::Camera* cam);
    void HideFinger();

    // Sets both graphics' alpha.
    void SetAlpha(float alpha);
    float GetAlpha() const;
    Engine::RectTransform* FingerRT() const { return _fingerRT.Get(); }

    static constexpr float DEFAULT_PUSHED_SCALE = 0.7f;
    static constexpr float DEFAULT_FADE_DURATION = 0.5f;
    static constexpr float DEFAULT_SCALE_DOWN_DURATION = 0.2f;
    static constexpr float DEFAULT_SCALE_UP_DURATION = 0.1f;

protected:
    Engine::Task<void> OnCreation() override;
    void OnShowBegin() override;
    void OnHideEnd() override;

private:
    // The screen point of `worldPos` in the finger parent's rectangle of size `parentSize`.
    static Engine::Vector2 ScreenPoint(Engine::Vector3 worldPos, const Engine::Camera& cam,
                                       Engine::Vector2 parentSize);
    Engine::Vector2 ParentSize() const;
    // The anchored position that puts the finger at a point of the canvas's world space.
    Engine::Vector2 AnchoredFromWorld(Engine::Vector3 world) const;
    Engine::Routine MoveAnchored(bool follows, Engine::Ref<Engine::Transform> target,
                                 Engine::Vector3 fixedPos, float duration, Engine::Ref<Engine::Camera> cam,
                                 bool movingTarget);

    Engine::Ref<AppManagers::MCamera> _mCamera;
    Engine::Ref<Engine::RectTransform> _fingerRT;
    Engine::Ref<Engine::Graphic> _fingerImage1;
    Engine::Ref<Engine::Graphic> _fingerImage2;
    float _defaultPushedScale = DEFAULT_PUSHED_SCALE;
    float _defaultFadeDuration = DEFAULT_FADE_DURATION;
    float _defaultScaleDownDuration = DEFAULT_SCALE_DOWN_DURATION;
    float _defaultScaleUpDuration = DEFAULT_SCALE_UP_DURATION;
};

}  // namespace Tarnwick::UI
