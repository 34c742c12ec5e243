#pragma once

#include <memory>

namespace Engine {

class GameObject;

// Deep copy of a hierarchy for Instantiate and for templates placed inside scenes: the same
// objects, flags and components, serialized fields copied, references into the original
// redirected into the copy. The copy is not attached anywhere and no handler has run.
class ObjectCloner {
public:
    static std::unique_ptr<GameObject> Clone(const GameObject& original);

private:
    struct State;
    static std::unique_ptr<GameObject> CloneTree(const GameObject& src, State& state);
};

}  // namespace Engine
