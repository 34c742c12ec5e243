/*
 * Holds a sphere's radius at zero or more and builds its Bullet shape from it.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

namespace Engine {

ENGINE_REGISTER(SphereCollider, t) {
    t.Field("radius", &SphereCollider::_radius);
}

void SphereCollider::SetRadius(float radius) {
    radius = std::max(radius, 0.0f);
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(Vector3 scale) const {
    float s = std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 at scale (1, 2, 3) gives 1.5; 1e-4 is the least size.
    return new btSphereShape(std::max(_radius * s, 1e-4f));
}

}  // namespace Engine
