#pragma once

#include <unordered_map>

namespace Engine {

class Object;

// Maps objects of an original hierarchy to their clones while instantiating; references to
// anything outside the original hierarchy map to themselves.
class ObjectRemap {
public:
    void Add(const Object* from, Object* to) { _map[from] = to; }
    Object* Map(Object* object) const {
        auto it = _map.find(object);
        return it == _map.end() ? object : it->second;
    }
    void Reserve(size_t n) { _map.reserve(n); }

private:
    std::unordered_map<const Object*, Object*> _map;
};

}  // namespace Engine
