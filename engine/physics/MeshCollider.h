#pragma once

#include "engine/physics/Collider.h"
#include "engine/reflect/FieldTraits.h"

namespace Engine {

// One box of an authored box set: centre and full size in the object's local space, and an
// optional rotation (Euler degrees in authored data).
struct MeshColliderBox {
    Vector3 center{0.0f};
    Vector3 size{1.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Authored as {"center": [x, y, z], "size": [x, y, z], "rotation": [x, y, z]} (centre and
// rotation optional).
template <>
struct FieldTraits<MeshColliderBox> {
    static bool Read(MeshColliderBox& v, JsonView j, LoadContext& c);
    static void Write(const MeshColliderBox& v, JsonWriter out);
};

// Static level geometry: a triangle mesh ("vertices" and "indices", or SetTriangles) and/or a list
// of boxes ("boxes", or SetBoxes) turned into triangles. Meshes are concave: with a Rigidbody they do not
// become part of the body's shape but follow the object like a collider on a child object. The
// collider's `center` offsets the whole mesh. Triangles are two-sided for queries.
class MeshCollider : public Collider {
    ENGINE_OBJECT(MeshCollider, Collider)
public:
    // Replaces the mesh with triangles (three indices each) over local-space vertices. Indices
    // out of range, or a count that is not a multiple of three, log an error and leave the mesh
    // empty.
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);
    // Replaces the mesh with the given boxes.
    void SetBoxes(std::vector<MeshColliderBox> boxes);
    // The whole mesh (triangles, then the boxes' triangles) in local space.
    void GetLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

protected:
    btCollisionShape* CreateShape(Vector3 scale) const override;
    bool IsConcave() const override { return true; }

private:
    std::vector<Vector3> _vertices;
    std::vector<int> _indices;
    std::vector<MeshColliderBox> _boxes;
};

}  // namespace Engine
