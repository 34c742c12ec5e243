#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A capsule along the object's local Y axis: `height` is the full length including both caps
// (never shorter than 2 × radius). The radius scales with the larger of the X and Z scales, the
// height with the Y scale.
class CapsuleCollider : public Collider {
    ENGINE_OBJECT(CapsuleCollider, Collider)
public:
    float GetRadius() const { return _radius; }
    void SetRadius(float radius);
    float GetHeight() const { return _height; }
    void SetHeight(float height);

protected:
    btCollisionShape* CreateShape(Vector3 scale) const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
};

}  // namespace Engine
