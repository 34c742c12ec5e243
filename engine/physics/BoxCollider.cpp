/*
 * Turns a box size into a Bullet shape for the simulation and into world-space triangles for
 * navigation. A size change reaches the world through ShapeChanged, which does nothing while the
 * collider is outside it.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"

namespace Engine {

ENGINE_REGISTER(BoxCollider, t) {
    t.Field("size", &BoxCollider::_size);
}

void BoxCollider::SetSize(Vector3 size) {
    // Negative components become 0 before the comparison, so passing -1 where the size is already
    // 0 counts as no change.
    size = glm::max(size, Vector3(0.0f));
    if (size == _size) return;
    _size = size;
    ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(Vector3 scale) const {
    // Bullet takes half extents: size 2 at scale 3 gives 3. The floor keeps a zero size or scale
    // from making a flat box.
    Vector3 half = glm::max(_size * scale * 0.5f, Vector3(1e-4f));
    auto* box = new btBoxShape(BulletMath::ToBt(half));
    // The default margin would round small boxes; keep it well inside the smallest extent.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

namespace {
// Corners of a unit box (-0.5..0.5) and its 12 triangles, outward facing.
constexpr float CORNERS[8][3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                 {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                 {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
constexpr int TRIANGLES[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                               3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
}  // namespace

void BoxCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Transform& t = GetTransform();
    // The lists may already hold other geometry: after 10 existing vertices, corner 2 of this box
    // is index 12.
    int base = int(vertices.size());
    for (auto& c : CORNERS)
        vertices.push_back(t.TransformPoint(GetCenter() + Vector3(c[0], c[1], c[2]) * _size));
    for (int i : TRIANGLES)
        indices.push_back(base + i);
}

}  // namespace Engine
