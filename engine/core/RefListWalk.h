#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"

namespace Engine {

// Calls `f` on every live entry of a handle list that the calls themselves may change: entries
// added during the walk wait for the next walk; destroyed or removed ones are skipped and pruned.
template <class T, class F>
void WalkLive(std::vector<Ref<T>>& list, F&& f) {
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i)
        if (T* item = list[i].Get()) f(*item);
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

// Clears the entry of `item` (the next walk prunes it), so removal is safe during a walk.
template <class T>
void ClearLive(std::vector<Ref<T>>& list, const T& item) {
    for (auto& r : list)
        if (r.Get() == &item) r.Reset();
}

}  // namespace Engine
