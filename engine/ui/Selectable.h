#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds of real time
};

// Base of UI controls with an interactable flag and a state shown on a target graphic. The
// state is Disabled when not interactable (own flag, or a canvas group above says so), else
// Pressed while a pointer that pressed it is down, Selected when it is the event system's
// selection, Highlighted while a pointer is over it, else Normal. State changes (re-evaluated
// when pointer events arrive and once a frame) call DoStateTransition; derived kinds override
// it (calling the base keeps the colour tint).
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    ENGINE_OBJECT(Selectable, Behaviour)
public:
    bool GetInteractable() const { return _interactable; }
    void SetInteractable(bool v);
    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    Graphic* GetTargetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    SelectableTransition GetTransition() const { return _transition; }
    void SetTransition(SelectableTransition t) { _transition = t; }
    ColorBlock GetColors() const;
    void SetColors(const ColorBlock& c);
    SelectionState GetSelectionState() const { return _state; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect(PointerEventData* data) override;
    void OnDeselect(PointerEventData* data) override;

    // The event system's side: re-evaluates every enabled selectable's state.
    static void RefreshAll();

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateState(bool instant);

private:
    bool _interactable = true;
    SelectableTransition _transition = SelectableTransition::ColorTint;
    Ref<Graphic> _targetGraphic;
    Color _normalColor{1, 1, 1, 1};
    Color _highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color _selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float _colorMultiplier = 1.0f;
    float _fadeDuration = 0.1f;
    SelectionState _state = SelectionState::Normal;
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _hasSelection = false;
    bool _stateApplied = false;
};

}  // namespace Engine

#include "engine/reflect/EnumTraits.h"
ENGINE_ENUM_NAMES(Engine::SelectableTransition, {Engine::SelectableTransition::None, "None"},
                  {Engine::SelectableTransition::ColorTint, "ColorTint"});
