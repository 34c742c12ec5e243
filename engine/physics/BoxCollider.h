#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// An axis-aligned box in the object's local space: full `size` along each axis, around the centre.
class BoxCollider : public Collider {
    ENGINE_OBJECT(BoxCollider, Collider)
public:
    Vector3 GetSize() const { return _size; }
    void SetSize(Vector3 size);

    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

protected:
    btCollisionShape* CreateShape(Vector3 scale) const override;

private:
    Vector3 _size{1.0f, 1.0f, 1.0f};
};

}  // namespace Engine
