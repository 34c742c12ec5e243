/*
 * Builds one triangle mesh from authored or assigned triangles and boxes, for both physics and
 * navigation. GetLocalTriangles is the common source: AppendWorldTriangles moves its output into
 * world space, and CreateShape scales it and hands it to a Bullet mesh shape that owns the data.
 * The setters replace the whole content and then call ShapeChanged, whereas fields loaded from
 * data bypass their checks, so bad indices are filtered again when the triangles are gathered.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"

namespace Engine {

ENGINE_REGISTER(MeshCollider, t) {
    t.Field("vertices", &MeshCollider::_vertices);
    t.Field("indices", &MeshCollider::_indices);
    t.Field("boxes", &MeshCollider::_boxes);
}

bool FieldTraits<MeshColliderBox>::Read(MeshColliderBox& v, JsonView j, LoadContext& c) {
    if (!j.IsObject()) return Detail::FailKind(c, "a box {\"center\", \"size\", \"rotation\"}", j);
    // Read into a local box, so members left out keep their defaults and a failure leaves `v`
    // untouched.
    MeshColliderBox box;
    bool ok = true;
    j.ForEachMember([&](const std::string& key, JsonView value) {
        // After the first failure the remaining members are passed over, so a later success cannot
        // overwrite `ok`.
        if (!ok) return;
        if (key == "center")
            ok = FieldTraits<Vector3>::Read(box.center, value, c);
        else if (key == "size")
            ok = FieldTraits<Vector3>::Read(box.size, value, c);
        else if (key == "rotation")
            ok = FieldTraits<Quaternion>::Read(box.rotation, value, c);
        else
            ok = c.Fail("unknown box member \"" + key + "\"");
    });
    if (!ok) return false;
    v = box;
    return true;
}

void FieldTraits<MeshColliderBox>::Write(const MeshColliderBox& v, JsonWriter out) {
    out.MakeObject();
    FieldTraits<Vector3>::Write(v.center, out.Member("center"));
    FieldTraits<Vector3>::Write(v.size, out.Member("size"));
    FieldTraits<Quaternion>::Write(v.rotation, out.Member("rotation"));
}

namespace {
// Corners of a unit cube around the origin. Multiplied by a full size they give the box: size 4
// puts them at -2 and 2.
constexpr float CORNERS[8][3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                 {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                 {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
// Two triangles for each of the six faces, wound so that they face outward.
constexpr int TRIANGLES[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                               3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};

// Bullet's mesh shape reads its triangles through pointers; the storage lives in the shape so
// both go together. The storage base is built before the shape base that points into it.
struct MeshStorage {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    MeshStorage(std::vector<btVector3> v, std::vector<int> i)
        : vertices(std::move(v)), indices(std::move(i)) {
        // The pointers are taken from the members after the vectors have moved in. Bullet keeps
        // them, so neither vector may be resized or the storage copied afterwards.
        btIndexedMesh mesh;
        mesh.m_numTriangles = int(indices.size() / 3);
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        mesh.m_triangleIndexStride = 3 * sizeof(int);
        mesh.m_numVertices = int(vertices.size());
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        // btVector3 carries a fourth float as padding, so the stride has to be its real size and
        // not three floats.
        mesh.m_vertexStride = sizeof(btVector3);
        mesh.m_indexType = PHY_INTEGER;
        mesh.m_vertexType = PHY_FLOAT;
        array.addIndexedMesh(mesh, PHY_INTEGER);
    }
};

class OwnedMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
public:
    // The base constructor reads the triangles at once to build its bounding tree; `true` asks for
    // compressed, quantized bounds in it.
    OwnedMeshShape(std::vector<btVector3> v, std::vector<int> i)
        : MeshStorage(std::move(v), std::move(i)), btBvhTriangleMeshShape(&array, true) {}
};
}  // namespace

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    // One bad index rejects the whole mesh: with 4 vertices the valid indices are 0 to 3, and a 4
    // empties it.
    bool valid = indices.size() % 3 == 0;
    for (int i : indices)
        valid = valid && i >= 0 && size_t(i) < vertices.size();
    if (!valid) {
        Log::Error("MeshCollider.SetTriangles: the indices must be triples of valid vertex indices", this);
        vertices.clear();
        indices.clear();
    }
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    // Triangles and boxes set at run time replace each other; only loaded fields can hold both.
    _boxes.clear();
    ShapeChanged();
}

void MeshCollider::SetBoxes(std::vector<MeshColliderBox> boxes) {
    _vertices.clear();
    _indices.clear();
    _boxes = std::move(boxes);
    ShapeChanged();
}

void MeshCollider::GetLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    int base = int(vertices.size());
    vertices.insert(vertices.end(), _vertices.begin(), _vertices.end());
    // The bound drops an incomplete last triple: with 7 indices the loop runs at 0 and 3 and stops
    // at 6.
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        int a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
        int n = int(_vertices.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // bad authored data
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
    for (const MeshColliderBox& box : _boxes) {
        // Each box brings its own eight corners. After 3 mesh vertices in an empty list, the first
        // box starts at 3 and the second at 11.
        base = int(vertices.size());
        // The order matters: size in the box's own axes, then its rotation, then its centre.
        for (auto& c : CORNERS)
            vertices.push_back(box.center + box.rotation * (Vector3(c[0], c[1], c[2]) * box.size));
        for (int i : TRIANGLES)
            indices.push_back(base + i);
    }
}

void MeshCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    // Only vertices from here on are this collider's; transforming earlier ones would move
    // geometry that others appended.
    size_t first = vertices.size();
    GetLocalTriangles(vertices, indices);
    const Transform& t = GetTransform();
    // The centre is a local offset, so it is added before the object's transform and gets scaled
    // and rotated with it.
    for (size_t i = first; i < vertices.size(); ++i)
        vertices[i] = t.TransformPoint(vertices[i] + GetCenter());
}

btCollisionShape* MeshCollider::CreateShape(Vector3 scale) const {
    std::vector<Vector3> local;
    std::vector<int> indices;
    GetLocalTriangles(local, indices);
    // Bullet cannot build a bounding tree over zero triangles, so an empty mesh, or one whose
    // triples were all dropped, gets a shape that collides with nothing.
    if (indices.empty()) return new btEmptyShape();
    std::vector<btVector3> scaled;
    scaled.reserve(local.size());
    // Scale is baked into the vertices, but the collider's centre is not part of this shape.
    for (Vector3 v : local)
        scaled.push_back(BulletMath::ToBt(v * scale));
    return new OwnedMeshShape(std::move(scaled), std::move(indices));
}

}  // namespace Engine
