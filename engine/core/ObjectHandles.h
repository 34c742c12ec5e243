#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class Object;

// The table behind checked handles: every live Object owns one slot. A slot is emptied when its
// object is destroyed and its generation moves on when the memory goes, so a handle made for an
// earlier owner of the slot never finds the new one. Main thread only.
class ObjectHandles {
public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };

    static Object* Lookup(uint32_t index, uint32_t generation) {
        if (index == 0 || index >= _slots.size()) return nullptr;
        const Slot& slot = _slots[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    static uint32_t Generation(uint32_t index) { return _slots[index].generation; }

    static uint32_t Acquire(Object* object);
    static void Clear(uint32_t index);    // the object reads as destroyed from now on
    static void Release(uint32_t index);  // the memory is gone; the slot may be reused
    static size_t LiveCount();
    template <class F>
    static void ForEach(F&& f) {
        for (size_t i = 1; i < _slots.size(); ++i)
            if (_slots[i].object) f(_slots[i].object);
    }

private:
    static std::vector<Slot> _slots;
    static std::vector<uint32_t> _free;
};

inline std::vector<ObjectHandles::Slot> ObjectHandles::_slots(1);
inline std::vector<uint32_t> ObjectHandles::_free;

}  // namespace Engine
