// Shared materials, per-renderer copies and property blocks, global shader values, lighting and
// batching, on real pixels.
#include <cmath>

#include "RenderFixture.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace {

using Engine::Color;
using Engine::PrimitiveType;

class MaterialRenderTest : public RenderFixture {
protected:
    // Two boxes, left and right of the screen centre, seen along +z.
    void TwoBoxes(Engine::Material* left, Engine::Material* right) {
        AddCamera({0, 0, -10});
        a = AddPrimitive(PrimitiveType::Box, {-2, 0, 0}, left, {2, 2, 2});
        b = AddPrimitive(PrimitiveType::Box, {2, 0, 0}, right, {2, 2, 2});
    }
    Rgb Left() const { return AtFraction(0.35f, 0.5f); }
    Rgb Right() const { return AtFraction(0.65f, 0.5f); }
    Engine::MeshRenderer* a = nullptr;
    Engine::MeshRenderer* b = nullptr;
};

TEST_F(MaterialRenderTest, ChangingASharedMaterialShowsOnEveryUser) {
    Engine::Material* shared = MakeMaterial(Color::Red());
    TwoBoxes(shared, shared);
    Frame();
    EXPECT_TRUE(Near(Left(), {255, 0, 0})) << Left();
    shared->SetColor(Color::Green());
    Frame();
    EXPECT_TRUE(Near(Left(), {0, 255, 0})) << Left();
    EXPECT_TRUE(Near(Right(), {0, 255, 0})) << Right();
}

TEST_F(MaterialRenderTest, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
    Engine::Material* shared = MakeMaterial(Color::Red());
    TwoBoxes(shared, shared);
    Engine::Material* own = a->GetMaterial();
    ASSERT_NE(own, shared);
    EXPECT_EQ(a->GetMaterial(), own);  // made once
    own->SetColor(Color::Blue());
    Frame();
    EXPECT_TRUE(Near(Left(), {0, 0, 255})) << Left();
    EXPECT_TRUE(Near(Right(), {255, 0, 0})) << Right();
    EXPECT_EQ(shared->GetColor(), Color::Red());
}

// A block tints one renderer, leaves the material as it was and keeps the instanced batch.
TEST_F(MaterialRenderTest, PropertyBlockOverridesOneRendererWithoutBreakingTheBatch) {
    Engine::Material* shared = MakeMaterial(Color::Red());
    TwoBoxes(shared, shared);
    Engine::MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Green());
    b->SetPropertyBlock(block);
    Frame();
    EXPECT_TRUE(Near(Left(), {255, 0, 0})) << Left();
    EXPECT_TRUE(Near(Right(), {0, 255, 0})) << Right();
    EXPECT_EQ(shared->GetColor(), Color::Red());
    EXPECT_EQ(Engine::Graphics::LastFrameStats().drawCalls, 1);
    EXPECT_EQ(Engine::Graphics::LastFrameStats().instances, 2);
    b->SetPropertyBlock({});
    Frame();
    EXPECT_TRUE(Near(Right(), {255, 0, 0})) << Right();
}

// Many renderers with few meshes and materials stay at one draw per (material, mesh) pair, and
// their shadow map at one draw per mesh (materials without a vertex wave cast alike).
TEST_F(MaterialRenderTest, ManyRenderersBatchIntoOneDrawPerMaterialAndMesh) {
    AddCamera({0, 0, -30});
    Engine::Material* red = MakeMaterial(Color::Red(), "Lit");
    Engine::Material* blue = MakeMaterial(Color::Blue(), "Lit");
    for (int i = 0; i < 400; ++i) {
        PrimitiveType type = i % 2 ? PrimitiveType::Sphere : PrimitiveType::Box;
        AddPrimitive(type, {float(i % 20) - 10, float(i / 20) - 10, 0}, i % 3 ? red : blue,
                     {0.5f, 0.5f, 0.5f});
    }
    Frame();
    const Engine::FrameStats& stats = Engine::Graphics::LastFrameStats();
    EXPECT_EQ(stats.instances, 400);
    EXPECT_EQ(stats.drawCalls - stats.shadowDrawCalls, 4);
    EXPECT_EQ(stats.shadowDrawCalls, 2);
    EXPECT_EQ(stats.shadowCasters, 400);
}

// "_CustomTime" (global) and "_Offset" (per renderer) drive the vertex wave of the Lit shader.
TEST_F(MaterialRenderTest, GlobalTimeAndPerRendererOffsetDriveTheWave) {
    AddCamera({0, 0, -10});
    Engine::Material* wave = MakeMaterial(Color::White(), "Lit");
    wave->SetFloat("_WaveAmplitude", 0.5f);
    wave->SetFloat("_WaveSpeed", 1.0f);
    Engine::MeshRenderer* sphere = AddPrimitive(PrimitiveType::Sphere, {0, 0, 0}, wave, {2, 2, 2});
    // Just outside the resting sphere (radius 1 world unit), inside the swollen one (radius 2).
    auto probe = [&] {
        Engine::Vector3 p = Engine::Camera::Main()->WorldToScreenPoint({0, 1.4f, 0});
        return At(int(p.x), int(p.y));
    };
    Frame();
    EXPECT_TRUE(Near(probe(), {0, 0, 0})) << probe();
    const int time = Engine::Shader::PropertyToID("_CustomTime");
    Engine::Shader::SetGlobalFloat(time, float(M_PI / 2));
    Frame();
    EXPECT_FALSE(Near(probe(), {0, 0, 0})) << probe();
    // This renderer's offset moves its phase on by a quarter turn: sin(pi/2 + pi/2) = 0.
    Engine::MaterialPropertyBlock block;
    block.SetFloat("_Offset", float(M_PI / 2));
    sphere->SetPropertyBlock(block);
    Frame();
    EXPECT_TRUE(Near(probe(), {0, 0, 0})) << probe();
}

TEST_F(MaterialRenderTest, EmissionShowsWithoutLight) {
    AddCamera({0, 0, -10});
    Engine::Material* m = MakeMaterial(Color::Black(), "Lit");
    m->SetColor("_EmissionColor", Color::Green());
    Engine::RenderSettings::SetAmbientLight(Color::Black());
    AddPrimitive(PrimitiveType::Box, {0, 0, 0}, m, {3, 3, 3});
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {0, 255, 0})) << AtFraction(0.5f, 0.5f);
}

// Soft shading: the side facing the light is brightest, the far side is darker but not black.
TEST_F(MaterialRenderTest, DirectionalLightShadesSoftly) {
    AddCamera({0, 0, -10});
    auto* sun = Engine::GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({0, -90, 0});  // shining along -x: the light comes from +x
    sun->AddComponent<Engine::Light>();
    AddPrimitive(PrimitiveType::Sphere, {0, 0, 0}, MakeMaterial(Color::White(), "Lit"), {4, 4, 4});
    Frame();
    Rgb lit = AtFraction(0.6f, 0.5f), middle = AtFraction(0.5f, 0.5f), dark = AtFraction(0.4f, 0.5f);
    EXPECT_GT(lit.r, middle.r + 20) << lit << middle;
    EXPECT_GT(middle.r, dark.r + 20) << middle << dark;
    EXPECT_GT(dark.r, 60) << dark;  // ambient light
}

// A sphere squashed into a disc and lit from above is lit nearly evenly across its top: its
// normals lean up, not out (they must not be stretched with the object).
TEST_F(MaterialRenderTest, StretchedObjectsKeepTheirNormalsTrue) {
    AddCamera({0, 10, 0}, {90, 0, 0});
    auto* sun = Engine::GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({90, 0, 0});
    sun->AddComponent<Engine::Light>();
    Engine::RenderSettings::SetAmbientLight(Color::Black());
    AddPrimitive(PrimitiveType::Sphere, {0, 0, 0}, MakeMaterial(Color::White(), "Lit"), {8, 1, 8});
    Frame();
    Engine::Vector3 rim = Engine::Camera::Main()->WorldToScreenPoint({3, 0.33f, 0});
    Rgb centre = AtFraction(0.5f, 0.5f), off = At(int(rim.x), int(rim.y));
    EXPECT_GT(centre.r, 240) << centre;
    EXPECT_GT(off.r, 200) << off;
}

// "_MainTex" of a mesh material is sampled across the mesh, rows from the bottom up.
TEST_F(MaterialRenderTest, MainTextureCoversTheMesh) {
    AddCamera({0, 0, -10});
    Engine::Texture texture(1, 2);
    texture.SetFiltered(false);
    const uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 255};  // bottom red, top blue
    std::copy(px, px + 8, texture.Pixels());
    texture.MarkChanged();
    Engine::Material* m = MakeMaterial(Color::White());
    m->SetTexture(Engine::Material::MainTexId(), &texture);
    AddPrimitive(PrimitiveType::Quad, {0, 0, 0}, m, {6, 6, 1});
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.4f), {255, 0, 0})) << AtFraction(0.5f, 0.4f);
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.6f), {0, 0, 255})) << AtFraction(0.5f, 0.6f);
}

// A character's renderer takes a material like any mesh renderer (the hero colour swap).
TEST_F(MaterialRenderTest, SkinnedMeshRendererDrawsWithTheMaterialItIsGiven) {
    AddCamera({0, 0, -10});
    auto* go = Engine::GameObject::Create("Hero");
    go->GetTransform().SetLocalScale({3, 3, 3});
    auto* body = go->AddComponent<Engine::SkinnedMeshRenderer>();
    body->SetPrimitive(PrimitiveType::Box);
    body->SetSharedMaterial(MakeMaterial(Color::Red()));
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {255, 0, 0})) << AtFraction(0.5f, 0.5f);
    body->SetSharedMaterial(MakeMaterial(Color::Green()));
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {0, 255, 0})) << AtFraction(0.5f, 0.5f);
}

TEST_F(MaterialRenderTest, TransparentMaterialsBlendOverWhatIsBehind) {
    AddCamera({0, 0, -10}, {0, 0, 0}, Color::Blue());
    Engine::Material* glass = MakeMaterial({1, 0, 0, 0.5f});
    glass->SetTransparent(true);
    AddPrimitive(PrimitiveType::Box, {0, 0, 0}, glass, {3, 3, 3});
    Frame();
    EXPECT_TRUE(Near(AtFraction(0.5f, 0.5f), {128, 0, 128}, 8)) << AtFraction(0.5f, 0.5f);
}

}  // namespace
