/*
 * Checks the enemy templates as the engine loads them: their structure, their relative sizes and
 * how they move. Tests spawn a copy of a template, look up its "Run" and "Death" children, and
 * read back what the pose rig applied after some frames. Nothing here switches views by itself, so
 * the tests activate and hide them by hand. Two of the template tests and the scene test also
 * require that no warning or error was logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseRig.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "support/DataFolderFixture.h"

namespace {

using Engine::Animator;
using Engine::GameObject;
using Engine::MeshRenderer;
using Engine::PoseRig;
using Engine::Transform;
using Kind = PoseRig::PoseKind;

// The enemy looks, one per spawn tier: each is the enemy's view with a running and a dying model.
const char* const TIERS[] = {"templates/enemies/Imp.template.json", "templates/enemies/Ghoul.template.json",
                             "templates/enemies/Brute.template.json"};

class EnemyLooks : public DataFolderFixture {
protected:
    // Instantiates a copy of the template. A failed load is recorded with EXPECT_NE, because
    // ASSERT_NE can't be used in a function that returns a value; the caller gets null and has to
    // stop the test itself.
    GameObject* Spawn(const char* path) {
        GameObject* source = Engine::AssetDatabase::LoadTemplate(path);
        EXPECT_NE(source, nullptr) << path;
        return source ? Engine::Object::Instantiate(*source) : nullptr;
    }
    // Returns null when no child has that name, so a test can check that a part of the template
    // exists.
    static GameObject* Child(GameObject& go, const char* name) {
        Transform* t = go.GetTransform().Find(name);
        return t ? &t->GetGameObject() : nullptr;
    }
    static std::vector<MeshRenderer*> Renderers(const GameObject& go) {
        std::vector<MeshRenderer*> out;
        go.GetComponentsInChildren(out, true);
        return out;
    }
    // The model's extent at rest, from its renderers' bounds in world space.
    static Engine::Vector3 Size(const GameObject& go) {
        // The limits start inverted so that the first corner replaces both. With no renderers the
        // result stays at -2e9 on each axis, and the negative volume fails the growth check.
        Engine::Vector3 lo(1e9f), hi(-1e9f);
        for (MeshRenderer* r : Renderers(go)) {
            const Engine::Mesh* mesh = r->GetMesh();
            const Engine::Matrix4x4& m = r->GetTransform().LocalToWorldMatrix();
            Engine::Vector3 c = mesh->BoundsCenter(), e = mesh->BoundsExtents();
            // Each bit of the corner number picks a sign for one axis: corner 5 is binary 101, so
            // +x, -y, +z. All eight are needed, since after a rotation any of them can be the
            // outermost in world space.
            for (int corner = 0; corner < 8; ++corner) {
                Engine::Vector3 p = c + Engine::Vector3(corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                                                        corner & 4 ? e.z : -e.z);
                // A fourth component of 1 makes the matrix apply its translation as well as its
                // rotation and scale.
                Engine::Vector3 w = Engine::Vector3(m * Engine::Vector4(p, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
        }
        return hi - lo;
    }
    // Counts warnings as well as errors, so a template that loads with a complaint fails even if
    // it looks right.
    int Problems() {
        return LogSink().Count(Engine::LogLevel::Warning) + LogSink().Count(Engine::LogLevel::Error);
    }
};

TEST_F(EnemyLooks, EveryTierCarriesARunningAndAHiddenDyingViewPosedOnTheRig) {
    for (const char* path : TIERS) {
        // Names the template in each failure message inside the loop.
        SCOPED_TRACE(path);
        GameObject* enemy = Spawn(path);
        ASSERT_NE(enemy, nullptr);
        GameObject* run = Child(*enemy, "Run");
        GameObject* death = Child(*enemy, "Death");
        ASSERT_TRUE(run && death);
        EXPECT_TRUE(run->IsActiveSelf());
        EXPECT_FALSE(death->IsActiveSelf()) << "exactly one view is shown";
        for (GameObject* v : {run, death}) {
            auto* animator = v->GetComponent<Animator>();
            auto* rig = v->GetComponent<PoseRig>();
            ASSERT_TRUE(animator && rig && animator->GetController()) << v->GetName();
            // Every part the rig poses exists once in the view: a renamed bone would stand still.
            v->SetActive(true);
            for (int p = 0; p < PoseRig::PART_COUNT; ++p)
                EXPECT_EQ(rig->PartCount(PoseRig::Part(p)), 1) << v->GetName() << " part " << p;
            // Cheap enough for a crowd of hundreds; glowing eyes on the head; no weapon to carry.
            std::vector<MeshRenderer*> renderers = Renderers(*v);
            EXPECT_LE(renderers.size(), 12u) << v->GetName();
            int glowing = 0;
            for (MeshRenderer* r : renderers) {
                // A renderer counts as glowing when it sits below the head and its emission
                // channels add up to more than 0.5: (0.6, 0, 0) counts, (0.1, 0.1, 0.1) doesn't.
                Engine::Color e = r->DrawMaterial().GetEmissionColor();
                bool onHead = r->GetTransform().IsChildOf(*rig->GetPart(PoseRig::Head));
                if (onHead && e.r + e.g + e.b > 0.5f) ++glowing;
            }
            EXPECT_GE(glowing, 2) << v->GetName() << ": glowing eyes";
            EXPECT_EQ(rig->GetHeld(), nullptr);
        }
        // The loop above activated both views; this restores the state in which only the running
        // one is shown.
        death->SetActive(false);
        // Tests the child before asking for its component, so a template without a puff fails the
        // expectation below instead of dereferencing null.
        auto* puff =
            Child(*death, "Puff") ? Child(*death, "Puff")->GetComponent<Engine::ParticleSystem>() : nullptr;
        EXPECT_NE(puff, nullptr) << "the death puffs";
        Engine::Object::Destroy(enemy);
    }
    EXPECT_EQ(Problems(), 0);
}

TEST_F(EnemyLooks, TheTiersGrowBigger) {
    // Starting from zero, the first tier only needs a positive volume.
    float lastVolume = 0.0f;
    for (const char* path : TIERS) {
        GameObject* enemy = Spawn(path);
        ASSERT_NE(enemy, nullptr);
        // Measured before any frame runs after the spawn, so no animation has changed the extent.
        Engine::Vector3 size = Size(*Child(*enemy, "Run"));
        float volume = size.x * size.y * size.z;
        // Compares bounding box volumes, not heights: after a tier of 2.0 the next must exceed
        // 3.0, which takes only about 15% more on each axis.
        EXPECT_GT(volume, lastVolume * 1.5f) << path;
        lastVolume = volume;
        Engine::Object::Destroy(enemy);
    }
}

TEST_F(EnemyLooks, TheRunningViewChasesFlinchesAtAHitAndTheDyingViewTumblesWithAPuff) {
    GameObject* enemy = Spawn(TIERS[1]);
    ASSERT_NE(enemy, nullptr);
    GameObject* run = Child(*enemy, "Run");
    GameObject* death = Child(*enemy, "Death");
    auto* animator = run->GetComponent<Animator>();
    auto* rig = run->GetComponent<PoseRig>();

    // The controller holds the four looks an enemy needs, each posed as its kind.
    std::vector<Kind> kinds;
    // The kind comes from the name of the state's clip, not from the name of the state. Only the
    // first layer is looked at.
    for (const auto& s : animator->GetController()->Layers()[0].states)
        kinds.push_back(PoseRig::KindOf(s.Clip()->Name()));
    // Further states are allowed; only the absence of one of these four fails.
    for (Kind k : {Kind::Run, Kind::Idle, Kind::Hit, Kind::Dead})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << int(k);

    RunFrames(2);
    EXPECT_EQ(rig->AppliedKind(0), Kind::Run) << "an enemy chases from its spawn";
    // The trigger is set once. The return to running further down has to come from the controller
    // itself, with no other input.
    animator->SetTrigger("Hit");
    RunFrames(2);
    EXPECT_EQ(rig->AppliedKind(0), Kind::Hit);
    EXPECT_GT(rig->AppliedFlash(), 0.5f);
    RunFrames(40);
    EXPECT_EQ(rig->AppliedKind(0), Kind::Run) << "back to the chase after the blow";
    // The flash must be exactly zero, not merely faint, or the enemy would keep a tint after the
    // hit.
    EXPECT_EQ(rig->AppliedFlash(), 0.0f);

    // What the death does to the views: the running one hidden, the dying one shown.
    run->SetActive(false);
    death->SetActive(true);
    // The dying view has a rig of its own, separate from the one read above.
    auto* dyingRig = death->GetComponent<PoseRig>();
    auto* puff = Child(*death, "Puff")->GetComponent<Engine::ParticleSystem>();
    RunFrames(3);
    // No trigger was set on this view: activating it is enough to start the dying pose.
    EXPECT_EQ(dyingRig->AppliedKind(0), Kind::Dead);
    EXPECT_GT(puff->ParticleCount(), 0);
    // Gives the tumble time to finish before the final attitude is measured.
    RunFrames(90);
    // Lying on its back: the body's up now points along the ground.
    Engine::Vector3 up = dyingRig->GetPart(PoseRig::Body)->GetRotation() * Engine::Vector3(0, 1, 0);
    // The height of a rotated unit vector is the cosine of its tilt: 1 when upright, 0 when flat.
    // Below 0.35 the body leans more than about 69 degrees from the vertical, and the absolute
    // value also accepts a slightly head-down rest.
    EXPECT_LT(std::fabs(up.y), 0.35f);
    Engine::Object::Destroy(enemy);
    EXPECT_EQ(Problems(), 0);
}

TEST_F(EnemyLooks, TheLineupSceneLoadsCleanly) {
    ASSERT_TRUE(App().Scenes().LoadScene("Enemies"));
    RunFrames(5);
    // Covers the load and the five frames after it, so a problem that shows up only once the scene
    // runs is caught too.
    EXPECT_EQ(Problems(), 0);
}

}  // namespace
