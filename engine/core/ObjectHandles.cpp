/*
 * Hands out table slots, reusing the most recently released first. Slot 0 exists from the start
 * and means "none", so the index checks skip it.
 */
#include "engine/core/ObjectHandles.h"

namespace Engine {

uint32_t ObjectHandles::Acquire(Object* object) {
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = uint32_t(_slots.size());
        _slots.push_back({});
    }
    _slots[index].object = object;
    return index;
}

void ObjectHandles::Clear(uint32_t index) {
    if (index && index < _slots.size()) _slots[index].object = nullptr;
}

void ObjectHandles::Release(uint32_t index) {
    if (!index || index >= _slots.size()) return;
    Slot& slot = _slots[index];
    slot.object = nullptr;
    // After slot 5 moves from generation 1 to 2, an old handle (5, 1) no longer matches, whoever
    // takes the slot next.
    ++slot.generation;
    _free.push_back(index);
}

size_t ObjectHandles::LiveCount() {
    size_t n = 0;
    for (size_t i = 1; i < _slots.size(); ++i)
        if (_slots[i].object) ++n;
    return n;
}

}  // namespace Engine
