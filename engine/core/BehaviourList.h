#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

class Behaviour;

// One per-frame dispatch list (update, physics step or late). Removal during a walk leaves a hole
// that is closed after the walk; behaviours added during a walk are called from the next walk on.
// Order is insertion order and stays fixed.
class BehaviourList {
public:
    enum Kind { UpdateKind = 0, FixedKind = 1, LateKind = 2 };
    explicit BehaviourList(Kind kind) : _kind(kind) {}

    void Add(Behaviour& b);
    void Remove(Behaviour& b);
    void Run();
    size_t Size() const { return _items.size() - _holes; }

private:
    void Compact();
    Kind _kind;
    std::vector<Behaviour*> _items;
    size_t _holes = 0;
    bool _walking = false;
};

}  // namespace Engine
