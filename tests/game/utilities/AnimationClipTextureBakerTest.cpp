/*
 * Checks that baking a hero's animation clips into textures keeps the poses: a row is a sampled
 * moment, a column is a vertex, and the colour channels hold its position, normal or tangent. The
 * fixture makes a hero with a baker; tests set the baker's options, call Bake and then read
 * Results. PosedVertices works out the same positions independently from the live hierarchy, so
 * Texel values can be compared with it vertex by vertex. That comparison relies on both walking
 * the meshes in the same order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/utilities/AnimationClipTextureBaker.h"
#include "support/EngineFixture.h"

namespace {

using Baker = Tarnwick::Utilities::AnimationClipTextureBaker;
using Engine::Vector3;

// The authored hero, baked.
class AnimationClipTextureBakerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The template path is relative to the asset root, so the root has to be switched before
        // loading.
        Engine::AssetDatabase::SetRoot(TARNWICK_ASSETS_DIR);
        Engine::GameObject* prefab = Engine::AssetDatabase::LoadTemplate("templates/Hero.template.json");
        ASSERT_NE(prefab, nullptr);
        hero = Engine::Object::Instantiate(*prefab);
        // The name becomes the first part of the baked textures' names, as in "Hero_Pistol
        // Run_posTex".
        hero->SetName("Hero");
        // Somewhere off the origin, turned: the textures are in the model's own space.
        hero->GetTransform().SetPosition({3, 0, -2});
        hero->GetTransform().SetRotation(glm::angleAxis(0.7f, Vector3(0, 1, 0)));
        baker = hero->AddComponent<Baker>();
    }
    void TearDown() override {
        // The base fixture is torn down while the root still points at the authored assets; the
        // test root is put back last.
        EngineFixture::TearDown();
        Engine::AssetDatabase::SetRoot(TARNWICK_TEST_ASSETS_DIR);
    }
    // Each shown mesh vertex in the hero's space, worked out through the transforms' own point
    // mapping (not the baker's matrices), in hierarchy order.
    std::vector<Vector3> PosedVertices() const {
        std::vector<Engine::MeshRenderer*> renderers;
        hero->GetComponentsInChildren(renderers, false);
        std::vector<Vector3> out;
        for (Engine::MeshRenderer* r : renderers) {
            // A disabled renderer or one without a mesh adds no vertices. The baker must skip the
            // same ones, or the columns would no longer line up with this list.
            if (!r->IsEnabled() || !r->GetMesh()) continue;
            // Each point goes from mesh space to world space and back into the hero's space, so
            // the hero's own position and turn cancel out.
            for (const auto& v : r->GetMesh()->Vertices())
                out.push_back(
                    hero->GetTransform().InverseTransformPoint(r->GetTransform().TransformPoint(v.position)));
        }
        return out;
    }
    // Here x is the vertex and y the sampled frame; alpha is dropped, as it holds no coordinate.
    static Vector3 Texel(const Engine::Texture2D& t, int x, int y) {
        const Engine::Color c = t.GetPixel(x, y);
        return {c.r, c.g, c.b};
    }

    Engine::GameObject* hero = nullptr;
    Baker* baker = nullptr;
};

TEST_F(AnimationClipTextureBakerTest, ListsEveryClipOfTheControllerOnceAsALoop) {
    ASSERT_FALSE(baker->ClipsInfos.empty());
    for (size_t i = 0; i < baker->ClipsInfos.size(); ++i) {
        EXPECT_TRUE(baker->ClipsInfos[i].Looping);
        // Comparing only with earlier entries covers each pair once.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(baker->ClipsInfos[i].Clip, baker->ClipsInfos[j].Clip);
    }
}

TEST_F(AnimationClipTextureBakerTest, SampledPositionsMatchThePosedModel) {
    // Replaces the list taken from the controller, so Bake is expected to report exactly these two
    // clips.
    baker->ClipsInfos = {{"Pistol Run", true}, {"Sweep Fall", false}};
    baker->SamplingInterval = 0.1f;
    baker->GenerateTangents = true;
    baker->DebugLog = true;
    ASSERT_EQ(baker->Bake(), 2);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Info, "---->dt:"), 2);

    // Results follow the order of ClipsInfos.
    const auto& run = baker->Results()[0];
    const auto& fall = baker->Results()[1];
    // A 0.6 s loop: 6 rows at 0.1 s (the player wraps to row 0); a 1.6 s fall: 17 rows, both ends.
    EXPECT_EQ(run.TotalFrames, 6);
    EXPECT_FLOAT_EQ(run.TimeStep, 0.1f);
    EXPECT_EQ(fall.TotalFrames, 17);
    EXPECT_EQ(run.Positions->Height(), 6);
    EXPECT_EQ(run.Positions->Width(), run.VertCount) << "packed tightly: one column per vertex";
    EXPECT_EQ(run.VertCount, int(PosedVertices().size()));
    EXPECT_EQ(run.Positions->GetName(), "Hero_Pistol Run_posTex");
    EXPECT_EQ(run.Normals->GetName(), "Hero_Pistol Run_normTex");
    EXPECT_EQ(run.Tangents->GetName(), "Hero_Pistol Run_tanTex");
    // The material must refer to the very texture objects the result owns, not to copies, hence
    // the pointer comparison.
    EXPECT_EQ(run.Material->GetTexture(Engine::Shader::PropertyToID("_posTex")), run.Positions.get());
    EXPECT_EQ(run.Material->GetTexture(Engine::Shader::PropertyToID("_normTex")), run.Normals.get());
    EXPECT_EQ(run.Material->GetTexture(Engine::Shader::PropertyToID("_tanTex")), run.Tangents.get());

    // Round trip: pose the model at each sampled time and compare every vertex (half precision:
    // about 1 mm on a model under 2 m).
    for (const auto* clip : {&run, &fall})
        for (int f = 0; f < clip->TotalFrames; ++f) {
            // Row f stands for the time f * TimeStep, so the run's last row, 5, is compared with
            // the pose at 0.5 s.
            ASSERT_TRUE(baker->Pose(clip->Name, float(f) * clip->TimeStep));
            const std::vector<Vector3> posed = PosedVertices();
            float worst = 0;
            // Only the largest distance in the frame is kept, so one misplaced vertex is enough to
            // fail it.
            for (int v = 0; v < clip->VertCount; ++v)
                worst = std::max(worst, glm::length(Texel(*clip->Positions, v, f) - posed[size_t(v)]));
            ASSERT_LT(worst, 2e-3f) << clip->Name << " frame " << f;
            // Normals and tangents are sampled at vertices 0, 97, 194 and so on. Each normal must
            // have unit length and stand at a right angle to its tangent.
            for (int v = 0; v < clip->VertCount; v += 97) {
                const Vector3 n = Texel(*clip->Normals, v, f), t = Texel(*clip->Tangents, v, f);
                ASSERT_NEAR(glm::length(n), 1.0f, 2e-3f);
                ASSERT_NEAR(glm::dot(n, t), 0.0f, 2e-3f);
            }
        }

    // And the model as the running game animates it: 0.2 s into the run is row 2.
    auto* animator = hero->GetComponent<Engine::Animator>();
    // The loop above left the model in the last pose of the fall, so the run is started from its
    // beginning before time advances.
    animator->Play("Pistol Run", 0, 0.0f);
    RunFrames(2, 0.1f);
    const std::vector<Vector3> live = PosedVertices();
    float worst = 0;
    for (int v = 0; v < run.VertCount; ++v)
        worst = std::max(worst, glm::length(Texel(*run.Positions, v, 2) - live[size_t(v)]));
    EXPECT_LT(worst, 2e-3f);

    // The rows are different poses: the run moves, and the fall ends lower than it starts.
    float moved = 0;
    // One vertex that travels more than 0.05 between the first two rows is enough; parts of the
    // model may stay still.
    for (int v = 0; v < run.VertCount; ++v)
        moved = std::max(moved, glm::length(Texel(*run.Positions, v, 1) - Texel(*run.Positions, v, 0)));
    EXPECT_GT(moved, 0.05f);
    // The start value lies far below the model, so the first vertex always replaces it.
    float topStart = -1e9f, topEnd = -1e9f;
    for (int v = 0; v < fall.VertCount; ++v) {
        topStart = std::max(topStart, Texel(*fall.Positions, v, 0).y);
        topEnd = std::max(topEnd, Texel(*fall.Positions, v, fall.TotalFrames - 1).y);
    }
    // Compares the highest vertex of the first and last rows, whichever vertex that is in each.
    EXPECT_LT(topEnd, topStart - 0.3f);
}

TEST_F(AnimationClipTextureBakerTest, LooseWidthAndUnknownClipsAndNoTangents) {
    baker->ClipsInfos = {{"No Such Clip", true}, {"Pistol Idle", true}};
    baker->SamplingInterval = 0.5f;
    baker->PackTightly = false;
    // The unknown clip is logged and left out, so the first result belongs to the second entry in
    // the list.
    ASSERT_EQ(baker->Bake(), 1);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "no state \"No Such Clip\""), 1);
    const auto& idle = baker->Results()[0];
    const int w = idle.Positions->Width();
    EXPECT_GE(w, idle.VertCount);
    // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64.
    EXPECT_EQ(w & (w - 1), 0) << "a power of two";
    // Alpha tells used columns (1) from spare ones (0). The check needs at least one spare column:
    // a vertex count equal to the width would fill the last one too.
    EXPECT_EQ(idle.Positions->GetPixel(w - 1, 0).a, 0.0f) << "unused columns stay clear";
    EXPECT_EQ(idle.Positions->GetPixel(0, 0).a, 1.0f);
    // GenerateTangents is left at its default here, which must give neither a tangent texture nor
    // a material entry for one.
    EXPECT_EQ(idle.Tangents, nullptr);
    EXPECT_EQ(idle.Material->GetTexture(Engine::Shader::PropertyToID("_tanTex")), nullptr);
}

}  // namespace
