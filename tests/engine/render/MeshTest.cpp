// Geometry of the built-in primitives: what back-face culling and lighting rely on.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace {

using Engine::Mesh;
using Engine::PrimitiveType;
using Engine::Vector3;

struct PrimitiveCase {
    const char* name;
    PrimitiveType type;
    Vector3 extents;  // half size of the bounds
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {
protected:
    static void ExpectFacing(const Mesh* mesh);
};

// Every triangle winds counter-clockwise seen from the side its vertex normals point to, and
// the normals are of unit length; otherwise culling eats visible faces or light comes out wrong.
// The world is left-handed, so seen from outside a counter-clockwise triangle's cross product
// (b - a) x (c - a) points inwards, against the normals.
TEST_P(PrimitiveTest, TrianglesFaceTheirNormals) {
    for (int detail = 0; detail < Mesh::DETAIL_LEVELS; ++detail) {
        SCOPED_TRACE("detail " + std::to_string(detail));
        ExpectFacing(Mesh::Primitive(GetParam().type, detail));
    }
}

void PrimitiveTest::ExpectFacing(const Mesh* mesh) {
    ASSERT_NE(mesh, nullptr);
    const auto& v = mesh->Vertices();
    const auto& idx = mesh->Indices();
    ASSERT_FALSE(idx.empty());
    ASSERT_EQ(idx.size() % 3, 0u);
    int degenerate = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
        ASSERT_LT(idx[t + 2], v.size());
        const auto &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
        Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-7f) {
            ++degenerate;
            continue;
        }
        Vector3 normal = a.normal + b.normal + c.normal;
        EXPECT_LT(glm::dot(face, normal), 0.0f) << "triangle " << t / 3;
    }
    // Poles of spheres and capsules may collapse a few triangles, never most of them.
    EXPECT_LE(degenerate, int(idx.size() / 3) / 4);
    for (const auto& vertex : v)
        EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-3f);
}

// Coarser levels keep the size (culling and shadow fitting use level 0's bounds for all).
TEST_P(PrimitiveTest, BoundsMatchTheDocumentedSizeAtEveryDetail) {
    for (int detail = 0; detail < Mesh::DETAIL_LEVELS; ++detail) {
        const Mesh* mesh = Mesh::Primitive(GetParam().type, detail);
        ASSERT_NE(mesh, nullptr);
        Vector3 e = mesh->BoundsExtents(), c = mesh->BoundsCenter();
        EXPECT_NEAR(e.x, GetParam().extents.x, 1e-3f) << "detail " << detail;
        EXPECT_NEAR(e.y, GetParam().extents.y, 1e-3f) << "detail " << detail;
        EXPECT_NEAR(e.z, GetParam().extents.z, 1e-3f) << "detail " << detail;
        EXPECT_NEAR(glm::length(c), 0.0f, 1e-3f) << "detail " << detail;
    }
}

// Which mesh is drawn for a shared primitive of a given on-screen size: round ones get fewer
// triangles as they shrink, flat ones and meshes of their own never change.
TEST(MeshDetailTest, SmallRoundPrimitivesDrawCoarser) {
    struct Case {
        PrimitiveType type;
        float pixelsPerUnit;
        int detail;  // -1: the mesh itself
    };
    const Case cases[] = {
        {PrimitiveType::Sphere, 400.0f, 0}, {PrimitiveType::Sphere, 46.0f, 0},
        {PrimitiveType::Sphere, 40.0f, 1},  {PrimitiveType::Sphere, 19.0f, 2},
        {PrimitiveType::Sphere, 0.0f, 2},   {PrimitiveType::Capsule, 30.0f, 1},
        {PrimitiveType::Cylinder, 5.0f, 2}, {PrimitiveType::Cone, 100.0f, 0},
        {PrimitiveType::Box, 1.0f, 0},      {PrimitiveType::Plane, 1.0f, 0},
    };
    for (const Case& c : cases) {
        const Mesh& drawn = Mesh::Primitive(c.type)->DetailFor(c.pixelsPerUnit);
        EXPECT_EQ(&drawn, Mesh::Primitive(c.type, c.detail))
            << int(c.type) << " at " << c.pixelsPerUnit << " px per unit";
    }
    EXPECT_LT(Mesh::Primitive(PrimitiveType::Sphere, 2)->Indices().size(),
              Mesh::Primitive(PrimitiveType::Sphere, 1)->Indices().size());
    EXPECT_LT(Mesh::Primitive(PrimitiveType::Sphere, 1)->Indices().size(),
              Mesh::Primitive(PrimitiveType::Sphere)->Indices().size());
    // A coarse level is final, and a mesh with geometry of its own is drawn as it is.
    const Mesh* coarse = Mesh::Primitive(PrimitiveType::Sphere, 1);
    EXPECT_EQ(&coarse->DetailFor(1.0f), coarse);
    Mesh own;
    std::vector<Mesh::Vertex> v;
    std::vector<uint32_t> i;
    Mesh::BuildPrimitive(PrimitiveType::Sphere, v, i);
    own.SetGeometry(v, i);
    EXPECT_EQ(&own.DetailFor(1.0f), &own);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"Box", PrimitiveType::Box, {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{"Sphere", PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{"Capsule", PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}},
                      PrimitiveCase{"Cylinder", PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}},
                      PrimitiveCase{"Cone", PrimitiveType::Cone, {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{"Plane", PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}},
                      PrimitiveCase{"Quad", PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, BadIndicesAreDroppedAndTheVersionMoves) {
    Mesh mesh;
    uint32_t before = mesh.Version();
    std::vector<Mesh::Vertex> v(3);
    v[1].position = {1, 0, 0};
    v[2].position = {0, 1, 0};
    mesh.SetGeometry(v, {0, 1, 2, 0, 1, 7});
    EXPECT_EQ(mesh.Indices().size(), 3u);
    EXPECT_NE(mesh.Version(), before);
    EXPECT_NEAR(mesh.BoundsExtents().x, 0.5f, 1e-6f);
}

}  // namespace
