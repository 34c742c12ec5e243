/*
 * Turns pointer and selection callbacks into one visible state. The callbacks only set flags;
 * EvaluateState folds them into a state by priority and, when it differs from the one last
 * applied, hands it to DoStateTransition, which tints the target graphic. Enabled instances keep
 * themselves in a shared list, which RefreshAll walks to catch changes that reach no callback
 * here, such as a canvas group above turning non-interactable.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

ENGINE_REGISTER(Selectable, t) {
    t.Field("interactable", &Selectable::_interactable);
    t.Field("transition", &Selectable::_transition);
    t.Field("targetGraphic", &Selectable::_targetGraphic);
    t.Field("normalColor", &Selectable::_normalColor);
    t.Field("highlightedColor", &Selectable::_highlightedColor);
    t.Field("pressedColor", &Selectable::_pressedColor);
    t.Field("selectedColor", &Selectable::_selectedColor);
    t.Field("disabledColor", &Selectable::_disabledColor);
    t.Field("colorMultiplier", &Selectable::_colorMultiplier);
    t.Field("fadeDuration", &Selectable::_fadeDuration);
}

namespace {
// Held in a function so that the list is built on first use. Entries may outlive their object, so
// readers check each Ref.
std::vector<Ref<Selectable>>& Enabled() {
    static std::vector<Ref<Selectable>> list;
    return list;
}
}  // namespace

void Selectable::RefreshAll() {
    auto list = Enabled();  // a transition may enable or disable others
    for (auto& ref : list)
        if (Selectable* s = ref.Get(); s && s->IsActiveAndEnabled()) s->EvaluateState(false);
    // The live list is edited here, not the copy, so that selectables enabled or disabled during
    // the loop are kept as they now stand.
    auto& live = Enabled();
    live.erase(std::remove_if(live.begin(), live.end(), [](const Ref<Selectable>& r) { return !r; }),
               live.end());
}

void Selectable::OnEnable() {
    Enabled().emplace_back(this);
    // OnDisable leaves the state at Normal; without this reset, a control that comes up Normal
    // would match it and EvaluateState would skip the tint.
    _stateApplied = false;
    // The object may have become the selection while this component was disabled, so the flag is
    // read from the event system.
    if (EventSystem::GetCurrentSelected() == &GetGameObject()) _hasSelection = true;
    EvaluateState(true);
}

void Selectable::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<Selectable>& r) { return !r || r.Get() == this; }),
               list.end());
    // Cleared so that a control disabled in the middle of a press does not come back looking
    // pressed.
    _pointerInside = _pointerDown = _hasSelection = false;
    _state = SelectionState::Normal;
    if (Graphic* g = GetTargetGraphic()) g->CrossFadeColor(Color::White(), 0.0f);
}

void Selectable::SetInteractable(bool v) {
    if (_interactable == v) return;
    _interactable = v;
    // The flag is already off at this point, so a state evaluated during this call comes out as
    // Disabled.
    if (!v && EventSystem::GetCurrentSelected() == &GetGameObject()) EventSystem::SetSelected(nullptr);
    if (IsActiveAndEnabled()) EvaluateState(false);
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::Combined(GetGameObject()).interactable;
}

Graphic* Selectable::GetTargetGraphic() const {
    // An explicitly set graphic wins; otherwise the Graphic on the same object is looked up on
    // each call.
    if (Graphic* g = _targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}
void Selectable::SetTargetGraphic(Graphic* g) {
    _targetGraphic = g;
}

ColorBlock Selectable::GetColors() const {
    return {_normalColor,   _highlightedColor, _pressedColor, _selectedColor,
            _disabledColor, _colorMultiplier,  _fadeDuration};
}
void Selectable::SetColors(const ColorBlock& c) {
    _normalColor = c.normalColor;
    _highlightedColor = c.highlightedColor;
    _pressedColor = c.pressedColor;
    _selectedColor = c.selectedColor;
    _disabledColor = c.disabledColor;
    _colorMultiplier = c.colorMultiplier;
    _fadeDuration = c.fadeDuration;
    // The state itself has not changed, so the flag is dropped to make EvaluateState send the new
    // colours to the graphic.
    _stateApplied = false;
    if (IsActiveAndEnabled()) EvaluateState(true);
}

void Selectable::EvaluateState(bool instant) {
    // The order of the tests is the priority. A control that is held, selected and under the
    // pointer is Pressed; on release it becomes Selected, and Highlighted only once it loses the
    // selection.
    SelectionState state = !IsInteractable() ? SelectionState::Disabled
                           : _pointerDown    ? SelectionState::Pressed
                           : _hasSelection   ? SelectionState::Selected
                           : _pointerInside  ? SelectionState::Highlighted
                                             : SelectionState::Normal;
    // RefreshAll comes through here repeatedly, so an unchanged state must not start its
    // transition again.
    if (state == _state && _stateApplied) return;
    _state = state;
    _stateApplied = true;
    DoStateTransition(state, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (_transition != SelectableTransition::ColorTint) return;
    Graphic* g = GetTargetGraphic();
    if (!g) return;
    Color c;
    switch (state) {
        case SelectionState::Normal:
            c = _normalColor;
            break;
        case SelectionState::Highlighted:
            c = _highlightedColor;
            break;
        case SelectionState::Pressed:
            c = _pressedColor;
            break;
        case SelectionState::Selected:
            c = _selectedColor;
            break;
        case SelectionState::Disabled:
            c = _disabledColor;
            break;
    }
    // Alpha is scaled as well: with a multiplier of 0.5, a disabled alpha of 0.5 reaches the
    // graphic as 0.25.
    c = Color(c.r * _colorMultiplier, c.g * _colorMultiplier, c.b * _colorMultiplier, c.a * _colorMultiplier);
    g->CrossFadeColor(c, instant ? 0.0f : _fadeDuration);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) EventSystem::SetSelected(&GetGameObject());
    // Recorded even when not interactable: Disabled hides it in EvaluateState, and the press shows
    // if the control becomes interactable while still held.
    _pointerDown = true;
    EvaluateState(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    EvaluateState(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    EvaluateState(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    EvaluateState(false);
}
void Selectable::OnSelect(PointerEventData*) {
    _hasSelection = true;
    EvaluateState(false);
}
void Selectable::OnDeselect(PointerEventData*) {
    _hasSelection = false;
    EvaluateState(false);
}

}  // namespace Engine
