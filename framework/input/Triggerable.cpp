/*
 * Routes each listener change through Trigger(), which finds, adds and caches the object's
 * EventTrigger. The replacing calls are a removal followed by an addition, and the Subject
 * overloads wrap the subject in a callback, so both kinds end up as ordinary listeners.
 */
#include "framework/input/Triggerable.h"

#include "engine/core/GameObject.h"

namespace Ambrel::Utilities {

ENGINE_REGISTER(Triggerable, t) {}

Engine::EventTrigger* Triggerable::Trigger() {
    // An empty cached reference leads to a new lookup, so the component is added only when the
    // object really has none.
    if (!_trigger) {
        Engine::EventTrigger* trigger = GetComponent<Engine::EventTrigger>();
        if (!trigger) trigger = GetGameObject().AddComponent<Engine::EventTrigger>();
        _trigger = trigger;
    }
    return _trigger.Get();
}

void Triggerable::SetTrigger(Engine::EventTriggerType type, Callback onTriggered) {
    // Tested before Trigger(), so an empty callback doesn't cause a component to be added.
    if (!onTriggered) return;
    if (Engine::EventTrigger* trigger = Trigger()) trigger->AddListener(type, std::move(onTriggered));
}

void Triggerable::SetTrigger(Engine::EventTriggerType type,
                             Engine::Subject<Engine::PointerEventData*>* onTriggered) {
    if (!onTriggered) return;
    // The lambda keeps only the raw pointer and takes no ownership of the subject.
    SetTrigger(type, [onTriggered](Engine::PointerEventData* data) { onTriggered->OnNext(data); });
}

// With an empty callback this amounts to a plain removal, since SetTrigger then adds nothing.
void Triggerable::ReplaceTrigger(Engine::EventTriggerType type, Callback onTriggered) {
    RemoveTrigger(type);
    SetTrigger(type, std::move(onTriggered));
}

void Triggerable::ReplaceTrigger(Engine::EventTriggerType type,
                                 Engine::Subject<Engine::PointerEventData*>* onTriggered) {
    RemoveTrigger(type);
    SetTrigger(type, onTriggered);
}

void Triggerable::RemoveTrigger(Engine::EventTriggerType type) {
    if (Engine::EventTrigger* trigger = Trigger()) trigger->RemoveListeners(type);
}

void Triggerable::ResetTriggers() {
    Engine::EventTrigger* trigger = Trigger();
    if (!trigger) return;
    // Relies on the event types being numbered from 0 without gaps, with Count last.
    for (int t = 0; t < int(Engine::EventTriggerType::Count); ++t)
        trigger->RemoveListeners(Engine::EventTriggerType(t));
}

void Triggerable::OnDestroy() {
    // The trigger may be going with the object; only an existing one is cleared.
    if (!_trigger) _trigger = GetComponent<Engine::EventTrigger>();
    // _trigger is set at this point, so the Trigger() call inside ResetTriggers returns it and
    // adds no component.
    if (_trigger) ResetTriggers();
}

}  // namespace Ambrel::Utilities
