/*
 * Keeps a capsule's radius and full height, clamped to 0 or more by the setters, and turns them
 * into a Bullet capsule for a given scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

namespace Engine {

ENGINE_REGISTER(CapsuleCollider, t) {
    t.Field("radius", &CapsuleCollider::_radius);
    t.Field("height", &CapsuleCollider::_height);
}

void CapsuleCollider::SetRadius(float radius) {
    radius = std::max(radius, 0.0f);
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height = std::max(height, 0.0f);
    if (height == _height) return;
    _height = height;
    ShapeChanged();
}

btCollisionShape* CapsuleCollider::CreateShape(Vector3 scale) const {
    float radius = std::max(_radius * std::max(scale.x, scale.z), 1e-4f);
    // Raising the height to two radii keeps the straight part from going negative. Radius 0.5 and
    // height 2 at scale (2, 1, 1) give radius 1 and straight part 0, a sphere.
    float height = std::max(_height * scale.y, 2.0f * radius);
    // Bullet's capsule height is the straight part between the cap centres.
    return new btCapsuleShape(radius, height - 2.0f * radius);
}

}  // namespace Engine
