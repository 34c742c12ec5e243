/*
 * Sends pointer clicks and clicks from code through one check before notifying listeners.
 */
#include "engine/ui/Button.h"

namespace Engine {

ENGINE_REGISTER(Button, t) {}

void Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    _onClick.Invoke();
    _clicks.OnNext();
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

}  // namespace Engine
