#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseRig.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

using namespace Engine;
using Kind = PoseRig::PoseKind;

namespace {

constexpr float DT = 1.0f / 60.0f;

TEST(PoseRigKinds, ClipNamesMapToPoseKinds) {
    struct {
        const char* clip;
        Kind kind;
    } cases[] = {
        {"Idle_Rifle", Kind::Idle},
        {"Rifle Idle", Kind::Idle},
        {"Run_Pistol", Kind::Run},
        {"DashBWD_NoWeapon_Anim", Kind::Run},
        {"JumpAir_NoWeapon_Anim", Kind::Jump},
        {"Shot_Rifle", Kind::Shot},
        {"Shoot", Kind::Shot},
        {"Chicken Dance", Kind::Dance},
        {"Ymca Dance", Kind::Dance},
        {"Samba Dancing", Kind::Dance},
        {"Sweep Fall", Kind::Dead},
        {"Rejected", Kind::Dead},
        {"Dead", Kind::Dead},
        {"Something", Kind::Idle},
    };
    for (auto& c : cases)
        EXPECT_EQ(PoseRig::KindOf(c.clip), c.kind) << c.clip;
}

// A primitive hero: Body with Torso (Head, arms) and legs; animated by a two-layer controller.
class PoseRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller.AddParameter("speed", AnimatorParameterType::Float, 1.0f);
        AnimatorLayer& base = controller.AddLayer("Base");
        for (const char* name : {"Idle", "Run", "Shot", "JumpAir", "Samba Dancing"})
            controller.AddState(base, name, 1.0f);
        controller.AddState(base, "Sweep Fall", 1.0f, false);
        base.states[1].speedParameter = "speed";
        AnimatorLayer& upper = controller.AddLayer("Upper", 0.0f);
        controller.AddState(upper, "Rifle Idle", 1.0f);
        controller.AddState(upper, "Rifle Shot", 1.0f);
        std::string error;
        ASSERT_TRUE(controller.Build(error)) << error;

        hero = GameObject::Create("Hero");
        hero->SetActive(false);
        GameObject* body = GameObject::Create("Body", &hero->GetTransform());
        GameObject* torso = GameObject::Create("Torso", &body->GetTransform());
        torso->GetTransform().SetLocalPosition({0, 0.5f, 0});
        for (const char* n : {"Head", "LeftArm", "RightArm"})
            GameObject::Create(n, &torso->GetTransform());
        for (const char* n : {"LeftLeg", "RightLeg"})
            GameObject::Create(n, &body->GetTransform());
        animator = hero->AddComponent<Animator>();
        animator->SetController(&controller);
        rig = hero->AddComponent<PoseRig>();
        hero->SetActive(true);
    }
    Transform& Part(PoseRig::Part p) { return *rig->GetPart(p); }
    float Angle(PoseRig::Part p) {
        Quaternion q = Part(p).GetLocalRotation();
        return 2.0f * std::acos(std::min(1.0f, std::fabs(q.w))) * Math::RAD2DEG;
    }

    Application app;
    AnimatorController controller;
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
    PoseRig* rig = nullptr;
};

TEST_F(PoseRigTest, FindsPartsByNameAtAnyDepth) {
    for (int p = 0; p < PoseRig::PART_COUNT; ++p)
        EXPECT_NE(rig->GetPart(PoseRig::Part(p)), nullptr) << p;
}

TEST_F(PoseRigTest, EveryStateMovesTheModelDifferently) {
    // Snapshot of all part rotations and positions a quarter into each state.
    auto snapshot = [&](const char* state) {
        animator->Play(state);
        for (int i = 0; i < 15; ++i)
            app.Step(DT);
        std::vector<float> v;
        for (int p = 0; p < PoseRig::PART_COUNT; ++p) {
            Quaternion q = Part(PoseRig::Part(p)).GetLocalRotation();
            Vector3 x = Part(PoseRig::Part(p)).GetLocalPosition();
            v.insert(v.end(), {q.w, q.x, q.y, q.z, x.x, x.y, x.z});
        }
        return v;
    };
    const char* states[] = {"Idle", "Run", "Shot", "JumpAir", "Samba Dancing", "Sweep Fall"};
    std::vector<std::vector<float>> poses;
    for (const char* s : states)
        poses.push_back(snapshot(s));
    for (size_t a = 0; a < poses.size(); ++a)
        for (size_t b = a + 1; b < poses.size(); ++b) {
            float diff = 0;
            for (size_t i = 0; i < poses[a].size(); ++i)
                diff += std::fabs(poses[a][i] - poses[b][i]);
            EXPECT_GT(diff, 0.05f) << states[a] << " looks like " << states[b];
        }
    EXPECT_EQ(rig->AppliedKind(0), Kind::Dead);
    for (int i = 0; i < 60; ++i)
        app.Step(DT);
    EXPECT_NEAR(Angle(PoseRig::Body), 90.0f, 1.0f) << "the fall ends lying down";
}

TEST_F(PoseRigTest, RunBackwardsSwingsTheLegsTheOtherWay) {
    animator->Play("Run", 0, 0.5f);
    animator->SetFloat("speed", 1.0f);
    app.Step(DT);
    float forward = Part(PoseRig::LeftLeg).GetLocalRotation().x;
    animator->Play("Run", 0, 0.5f);
    animator->SetFloat("speed", -1.0f);
    app.Step(DT);
    float backward = Part(PoseRig::LeftLeg).GetLocalRotation().x;
    EXPECT_LT(forward * backward, 0.0f)
        << "around mid-cycle the swing direction flips with the time direction";
}

TEST_F(PoseRigTest, UpperLayerWeightBlendsTheArmsOnly) {
    animator->Play("Idle", 0, 0.0f);
    animator->Play("Rifle Shot", 1, 0.0f);
    app.Step(DT);
    float idleArm = Angle(PoseRig::RightArm);
    animator->SetLayerWeight(1, 1.0f);
    app.Step(DT);
    float shotArm = Angle(PoseRig::RightArm);
    EXPECT_GT(shotArm, 60.0f) << "the shot aims the arms";
    EXPECT_LT(idleArm, 10.0f);
    animator->SetLayerWeight(1, 0.5f);
    app.Step(DT);
    EXPECT_NEAR(Angle(PoseRig::RightArm), (idleArm + shotArm) / 2, 10.0f);
    EXPECT_LT(Angle(PoseRig::LeftLeg), 5.0f) << "legs follow the base layer";
}

// Turns the torso in the late phase, as the game's aiming does.
class Aim : public Behaviour {
    ENGINE_OBJECT_TEMPLATE(Aim, Behaviour)
public:
    Transform* torso = nullptr;
    void LateUpdate() override { torso->SetLocalRotation(Math::Euler({0, 45, 0})); }
};

TEST_F(PoseRigTest, LateWritesWinOverThePose) {
    animator->Play("Samba Dancing");
    auto* aim = hero->AddComponent<Aim>();
    aim->torso = &Part(PoseRig::Torso);
    app.Step(DT);
    app.Step(DT);
    Vector3 e = Math::ToEuler(Part(PoseRig::Torso).GetLocalRotation());
    EXPECT_NEAR(e.y, 45.0f, 0.01f);
}

}  // namespace
