/*
 * Resolves a hit's rigid body through its collider; a miss gives nullptr.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace Engine {

Rigidbody* RaycastHit::GetRigidbody() const {
    return collider ? collider->GetAttachedRigidbody() : nullptr;
}

}  // namespace Engine
