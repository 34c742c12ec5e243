/*
 * Paints a two-image button and animates its scale on press. Property setters and OnEnable lead to
 * UpdateView, which pushes roundness, shadow height and colours to the images, while a selection
 * state change repaints the colours alone. A press starts a shrink and subscribes to
 * _currentSelectionState, and the first other state starts the growth back.
 * _pressedAnimationsDisposable owns both the running scale routine and that subscription, so
 * clearing it ends the whole press. Awake has to record _defaultScale first, as every scale target
 * is derived from it.
 */
#include "framework/input/PIButton.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reactive/Disposable.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/CorCol.h"

namespace Ambrel::Utilities {

ENGINE_REGISTER(PIButton, t) {
    t.Field("_buttonColor", &PIButton::_buttonColor);
    t.Field("_notInteractableColor", &PIButton::_notInteractableColor);
    t.Field("_buttonRoundness", &PIButton::_buttonRoundness);
    t.Field("_shadowHeight", &PIButton::_shadowHeight);
    t.Field("_shadowDarkeningAmount", &PIButton::_shadowDarkeningAmount);
    t.Field("_shadowType", &PIButton::_shadowType);
    t.Field("_interactableShadowColor", &PIButton::_interactableShadowColor);
    t.Field("_notInteractableShadowColor", &PIButton::_notInteractableShadowColor);
    t.Field("MainPartPI", &PIButton::MainPartPI);
    t.Field("ShadowPartPI", &PIButton::ShadowPartPI);
    t.Field("_onPressScaleDown", &PIButton::_onPressScaleDown);
    t.Field("_pressAnimationDuration", &PIButton::_pressAnimationDuration);
}

namespace {
// Tells the setters whether a refresh is due. The comparison is exact, so even a tiny float
// difference counts as a change.
template <class T>
bool Assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

void PIButton::SetButtonColor(const Engine::Color& v) {
    if (Assign(_buttonColor, v)) UpdateView();
}
void PIButton::SetNotInteractableColor(const Engine::Color& v) {
    if (Assign(_notInteractableColor, v)) UpdateView();
}
void PIButton::SetButtonRoundness(float v) {
    if (Assign(_buttonRoundness, v)) UpdateView();
}
void PIButton::SetShadowHeight(float v) {
    if (Assign(_shadowHeight, v)) UpdateView();
}
void PIButton::SetShadowDarkeningAmount(int v) {
    if (Assign(_shadowDarkeningAmount, v)) UpdateView();
}
void PIButton::SetShadowType(TypeOfShadow v) {
    if (Assign(_shadowType, v)) UpdateView();
}
void PIButton::SetInteractableShadowColor(const Engine::Color& v) {
    if (Assign(_interactableShadowColor, v)) UpdateView();
}
void PIButton::SetNotInteractableShadowColor(const Engine::Color& v) {
    if (Assign(_notInteractableShadowColor, v)) UpdateView();
}

void PIButton::Awake() {
    Button::Awake();
    _scaledRT = GetComponent<Engine::RectTransform>();
    // Read once, so that press and release targets never build on a half-animated scale: with
    // 0.95, a repeated press aims at 0.95 again, not at 0.9025.
    if (Engine::RectTransform* rt = _scaledRT.Get()) _defaultScale = rt->GetLocalScale();
}

void PIButton::OnEnable() {
    Button::OnEnable();
    // Values that reached the fields without going through a setter get to the images here.
    UpdateView();
}

void PIButton::OnDisable() {
    Button::OnDisable();
    // The routine has to stop before the scale is restored, or its next step would overwrite the
    // restored value.
    _pressedAnimationsDisposable.Clear();
    if (Engine::RectTransform* rt = _scaledRT.Get()) rt->SetLocalScale(_defaultScale);
}

void PIButton::UpdateView() {
    UpdateRoundness();
    UpdateShadowHeight();
    UpdateColors();
}

void PIButton::UpdateRoundness() {
    if (Engine::Image* face = MainPartPI.Get()) face->SetCornerRadius(_buttonRoundness);
    if (Engine::Image* shadow = ShadowPartPI.Get()) shadow->SetCornerRadius(_buttonRoundness);
}

void PIButton::UpdateShadowHeight() {
    Engine::Image* face = MainPartPI.Get();
    if (!face) return;
    // Only the vertical part of the face's lower offset is set; the horizontal part is read back
    // and kept.
    if (Engine::RectTransform* rt = face->GetRectTransform())
        rt->SetOffsetMin(Engine::Vector2(rt->GetOffsetMin().x, _shadowHeight));
}

Engine::Color PIButton::DarkenedShadow(const Engine::Color& face, int darkeningPercent) {
    float h, s, v;
    Engine::Color::RGBToHSV(face, h, s, v);
    // The percentage is subtracted as points of brightness, not taken as a share of it. The
    // default face (164, 225, 0) has brightness 225/255 = 0.882; with 20 it becomes 0.682, giving
    // a shadow of about (127, 174, 0). A face darker than the amount ends up black.
    v = std::max(0.0f, v - float(darkeningPercent) / 100.0f);
    Engine::Color shadow = Engine::Color::HSVToRGB(h, s, v);
    // The shadow is opaque even when the face colour is translucent.
    shadow.a = 1;
    return shadow;
}

// Works out both colours before touching either image, so an unknown shadow type throws with the
// old colours still in place.
void PIButton::UpdateColors() {
    bool interactable = IsInteractable();
    Engine::Color face = interactable ? _buttonColor : _notInteractableColor;
    Engine::Color shadow;
    switch (_shadowType) {
        case TypeOfShadow::CustomColor:
            shadow = interactable ? _interactableShadowColor : _notInteractableShadowColor;
            break;
        case TypeOfShadow::Darkening:
            // Starts from the face colour chosen above, so a non-interactable button gets a
            // darkened version of its non-interactable colour.
            shadow = DarkenedShadow(face, _shadowDarkeningAmount);
            break;
        default:
            throw std::out_of_range("PIButton: unknown shadow type " + std::to_string(int(_shadowType)));
    }
    if (Engine::Image* image = MainPartPI.Get()) image->SetColor(face);
    if (Engine::Image* image = ShadowPartPI.Get()) image->SetColor(shadow);
}

void PIButton::DoStateTransition(Engine::SelectionState state, bool instant) {
    Button::DoStateTransition(state, instant);
    // Publishing the state is what ends a press: the subscription made below during the earlier
    // Pressed transition fires inside this call. It also has to come before the subscribing, so
    // that the property already holds Pressed and a replayed current value would not pass the
    // filter.
    _currentSelectionState.SetValue(state);
    if (state == Engine::SelectionState::Pressed) {
        // A second Pressed with no other state in between drops the earlier shrink and its
        // subscription, leaving one of each.
        _pressedAnimationsDisposable.Clear();
        StartScale(_defaultScale * _onPressScaleDown);
        _currentSelectionState.AsObservable()
            .First([](const Engine::SelectionState& s) { return s != Engine::SelectionState::Pressed; })
            .Subscribe([this](const Engine::SelectionState&) {
                // Clearing stops a shrink that is still running, so two routines don't write the
                // scale at once. It must come before StartScale, which adds the growth routine to
                // the same group.
                _pressedAnimationsDisposable.Clear();
                StartScale(_defaultScale);
            })
            .AddTo(_pressedAnimationsDisposable);
    }
    UpdateColors();
}

void PIButton::StartScale(Engine::Vector3 target) {
    Engine::RoutineHandle handle =
        CorCol::Start(ScaleCor(target, _pressAnimationDuration), TimeScaleType::NORMAL, this);
    // Wraps the routine handle as a disposable, so clearing the group stops the animation along
    // with the subscriptions.
    Engine::Disposable::Create([handle] { handle.Stop(); }).AddTo(_pressedAnimationsDisposable);
}

Engine::Routine PIButton::ScaleCor(Engine::Vector3 target, float duration) {
    Engine::Ref<Engine::RectTransform> rt = _scaledRT;
    if (!rt) co_return;
    // Starting from the current scale avoids a jump when the button is released early: a shrink
    // stopped at 0.97 grows back from 0.97.
    Engine::Vector3 start = rt->GetLocalScale();
    double startTime = Engine::Time::TimeSinceStart();
    // The reference is tested again after each wait, because the rectangle can be destroyed
    // between two steps.
    while (rt && Engine::Time::TimeSinceStart() <= startTime + duration) {
        // Progress from 0 to 1: 0.05 s into a 0.1 s shrink from 1 to 0.95, k is 0.5 and the scale
        // 0.975. A zero duration takes k = 1 and skips the division.
        float k = duration > 0
                      ? std::clamp(float((Engine::Time::TimeSinceStart() - startTime) / duration), 0.0f, 1.0f)
                      : 1.0f;
        rt->SetLocalScale(start + (target - start) * k);
        co_await Engine::WaitNextStep{};
    }
}

}  // namespace Ambrel::Utilities
