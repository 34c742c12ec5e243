#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A sphere around the centre; the radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
    ENGINE_OBJECT(SphereCollider, Collider)
public:
    float GetRadius() const { return _radius; }
    void SetRadius(float radius);

protected:
    btCollisionShape* CreateShape(Vector3 scale) const override;

private:
    float _radius = 0.5f;
};

}  // namespace Engine
