#pragma once

#include "engine/async/Routine.h"
#include "engine/core/Color.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/ui/Button.h"

namespace Engine {
class Image;
class RectTransform;
}  // namespace Engine

namespace Ambrel::Utilities {

// A button drawn as a rounded face (MainPartPI) over a solid shadow strip (ShadowPartPI), both
// rounded images. The face is recoloured when the button is not interactable, and the button's
// own rectangle shrinks to _onPressScaleDown of its size while pressed and grows back after, each
// over _pressAnimationDuration seconds of game time, starting from the current scale.
//
// The colours follow every selection state change (the toolkit's state callback); the base
// button's colour tint still applies to its target graphic on top. Disabling the button stops the
// animation and restores the scale it had when created. Writing a property with a different
// value refreshes the view; writing the same value does nothing.
//
// The Darkening shadow lowers the face's hue-saturation-value brightness by
// _shadowDarkeningAmount percent, never below 0.
class PIButton : public Engine::Button {
    ENGINE_OBJECT(PIButton, Engine::Button)
public:
    enum class TypeOfShadow { Darkening = 1, CustomColor = 2 };

    Engine::Ref<Engine::Image> MainPartPI;
    Engine::Ref<Engine::Image> ShadowPartPI;

    const Engine::Color& ButtonColor() const { return _buttonColor; }
    void SetButtonColor(const Engine::Color& v);
    const Engine::Color& NotInteractableColor() const { return _notInteractableColor; }
    void SetNotInteractableColor(const Engine::Color& v);
    float ButtonRoundness() const { return _buttonRoundness; }
    void SetButtonRoundness(float v);
    float ShadowHeight() const { return _shadowHeight; }
    void SetShadowHeight(float v);
    int ShadowDarkeningAmount() const { return _shadowDarkeningAmount; }
    void SetShadowDarkeningAmount(int v);
    TypeOfShadow ShadowType() const { return _shadowType; }
    void SetShadowType(TypeOfShadow v);
    const Engine::Color& InteractableShadowColor() const { return _interactableShadowColor; }
    void SetInteractableShadowColor(const Engine::Color& v);
    const Engine::Color& NotInteractableShadowColor() const { return _notInteractableShadowColor; }
    void SetNotInteractableShadowColor(const Engine::Color& v);

    Engine::SelectionState CurrentSelectionState() const { return _currentSelectionState.Value(); }

    void UpdateView();
    void UpdateRoundness();
    void UpdateShadowHeight();
    // Throws std::out_of_range for a shadow type other than the two kinds.
    void UpdateColors();

    // The shadow colour of the Darkening kind for a face colour.
    static Engine::Color DarkenedShadow(const Engine::Color& face, int darkeningPercent);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void DoStateTransition(Engine::SelectionState state, bool instant) override;

private:
    // From the current scale to `target` over `duration` seconds of game time.
    Engine::Routine ScaleCor(Engine::Vector3 target, float duration);
    void StartScale(Engine::Vector3 target);

    Engine::Color _buttonColor{164 / 255.0f, 225 / 255.0f, 0, 1};
    Engine::Color _notInteractableColor{165 / 255.0f, 165 / 255.0f, 165 / 255.0f, 1};
    float _buttonRoundness = 75;
    float _shadowHeight = 18;
    int _shadowDarkeningAmount = 20;
    TypeOfShadow _shadowType = TypeOfShadow::CustomColor;
    Engine::Color _interactableShadowColor{113 / 255.0f, 184 / 255.0f, 1 / 255.0f, 1};
    Engine::Color _notInteractableShadowColor{138 / 255.0f, 138 / 255.0f, 138 / 255.0f, 1};
    float _onPressScaleDown = 0.95f;
    float _pressAnimationDuration = 0.1f;

    Engine::Vector3 _defaultScale{1, 1, 1};
    Engine::Ref<Engine::RectTransform> _scaledRT;
    Engine::ReactiveProperty<Engine::SelectionState> _currentSelectionState{Engine::SelectionState::Normal};
    Engine::CompositeDisposable _pressedAnimationsDisposable;
};

}  // namespace Ambrel::Utilities

#include "engine/reflect/EnumTraits.h"
ENGINE_ENUM_NAMES(Ambrel::Utilities::PIButton::TypeOfShadow,
                  {Ambrel::Utilities::PIButton::TypeOfShadow::Darkening, "Darkening"},
                  {Ambrel::Utilities::PIButton::TypeOfShadow::CustomColor, "CustomColor"});
