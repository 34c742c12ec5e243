// Round primitives far from the camera draw with fewer triangles and, on real pixels, the same
// outline within a pixel as their full-detail geometry.
#include <memory>

#include "RenderFixture.h"
#include "engine/render/Mesh.h"

namespace {

using Engine::Color;
using Engine::Mesh;
using Engine::PrimitiveType;

class MeshDetailRenderTest : public RenderFixture {
protected:
    // Draws a white sphere `distance` in front of the camera, as the shared primitive or as a mesh
    // of its own with level 0's geometry; returns the triangles drawn and keeps the frame's mask.
    int DrawSphere(float distance, bool ownMesh, std::vector<bool>& mask) {
        Engine::MeshRenderer* r = AddPrimitive(PrimitiveType::Sphere, {0, 0, distance}, white);
        if (ownMesh) {
            own = std::make_unique<Mesh>();
            std::vector<Mesh::Vertex> v;
            std::vector<uint32_t> i;
            Mesh::BuildPrimitive(PrimitiveType::Sphere, v, i);
            own->SetGeometry(v, i);
            r->SetMesh(own.get());
        }
        Frame();
        const int triangles = Engine::Graphics::LastFrameStats().triangles;
        mask.assign(size_t(WIDTH) * HEIGHT, false);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                mask[size_t(y) * WIDTH + size_t(x)] = At(x, y).r > 128;
        Engine::Object::Destroy(&r->GetGameObject());
        app->Step(1.0f / 60.0f);  // gone by the next frame
        return triangles;
    }

    Engine::Material* white = nullptr;
    std::unique_ptr<Mesh> own;
};

TEST_F(MeshDetailRenderTest, FarSpheresDrawFewerTrianglesWithTheSameOutline) {
    Engine::RenderSettings::SetShadows(Engine::ShadowMode::Off);
    AddCamera({0, 0, 0});
    white = MakeMaterial(Color::White());
    struct Case {
        float distance;
        bool coarser;
    };
    // 120 px high at 60 degrees: a unit sphere is about 26 px across at 2, 5 px at 10.
    for (const Case c : {Case{2.0f, false}, Case{4.5f, true}, Case{10.0f, true}}) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        std::vector<bool> shared, full;
        const int sharedTriangles = DrawSphere(c.distance, false, shared);
        const int fullTriangles = DrawSphere(c.distance, true, full);
        int covered = 0, differing = 0;
        for (size_t p = 0; p < full.size(); ++p) {
            covered += full[p];
            differing += full[p] != shared[p];
        }
        ASSERT_GT(covered, 20);
        if (c.coarser) {
            EXPECT_LT(sharedTriangles * 2, fullTriangles);
        } else {
            EXPECT_EQ(sharedTriangles, fullTriangles);
        }
        // Only pixels along the rim may flip: well under one in eight of those covered.
        EXPECT_LE(differing * 8, covered) << differing << " of " << covered << " pixels differ";
    }
}

}  // namespace
