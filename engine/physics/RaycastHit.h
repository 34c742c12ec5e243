#pragma once

#include "engine/core/MathTypes.h"

namespace Engine {

class Collider;
class Rigidbody;

// One ray hit. The collider pointer stays valid until the end of the frame (a destroyed
// collider's memory lives that long); keep a Ref<Collider> to hold on to it longer.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;

    // The collider's attached rigid body (on its object or a parent), or nullptr.
    Rigidbody* GetRigidbody() const;
};

}  // namespace Engine
