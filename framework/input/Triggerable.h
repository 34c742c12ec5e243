#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/reactive/Subject.h"
#include "engine/ui/EventTrigger.h"
#include "framework/core/MBWithLog.h"

namespace Engine {
struct PointerEventData;
}

namespace Ambrel::Utilities {

// Adds, replaces and removes per-event callbacks on the EventTrigger of its own object. The
// trigger is looked up on first use and added when the object has none. Callbacks receive the
// event data (null for select and deselect from code). Every entry is removed when the behaviour
// is destroyed, including entries of the same trigger that others added.
class Triggerable : public MBWithLog {
    ENGINE_OBJECT(Triggerable, MBWithLog)
public:
    using Callback = std::function<void(Engine::PointerEventData*)>;

    Engine::EventTrigger* Trigger();

    // Appends an entry for `type`; an empty callback (or no command) adds nothing.
    void SetTrigger(Engine::EventTriggerType type, Callback onTriggered);
    // The command must outlive the entry (or be completed): it is executed with the event data.
    void SetTrigger(Engine::EventTriggerType type, Engine::Subject<Engine::PointerEventData*>* onTriggered);
    void ReplaceTrigger(Engine::EventTriggerType type, Callback onTriggered);
    void ReplaceTrigger(Engine::EventTriggerType type,
                        Engine::Subject<Engine::PointerEventData*>* onTriggered);
    // Removes every entry for `type`.
    void RemoveTrigger(Engine::EventTriggerType type);
    void ResetTriggers();

protected:
    void OnDestroy() override;

private:
    Engine::Ref<Engine::EventTrigger> _trigger;
};

}  // namespace Ambrel::Utilities
