/*
 * Keeps one callback list per event type and packs the type into the listener id, so one number is
 * enough to remove a callback.
 */
#include "engine/ui/EventTrigger.h"

namespace Engine {

ENGINE_REGISTER(EventTrigger, t) {}

namespace {
constexpr int TYPE_BITS = 4;
// The 11 types fit the 16 values of four bits; a type above 15 would spill into the list's own id.
static_assert(size_t(EventTriggerType::Count) <= (1u << TYPE_BITS));
}  // namespace

EventTrigger::ListenerId EventTrigger::AddListener(EventTriggerType type, Callback callback) {
    size_t t = size_t(type);
    if (t >= size_t(EventTriggerType::Count)) return 0;
    int inner = _lists[t].Add(std::move(callback));
    // List id 3 for Drag (7) gives 3 * 16 + 7 = 55, which RemoveListener splits back into 7 and 3.
    return (inner << TYPE_BITS) | int(t);
}

bool EventTrigger::RemoveListener(ListenerId id) {
    if (id <= 0) return false;
    size_t t = size_t(id & ((1 << TYPE_BITS) - 1));
    if (t >= size_t(EventTriggerType::Count)) return false;
    return _lists[t].Remove(id >> TYPE_BITS);
}

void EventTrigger::RemoveListeners(EventTriggerType type) {
    if (size_t(type) < size_t(EventTriggerType::Count)) _lists[size_t(type)].Clear();
}

size_t EventTrigger::ListenerCount(EventTriggerType type) const {
    return size_t(type) < size_t(EventTriggerType::Count) ? _lists[size_t(type)].Count() : 0;
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData* data) {
    _lists[size_t(type)].Invoke(data);
}

}  // namespace Engine
