#pragma once

#include <functional>

#include "engine/reactive/Subject.h"
#include "engine/reactive/Unit.h"
#include "engine/ui/CallbackList.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// A selectable that reports clicks: a press and release on it while it is active and
// interactable. Listeners run in the order added, inside the Update phase; removing one (or
// adding) during a click is safe. The click stream fires after the listeners, once per click;
// it ends without completing when the button is destroyed.
class Button : public Selectable, public IPointerClickHandler {
    ENGINE_OBJECT(Button, Selectable)
public:
    using ListenerId = CallbackList<>::Id;
    ListenerId OnClick(std::function<void()> listener) { return _onClick.Add(std::move(listener)); }
    bool RemoveListener(ListenerId id) { return _onClick.Remove(id); }
    void RemoveAllListeners() { _onClick.Clear(); }
    size_t ListenerCount() const { return _onClick.Count(); }
    Observable<Unit> OnClickAsObservable() const { return _clicks.AsObservable(); }
    // Clicks from code (same checks as a tap).
    void Click();

    void OnPointerClick(PointerEventData& data) override;

private:
    CallbackList<> _onClick;
    Subject<Unit> _clicks;
};

}  // namespace Engine
