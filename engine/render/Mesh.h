#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/reflect/EnumTraits.h"

namespace Engine {

enum class PrimitiveType { None, Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

// Triangle geometry: positions, normals and texture coordinates with a triangle index list.
// Triangles wind counter-clockwise as seen from outside (the side their normals point to).
// The renderer uploads a mesh when first drawn and again whenever Version() changes.
//
// Primitives, all centred on the origin and one unit across unless said otherwise:
//   Box, Sphere (radius 0.5), Capsule (radius 0.5, height 2, along y), Cylinder (radius 0.5,
//   height 2), Cone (radius 0.5, height 1, apex up), Plane (10 x 10 in xz, facing +y),
//   Quad (1 x 1 in xy, facing -z, towards a camera that looks along +z).
class Mesh : public Asset {
    ENGINE_OBJECT(Mesh, Asset)
public:
    struct Vertex {
        Vector3 position;
        Vector3 normal;
        Vector2 uv;
    };

    Mesh() = default;

    // Round primitives (Sphere, Capsule, Cylinder, Cone) come in DETAIL_LEVELS levels of detail:
    // 0 (24 segments around, 16 rings), 1 (12 x 8) and 2 (8 x 6); flat ones have level 0 only.
    static constexpr int DETAIL_LEVELS = 3;
    // A shared, read-only mesh of the primitive at `detail` (clamped; built on first use; None
    // gives nullptr).
    static const Mesh* Primitive(PrimitiveType type, int detail = 0);
    static void BuildPrimitive(PrimitiveType type, std::vector<Vertex>& vertices,
                               std::vector<uint32_t>& indices, int detail = 0);
    // What to draw for this mesh when one unit of its local space covers `pixelsPerUnit` pixels
    // (or shadow-map texels): for the shared level-0 round primitives the coarsest shared level
    // whose outline stays within about 0.75 px of the round one, else this mesh itself. The
    // renderer draws small and far round primitives with fewer triangles this way.
    const Mesh& DetailFor(float pixelsPerUnit) const;

    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    // Replaces the geometry; indices must name existing vertices (bad ones are dropped with an error).
    void SetGeometry(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
    uint32_t Version() const { return _version; }
    // Centre and half size of the axis-aligned box around the vertices.
    Vector3 BoundsCenter() const { return _boundsCenter; }
    Vector3 BoundsExtents() const { return _boundsExtents; }

protected:
    bool OnLoaded(std::string& error) override;

private:
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    PrimitiveType _primitive = PrimitiveType::None;  // authored meshes name a primitive
    int _sharedDetail = -1;  // the detail level of a shared primitive; -1 for every other mesh
    Vector3 _boundsCenter{0, 0, 0};
    Vector3 _boundsExtents{0, 0, 0};
    uint32_t _version = 1;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::PrimitiveType, {Engine::PrimitiveType::None, "None"},
                  {Engine::PrimitiveType::Box, "Box"}, {Engine::PrimitiveType::Sphere, "Sphere"},
                  {Engine::PrimitiveType::Capsule, "Capsule"}, {Engine::PrimitiveType::Cylinder, "Cylinder"},
                  {Engine::PrimitiveType::Cone, "Cone"}, {Engine::PrimitiveType::Plane, "Plane"},
                  {Engine::PrimitiveType::Quad, "Quad"});
