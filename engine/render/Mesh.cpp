#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace Engine {

ENGINE_REGISTER(Mesh, t) {
    t.Field("primitive", &Mesh::_primitive);
}

namespace {

struct Builder {
    std::vector<Mesh::Vertex>& v;
    std::vector<uint32_t>& i;
    int segments;   // around the y axis
    int ringCount;  // pole to pole (even: a capsule splits at the equator)

    uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        v.push_back({p, n, uv});
        return uint32_t(v.size() - 1);
    }
    // Emits the triangle counter-clockwise as seen from the side its normals face, whatever order
    // the generator produced (the engine's world is left-handed, so the usual cross product of a
    // counter-clockwise triangle points inwards).
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 n = v[a].normal + v[b].normal + v[c].normal;
        Vector3 cr = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (glm::dot(cr, n) > 0) std::swap(b, c);
        i.push_back(a);
        i.push_back(b);
        i.push_back(c);
    }
    void QuadIdx(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat quad from a corner and two edges, facing `n`.
    void Face(Vector3 origin, Vector3 u, Vector3 w, Vector3 n) {
        uint32_t a = Add(origin, n, {0, 0});
        uint32_t b = Add(origin + u, n, {1, 0});
        uint32_t c = Add(origin + u + w, n, {1, 1});
        uint32_t d = Add(origin + w, n, {0, 1});
        QuadIdx(a, b, c, d);
    }
};

// Segments and rings of each detail level; a circle of radius r px cut into n segments strays
// r (1 - cos(pi / n)) px from the round outline at most.
constexpr int DETAIL_SEGMENTS[Mesh::DETAIL_LEVELS] = {24, 12, 8};
constexpr int DETAIL_RINGS[Mesh::DETAIL_LEVELS] = {16, 8, 6};
// The largest on-screen radius (px) each level draws within about 0.75 px of the true outline.
constexpr float DETAIL_MAX_RADIUS[Mesh::DETAIL_LEVELS] = {1e30f, 22.0f, 9.8f};

bool IsRound(PrimitiveType type) {
    return type == PrimitiveType::Sphere || type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder ||
           type == PrimitiveType::Cone;
}

void BuildBox(Builder& b) {
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        Vector3 n = axes[a];
        Vector3 u = axes[(a + 1) % 3];
        Vector3 w = axes[(a + 2) % 3];
        for (float s : {1.0f, -1.0f})
            b.Face(n * s * 0.5f - u * 0.5f - w * 0.5f, u, w, n * s);
    }
}

// Latitude-longitude sphere of radius 0.5; the upper half is lifted and the lower half lowered by
// `halfGap` (a capsule when positive).
void BuildRoundBody(Builder& b, float halfGap) {
    uint32_t base = uint32_t(b.v.size());
    const int rings = b.ringCount + (halfGap > 0 ? 1 : 0);
    for (int r = 0; r <= rings; ++r) {
        // With a gap the equator ring is duplicated, once for each half.
        int ringOnSphere = halfGap > 0 && r > b.ringCount / 2 ? r - 1 : r;
        float phi = Math::PI * float(ringOnSphere) / float(b.ringCount);
        float y = std::cos(phi);
        float s = std::sin(phi);
        float lift = halfGap > 0 ? (r <= b.ringCount / 2 ? halfGap : -halfGap) : 0.0f;
        for (int k = 0; k <= b.segments; ++k) {
            float theta = 2 * Math::PI * float(k) / float(b.segments);
            Vector3 n{s * std::sin(theta), y, s * std::cos(theta)};
            b.Add(n * 0.5f + Vector3(0, lift, 0), n, {float(k) / b.segments, 1.0f - float(r) / rings});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < b.segments; ++k) {
            uint32_t a = base + uint32_t(r * (b.segments + 1) + k);
            uint32_t c = a + b.segments + 1;
            if (r != 0) b.Tri(a, a + 1, c);
            if (r != rings - 1) b.Tri(a + 1, c + 1, c);
        }
}

void BuildCap(Builder& b, float y, float radius, Vector3 n) {
    uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = uint32_t(b.v.size());
    for (int k = 0; k <= b.segments; ++k) {
        float theta = 2 * Math::PI * float(k) / float(b.segments);
        b.Add({radius * std::sin(theta), y, radius * std::cos(theta)}, n,
              {0.5f + 0.5f * std::sin(theta), 0.5f + 0.5f * std::cos(theta)});
    }
    for (int k = 0; k < b.segments; ++k)
        b.Tri(centre, first + k, first + k + 1);
}

// Side of a cylinder or cone between radius r0 at y0 and r1 at y1.
void BuildSide(Builder& b, float y0, float r0, float y1, float r1) {
    uint32_t first = uint32_t(b.v.size());
    float slope = (r0 - r1) / (y1 - y0);
    for (int k = 0; k <= b.segments; ++k) {
        float theta = 2 * Math::PI * float(k) / float(b.segments);
        Vector3 radial{std::sin(theta), 0, std::cos(theta)};
        Vector3 n = glm::normalize(radial + Vector3(0, slope, 0));
        float u = float(k) / b.segments;
        b.Add(radial * r0 + Vector3(0, y0, 0), n, {u, 0});
        b.Add(radial * r1 + Vector3(0, y1, 0), n, {u, 1});
    }
    for (int k = 0; k < b.segments; ++k) {
        uint32_t a = first + uint32_t(2 * k);
        if (r1 > 0) {
            b.Tri(a, a + 2, a + 3);
            b.Tri(a, a + 3, a + 1);
        } else {
            b.Tri(a, a + 2, a + 1);  // one apex vertex per segment keeps the slanted normals
        }
    }
}

}  // namespace

void Mesh::BuildPrimitive(PrimitiveType type, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices,
                          int detail) {
    vertices.clear();
    indices.clear();
    detail = std::clamp(detail, 0, DETAIL_LEVELS - 1);
    Builder b{vertices, indices, DETAIL_SEGMENTS[detail], DETAIL_RINGS[detail]};
    switch (type) {
        case PrimitiveType::None:
            break;
        case PrimitiveType::Box:
            BuildBox(b);
            break;
        case PrimitiveType::Sphere:
            BuildRoundBody(b, 0.0f);
            break;
        case PrimitiveType::Capsule:
            BuildRoundBody(b, 0.5f);
            break;
        case PrimitiveType::Cylinder:
            BuildSide(b, -1.0f, 0.5f, 1.0f, 0.5f);
            BuildCap(b, 1.0f, 0.5f, {0, 1, 0});
            BuildCap(b, -1.0f, 0.5f, {0, -1, 0});
            break;
        case PrimitiveType::Cone:
            BuildSide(b, -0.5f, 0.5f, 0.5f, 0.0f);
            BuildCap(b, -0.5f, 0.5f, {0, -1, 0});
            break;
        case PrimitiveType::Plane:
            b.Face({-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0});
            break;
        case PrimitiveType::Quad:
            b.Face({-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
            break;
    }
}

const Mesh* Mesh::Primitive(PrimitiveType type, int detail) {
    static std::unique_ptr<Mesh> meshes[8][DETAIL_LEVELS];
    int index = int(type);
    if (type == PrimitiveType::None || index < 0 || index >= 8) return nullptr;
    // Flat primitives have one level.
    detail = IsRound(type) ? std::clamp(detail, 0, DETAIL_LEVELS - 1) : 0;
    std::unique_ptr<Mesh>& mesh = meshes[index][detail];
    if (!mesh) {
        mesh = std::make_unique<Mesh>();
        std::vector<Vertex> v;
        std::vector<uint32_t> i;
        BuildPrimitive(type, v, i, detail);
        mesh->SetGeometry(std::move(v), std::move(i));
        mesh->_primitive = type;
        mesh->_sharedDetail = detail;
        mesh->SetName("Primitive");
    }
    return mesh.get();
}

const Mesh& Mesh::DetailFor(float pixelsPerUnit) const {
    if (_sharedDetail != 0 || !IsRound(_primitive)) return *this;
    // Every round primitive has radius 0.5.
    const float radius = 0.5f * pixelsPerUnit;
    int level = 0;
    while (level + 1 < DETAIL_LEVELS && radius <= DETAIL_MAX_RADIUS[level + 1])
        ++level;
    return level == 0 ? *this : *Primitive(_primitive, level);
}

void Mesh::SetGeometry(std::vector<Vertex> vertices, std::vector<uint32_t> indices) {
    size_t bad = 0;
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() ||
            indices[t + 2] >= vertices.size()) {
            ++bad;
            continue;
        }
        kept.insert(kept.end(), indices.begin() + long(t), indices.begin() + long(t) + 3);
    }
    if (bad || indices.size() % 3)
        Log::Error("Mesh '" + GetName() + "': dropped " + std::to_string(bad) +
                       " triangles that name missing vertices or are incomplete",
                   this);
    _vertices = std::move(vertices);
    _indices = std::move(kept);
    Vector3 lo(0), hi(0);
    for (size_t k = 0; k < _vertices.size(); ++k) {
        lo = k ? glm::min(lo, _vertices[k].position) : _vertices[k].position;
        hi = k ? glm::max(hi, _vertices[k].position) : _vertices[k].position;
    }
    _boundsCenter = (lo + hi) * 0.5f;
    _boundsExtents = (hi - lo) * 0.5f;
    ++_version;
}

bool Mesh::OnLoaded(std::string& error) {
    if (_primitive == PrimitiveType::None) {
        error = "a mesh asset names its \"primitive\"";
        return false;
    }
    std::vector<Vertex> v;
    std::vector<uint32_t> i;
    BuildPrimitive(_primitive, v, i);
    SetGeometry(std::move(v), std::move(i));
    return true;
}

}  // namespace Engine
