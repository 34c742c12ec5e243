/*
 * Checks how PoseRig turns a clip name and a time into part poses, first as plain static calls and
 * then in live scenes. The static tests go from a name through Classify to a PoseClip, then
 * through Evaluate or FlashOf, and need no objects. The fixtures build a small hierarchy with an
 * Animator and a PoseRig, drive the Animator, call app.Step and read the results back from
 * transforms, parents or renderer property blocks. Changes made on the Animator or the rig are
 * read only after a further Step, apart from deactivation, whose effect is read at once.
 */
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
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace Engine;
using Kind = PoseRig::PoseKind;

namespace {

// One frame in seconds. For the clips of length 1.0, a step moves the clip by 1/60 of its cycle,
// so 15 steps reach a quarter of it.
constexpr float DT = 1.0f / 60.0f;

// Word order, separators and suffixes must not matter: "Idle_Rifle" and "Rifle Idle" both give
// Idle. A name with no known word, such as "Something", falls back to Idle instead of failing.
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
    // The hierarchy is finished and the controller assigned while the hero is inactive, and
    // activation comes last, so the components start with all the named parts in place.
    void SetUp() override {
        controller.AddParameter("speed", AnimatorParameterType::Float, 1.0f);
        AnimatorLayer& base = controller.AddLayer("Base");
        for (const char* name : {"Idle", "Run", "Shot", "JumpAir", "Samba Dancing"})
            controller.AddState(base, name, 1.0f);
        // Passed false, unlike the states above. The fall has to stay at its end once it is over,
        // because a later check steps beyond the clip's length and expects the body to be lying
        // down.
        controller.AddState(base, "Sweep Fall", 1.0f, false);
        // Index 1 is "Run" only because of the order of the names in the loop above. Reordering
        // that list would tie the speed parameter to another state and break the backwards run
        // test.
        base.states[1].speedParameter = "speed";
        // The upper layer starts with weight 0, so its rifle states leave the pose alone until a
        // test raises the weight.
        AnimatorLayer& upper = controller.AddLayer("Upper", 0.0f);
        controller.AddState(upper, "Rifle Idle", 1.0f);
        controller.AddState(upper, "Rifle Shot", 1.0f);
        std::string error;
        // Build comes after all states are added. If it fails, this fatal assertion leaves SetUp
        // with hero still null, and gtest then skips the test body, so no test dereferences it.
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
    // Dereferences without a check, so it may be used only for parts the rig has found.
    Transform& Part(PoseRig::Part p) { return *rig->GetPart(p); }
    // Gives the size of a part's whole local rotation, from 0 to 180 degrees, without axis or
    // sign. The w of a unit quaternion is the cosine of half the angle: w = 0.7071 gives acos 45
    // degrees, doubled to 90. fabs is needed because q and -q are the same rotation, and min keeps
    // a w rounded just above 1 from turning acos into NaN.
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

// Head and the arms sit three levels below the hero, so a search of direct children would not find
// them. The cast relies on the Part values running from 0 to PART_COUNT - 1.
TEST_F(PoseRigTest, FindsPartsByNameAtAnyDepth) {
    for (int p = 0; p < PoseRig::PART_COUNT; ++p)
        EXPECT_NE(rig->GetPart(PoseRig::Part(p)), nullptr) << p;
}

TEST_F(PoseRigTest, EveryStateMovesTheModelDifferently) {
    // Snapshot of all part rotations and positions a quarter into each state.
    auto snapshot = [&](const char* state) {
        // Each snapshot starts its own state on the same hero, so the poses are taken one after
        // another and the last state played remains active after the loop.
        animator->Play(state);
        for (int i = 0; i < 15; ++i)
            app.Step(DT);
        std::vector<float> v;
        for (int p = 0; p < PoseRig::PART_COUNT; ++p) {
            Quaternion q = Part(PoseRig::Part(p)).GetLocalRotation();
            Vector3 x = Part(PoseRig::Part(p)).GetLocalPosition();
            // Seven numbers per part, always in the same order, so two snapshots can be compared
            // index by index.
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
            // The difference is summed over all parts and components, so one clearly moved part is
            // enough to pass 0.05. Starting b at a + 1 compares each of the 15 pairs once.
            float diff = 0;
            for (size_t i = 0; i < poses[a].size(); ++i)
                diff += std::fabs(poses[a][i] - poses[b][i]);
            EXPECT_GT(diff, 0.05f) << states[a] << " looks like " << states[b];
        }
    // "Sweep Fall" was the last snapshot taken, so its state is still the one applied here.
    EXPECT_EQ(rig->AppliedKind(0), Kind::Dead);
    // With the 15 steps of the snapshot this makes 75, or 1.25 seconds, which is past the end of
    // the one-second fall.
    for (int i = 0; i < 60; ++i)
        app.Step(DT);
    EXPECT_NEAR(Angle(PoseRig::Body), 90.0f, 1.0f) << "the fall ends lying down";
}

TEST_F(PoseRigTest, RunBackwardsSwingsTheLegsTheOtherWay) {
    // Both runs start from the same middle point of the cycle. One step takes the first to about
    // 0.517 and the second to about 0.483, so only the direction of time differs between them.
    animator->Play("Run", 0, 0.5f);
    animator->SetFloat("speed", 1.0f);
    app.Step(DT);
    // The x component of the quaternion carries the sign of the swing about the x axis, which
    // Angle() would lose.
    float forward = Part(PoseRig::LeftLeg).GetLocalRotation().x;
    animator->Play("Run", 0, 0.5f);
    animator->SetFloat("speed", -1.0f);
    app.Step(DT);
    float backward = Part(PoseRig::LeftLeg).GetLocalRotation().x;
    // The product is negative only when the two signs differ, so a leg that stays at zero in
    // either run fails as well.
    EXPECT_LT(forward * backward, 0.0f)
        << "around mid-cycle the swing direction flips with the time direction";
}

TEST_F(PoseRigTest, UpperLayerWeightBlendsTheArmsOnly) {
    animator->Play("Idle", 0, 0.0f);
    // The shot already plays on layer 1, but that layer still has weight 0, so the next reading is
    // of the idle arm alone.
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
    // At half weight the arm should be about midway: 8 and 80 degrees would give 44, accepted from
    // 34 to 54. The wide tolerance is there because blended rotations need not average their
    // angles exactly, and both clips move on a little with each step.
    EXPECT_NEAR(Angle(PoseRig::RightArm), (idleArm + shotArm) / 2, 10.0f);
    EXPECT_LT(Angle(PoseRig::LeftLeg), 5.0f) << "legs follow the base layer";
}

// Turns the torso in the late phase, as the game's aiming does.
class Aim : public Behaviour {
    ENGINE_OBJECT_TEMPLATE(Aim, Behaviour)
public:
    // Has to be set before the first step after the component is added, since LateUpdate uses it
    // without a null check.
    Transform* torso = nullptr;
    // Writes an absolute rotation, so nothing of the pose is left in the torso and the result does
    // not build up over frames.
    void LateUpdate() override { torso->SetLocalRotation(Math::Euler({0, 45, 0})); }
};

// Samba is used because it poses the torso itself. If the rig wrote its pose after LateUpdate, the
// dance's torso rotation would be read here instead of 45 degrees. The second step checks that the
// late write holds on a following frame too.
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

using Variant = PoseRig::PoseVariant;
using Hold = PoseRig::HoldStyle;

// "Shotgun" contains "Shot", yet "Shotgun Idle" must stay Idle and "Shotgun Run" must stay Run, so
// the weapon word may not be taken for a shot. In the same way "NoWeapon" must give Hold::None.
TEST(PoseRigKinds, WeaponWordsChooseTheHoldAndNeverTheFamily) {
    struct {
        const char* clip;
        Kind kind;
        Variant variant;
        Hold hold;
    } cases[] = {
        {"Shotgun Idle", Kind::Idle, Variant::Plain, Hold::Hip},
        {"Shotgun Run", Kind::Run, Variant::Plain, Hold::Hip},
        {"Shotgun Shot", Kind::Shot, Variant::Plain, Hold::Hip},
        {"Pistol Idle", Kind::Idle, Variant::Plain, Hold::OneHand},
        {"Uzi Shot", Kind::Shot, Variant::Plain, Hold::Compact},
        {"Rifle Idle", Kind::Idle, Variant::Plain, Hold::Shouldered},
        {"Crossbow Run", Kind::Run, Variant::Plain, Hold::Braced},
        {"DashBWD_NoWeapon_Anim", Kind::Run, Variant::DashBack, Hold::None},
        {"JumpAir_NoWeapon_Anim", Kind::Jump, Variant::Plain, Hold::None},
        {"Rejected", Kind::Dead, Variant::Rejected, Hold::None},
        {"Sweep Fall", Kind::Dead, Variant::Plain, Hold::None},
        {"Chicken Dance", Kind::Dance, Variant::ChickenDance, Hold::None},
        {"Ymca Dance", Kind::Dance, Variant::YmcaDance, Hold::None},
        {"Samba Dancing", Kind::Dance, Variant::SambaDance, Hold::None},
        {"Dance", Kind::Dance, Variant::Plain, Hold::None},
    };
    for (auto& c : cases) {
        PoseRig::PoseClip clip = PoseRig::Classify(c.clip);
        EXPECT_EQ(clip.kind, c.kind) << c.clip;
        EXPECT_EQ(clip.variant, c.variant) << c.clip;
        EXPECT_EQ(clip.hold, c.hold) << c.clip;
    }
}

// Mean absolute difference of two clips' poses over one cycle (degrees and scaled offsets).
float PoseDistance(const char* a, const char* b) {
    // The sum runs over all parts and axes and is divided by the samples only, so it is a total
    // per instant, not an average per part. Two clips that differ by a steady 10 degrees on one
    // axis of one part score 10, and so does a steady offset of 0.1, because offsets are
    // multiplied by 100.
    float sum = 0.0f;
    const int samples = 32;
    for (int i = 0; i < samples; ++i) {
        // The samples run from 0 to 31/32, which leaves out the end of the cycle.
        float t = float(i) / samples;
        PoseRig::Pose pa = PoseRig::Evaluate(PoseRig::Classify(a), t, true);
        PoseRig::Pose pb = PoseRig::Evaluate(PoseRig::Classify(b), t, true);
        for (int p = 0; p < PoseRig::PART_COUNT; ++p)
            for (int k = 0; k < 3; ++k)
                sum += std::fabs(pa[p].euler[k] - pb[p].euler[k]) +
                       100.0f * std::fabs(pa[p].offset[k] - pb[p].offset[k]);
    }
    return sum / samples;
}

TEST(PoseRigPoses, DancesHoldsAndSpecialMovesAreEachTheirOwn) {
    // Each group must be told apart pairwise: a copy-paste of one pose into another fails here.
    std::vector<std::vector<const char*>> groups = {
        {"Chicken Dance", "Ymca Dance", "Samba Dancing"},
        {"Pistol Idle", "Uzi Idle", "Shotgun Idle", "Rifle Idle", "Crossbow Idle"},
        {"Pistol Shot", "Uzi Shot", "Shotgun Shot", "Rifle Shot", "Crossbow Shot"},
        {"Pistol Run", "DashBWD_NoWeapon_Anim", "JumpAir_NoWeapon_Anim"},
        {"Rejected", "Sweep Fall", "Pistol Idle"},
    };
    // Only clips within one group are compared. "Pistol Idle" is never measured against "Pistol
    // Shot", for example, so a new clip must be put in each group it could be confused with.
    for (auto& g : groups)
        for (size_t i = 0; i < g.size(); ++i)
            for (size_t j = i + 1; j < g.size(); ++j)
                EXPECT_GT(PoseDistance(g[i], g[j]), 10.0f) << g[i] << " looks like " << g[j];
}

TEST(PoseRigPoses, EachSpecialPoseReadsAsItsName) {
    auto at = [](const char* clip, float t) { return PoseRig::Evaluate(PoseRig::Classify(clip), t, true); };
    // Rejected: still standing, head hanging and shoulders hunched, all through the cycle.
    for (float t : {0.0f, 0.3f, 0.7f}) {
        // "Rejected" is classed as Dead, like the fall, so the small body angle is what proves
        // that it stays upright.
        PoseRig::Pose p = at("Rejected", t);
        EXPECT_LT(std::fabs(p[PoseRig::Body].euler.x), 5.0f);
        EXPECT_GT(p[PoseRig::Torso].euler.x, 10.0f);
        // The two bends are added because the head hangs from the torso and inherits its lean: 12
        // degrees of torso and 17 of head make 29, which passes.
        EXPECT_GT(p[PoseRig::Torso].euler.x + p[PoseRig::Head].euler.x, 28.0f) << "the head hangs";
    }
    // Dash back: leaning into it with the arms swept behind (x > 0 swings an arm back).
    PoseRig::Pose dash = at("DashBWD_NoWeapon_Anim", 0.25f);
    // A positive x leans the body forward, while on an arm the same sign swings it back, so all
    // three checks have the same direction of inequality.
    EXPECT_GT(dash[PoseRig::Body].euler.x, 10.0f);
    EXPECT_GT(dash[PoseRig::LeftArm].euler.x, 30.0f);
    EXPECT_GT(dash[PoseRig::RightArm].euler.x, 30.0f);
    // YMCA: the first letter has both arms up and apart, the last both up and close together.
    PoseRig::Pose y = at("Ymca Dance", 0.1f), a = at("Ymca Dance", 0.85f);
    // The arms mirror each other, so raising them means a large negative z on the left and a large
    // positive z on the right.
    EXPECT_LT(y[PoseRig::LeftArm].euler.z, -120.0f);
    EXPECT_GT(y[PoseRig::RightArm].euler.z, 120.0f);
    // More negative means closer to straight up, and so closer to the other arm: -170 for the last
    // letter against -140 for the first would pass.
    EXPECT_LT(a[PoseRig::LeftArm].euler.z, y[PoseRig::LeftArm].euler.z);
    // Shooting raises a pistol from its lowered ready position to the aim.
    EXPECT_LT(at("Pistol Shot", 0.5f)[PoseRig::RightArm].euler.x,
              at("Pistol Idle", 0.5f)[PoseRig::RightArm].euler.x - 15.0f);
}

// A model that carries two looks (one shown at a time) and a weapon in a shared holder.
class PoseRigTwoBodies : public ::testing::Test {
protected:
    void SetUp() override {
        AnimatorLayer& base = controller.AddLayer("Base");
        controller.AddState(base, "Rifle Idle", 1.0f);
        controller.AddState(base, "Sweep Fall", 1.0f, false);
        controller.AddState(base, "Samba Dancing", 1.0f);
        std::string error;
        ASSERT_TRUE(controller.Build(error)) << error;

        hero = GameObject::Create("Hero");
        hero->SetActive(false);
        // Both looks use the same part names, so the rig finds two objects for each part. The
        // bodies rest at different heights, 0.4 and 0.6.
        for (int i = 0; i < 2; ++i) {
            looks[i] = GameObject::Create(i ? "Tall" : "Small", &hero->GetTransform());
            GameObject* body = GameObject::Create("Body", &looks[i]->GetTransform());
            body->GetTransform().SetLocalPosition({0, 0.4f + 0.2f * i, 0});
            // The torso must be the first child of the body, and the body the only child of the
            // look, because the tests reach it with GetChild(0)->GetChild(0).
            GameObject* torso = GameObject::Create("Torso", &body->GetTransform());
            GameObject* arm = GameObject::Create("RightArm", &torso->GetTransform());
            arm->GetTransform().SetLocalPosition({0.25f, 0.4f, 0});
            hands[i] = GameObject::Create("RightHand", &arm->GetTransform());
            hands[i]->GetTransform().SetLocalPosition({0, -0.3f, 0});
            for (const char* n : {"Head", "LeftArm"})
                GameObject::Create(n, &torso->GetTransform());
            for (const char* n : {"LeftLeg", "RightLeg"})
                GameObject::Create(n, &body->GetTransform());
        }
        looks[1]->SetActive(false);
        // The holder starts directly under the hero, in neither look, so finding it under a hand
        // later proves that the rig moved it there.
        weapons = GameObject::Create("Weapons", &hero->GetTransform());
        animator = hero->AddComponent<Animator>();
        animator->SetController(&controller);
        rig = hero->AddComponent<PoseRig>();
        // The name is given before activation, so the rig already knows what to carry when it
        // starts.
        rig->SetHeldName("Weapons");
        hero->SetActive(true);
    }
    // The world direction of a transform's local +z axis. Its length stays 1, so the dot product
    // of two results is the cosine of the angle between them.
    Vector3 Forward(Transform& t) { return t.GetRotation() * Vector3(0, 0, 1); }

    Application app;
    AnimatorController controller;
    GameObject* hero = nullptr;
    GameObject* looks[2] = {};
    GameObject* hands[2] = {};
    GameObject* weapons = nullptr;
    Animator* animator = nullptr;
    PoseRig* rig = nullptr;
};

TEST_F(PoseRigTwoBodies, PosesTheShownBodyAndCarriesTheWeaponInItsHand) {
    // The second look is inactive at this point, so a count of 2 shows that hidden bodies are
    // collected too.
    EXPECT_EQ(rig->PartCount(PoseRig::Torso), 2);
    animator->Play("Rifle Idle");
    app.Step(DT);
    // Two parents up from the torso is the look itself, which tells which of the two bodies the
    // rig reports.
    EXPECT_EQ(rig->GetPart(PoseRig::Torso)->GetGameObject().GetTransform().GetParent()->GetParent(),
              &looks[0]->GetTransform());
    EXPECT_EQ(weapons->GetTransform().GetParent(), &hands[0]->GetTransform());
    EXPECT_LT(glm::distance(weapons->GetTransform().GetPosition(), hands[0]->GetTransform().GetPosition()),
              1e-4f);
    // Aiming: the weapon faces where the torso faces although the arm is raised.
    Transform& torso = *rig->GetPart(PoseRig::Torso);
    // A cosine of 0.999 allows about 2.6 degrees between the two directions.
    EXPECT_GT(glm::dot(Forward(weapons->GetTransform()), Forward(torso)), 0.999f);
    Quaternion hiddenTorso = looks[1]->GetTransform().GetChild(0)->GetChild(0)->GetLocalRotation();
    // The parts are created without rotation, so a w of 1, the identity, means that the rig has
    // not written to this torso.
    EXPECT_NEAR(std::fabs(hiddenTorso.w), 1.0f, 1e-6f) << "a hidden look keeps its rest pose";

    // The level changes: the other look is shown and the weapon moves into its hand.
    looks[0]->SetActive(false);
    // Nothing is called on the rig: it must notice the change of look by itself during the next
    // step.
    looks[1]->SetActive(true);
    app.Step(DT);
    EXPECT_EQ(weapons->GetTransform().GetParent(), &hands[1]->GetTransform());
    // The weapon hung under the first look's hand, so it would be hidden along with that look if
    // it were not moved.
    EXPECT_TRUE(weapons->IsActiveInHierarchy());
    EXPECT_EQ(rig->GetPart(PoseRig::Torso), looks[1]->GetTransform().GetChild(0)->GetChild(0));
    EXPECT_GT(glm::dot(Forward(weapons->GetTransform()), Forward(*rig->GetPart(PoseRig::Torso))), 0.999f);
}

TEST_F(PoseRigTwoBodies, FreePosesLetTheWeaponTurnWithTheHand) {
    animator->Play("Samba Dancing", 0, 0.25f);
    app.Step(DT);
    Transform& torso = *rig->GetPart(PoseRig::Torso);
    // A cosine below 0.99 means more than about 8 degrees away from the torso's facing. The next
    // check shows where the weapon points instead, along the hand.
    EXPECT_LT(glm::dot(Forward(weapons->GetTransform()), Forward(torso)), 0.99f)
        << "a dancing arm swings the weapon along";
    EXPECT_GT(glm::dot(Forward(weapons->GetTransform()), Forward(hands[0]->GetTransform())), 0.999f);
}

// Yaw in degrees from the forward axis laid flat on the ground, so leaning forward or back does
// not count. Zero is +z and 90 is +x: a forward of (1, 0, 0) gives atan2(1, 0), or 90. The result
// lies between -180 and 180, so differences are plain only while no heading crosses that seam.
float Heading(const Transform& t) {
    Vector3 f = t.GetRotation() * Vector3(0, 0, 1);
    return std::atan2(f.x, f.z) * Math::RAD2DEG;
}

TEST_F(PoseRigTwoBodies, TurnSourcesTurnTheShownLegsAndTorsoAndTheWeaponFollows) {
    // The sources are children of the hero and are created unturned, so they follow its 30 degrees
    // and stand at zero relative to it until they are set below.
    GameObject* legs = GameObject::Create("LegsTurn", &hero->GetTransform());
    GameObject* torsoTurn = GameObject::Create("TorsoTurn", &hero->GetTransform());
    rig->SetTurnSources(&legs->GetTransform(), &torsoTurn->GetTransform());
    hero->GetTransform().SetRotation(Math::Euler({0, 30, 0}));  // the rig's own heading does not count
    animator->Play("Rifle Idle");
    app.Step(DT);
    // The starting headings are kept so that any twist belonging to the idle pose drops out of the
    // comparisons.
    float body0 = Heading(*rig->GetPart(PoseRig::Body)), torso0 = Heading(*rig->GetPart(PoseRig::Torso));

    // These are world angles, so the hero's 30 is added in: 90 in the world is 60 relative to the
    // hero, and -15 is -45.
    legs->GetTransform().SetEulerAngles({0, 30 + 60, 0});
    torsoTurn->GetTransform().SetEulerAngles({0, 30 - 45, 0});
    app.Step(DT);
    EXPECT_NEAR(Heading(*rig->GetPart(PoseRig::Body)) - body0, 60.0f, 0.5f);
    // The torso is a child of the body, yet it must end at -45 and not at 60 - 45 = 15. Its turn
    // is relative to the hero and does not stack on that of the legs.
    EXPECT_NEAR(Heading(*rig->GetPart(PoseRig::Torso)) - torso0, -45.0f, 0.5f);
    EXPECT_GT(glm::dot(Forward(weapons->GetTransform()), Forward(*rig->GetPart(PoseRig::Torso))), 0.999f);

    // The other look turns the same way once it is shown.
    looks[0]->SetActive(false);
    looks[1]->SetActive(true);
    app.Step(DT);
    EXPECT_NEAR(Heading(*rig->GetPart(PoseRig::Body)) - body0, 60.0f, 0.5f);
}

// The variant depends on the family as well as the word: "Hunched" counts for an idle but leaves a
// run Plain. "Flinch" and "Tumble" are enough alone to choose Hit and Dead.
TEST(PoseRigKinds, CreatureWordsChooseTheirVariants) {
    struct {
        const char* clip;
        Kind kind;
        Variant variant;
    } cases[] = {
        {"Lurch Run", Kind::Run, Variant::Lurch},
        {"Hunched Idle", Kind::Idle, Variant::Hunched},
        {"Hit Flinch", Kind::Hit, Variant::Plain},
        {"Flinch", Kind::Hit, Variant::Plain},
        {"Tumble Death", Kind::Dead, Variant::Tumble},
        {"Tumble", Kind::Dead, Variant::Tumble},
        // A family word still wins over the creature words, and the old names keep their poses.
        {"Hit Death", Kind::Dead, Variant::Plain},
        {"Hunched Run", Kind::Run, Variant::Plain},
        {"Sweep Fall", Kind::Dead, Variant::Plain},
        {"Shotgun Idle", Kind::Idle, Variant::Plain},
    };
    for (auto& c : cases) {
        PoseRig::PoseClip clip = PoseRig::Classify(c.clip);
        EXPECT_EQ(clip.kind, c.kind) << c.clip;
        EXPECT_EQ(clip.variant, c.variant) << c.clip;
    }
}

TEST(PoseRigPoses, CreaturePosesReadAsTheirNames) {
    auto at = [](const char* clip, float t, bool looping) {
        return PoseRig::Evaluate(PoseRig::Classify(clip), t, looping);
    };
    // The lurch is its own gait: it rolls the body from side to side and flails the arms forward.
    EXPECT_GT(PoseDistance("Lurch Run", "Pistol Run"), 10.0f);
    // The threshold is lower than for the lurch, as a hunched idle need differ less from the plain
    // one.
    EXPECT_GT(PoseDistance("Hunched Idle", "Idle"), 5.0f);
    PoseRig::Pose lurch = at("Lurch Run", 0.25f, true);
    // The roll changes sides during the cycle, so only its size is checked.
    EXPECT_GT(std::fabs(lurch[PoseRig::Body].euler.z), 5.0f);
    // The arms are judged by their sum, so they may be at different points of the flail: -10 and
    // -35 make -45, which passes.
    EXPECT_LT(lurch[PoseRig::LeftArm].euler.x + lurch[PoseRig::RightArm].euler.x, -40.0f) << "arms forward";
    EXPECT_GT(lurch[PoseRig::Torso].euler.x, 10.0f) << "leaning into the chase";

    // A hit starts and ends at rest, knocked back and up in between; a looping clip does not repeat it.
    for (float t : {0.0f, 1.0f}) {
        PoseRig::Pose p = at("Hit Flinch", t, false);
        for (int part = 0; part < PoseRig::PART_COUNT; ++part) {
            EXPECT_NEAR(glm::length(p[part].euler), 0.0f, 1e-3f) << "t " << t << " part " << part;
            EXPECT_NEAR(glm::length(p[part].offset), 0.0f, 1e-4f) << "t " << t << " part " << part;
        }
    }
    PoseRig::Pose blow = at("Hit Flinch", 0.12f, false);
    // Forward is +z, so a negative offset is a push backwards, and a negative x on the head tips
    // it back.
    EXPECT_LT(blow[PoseRig::Body].offset.z, -0.08f);
    EXPECT_LT(blow[PoseRig::Head].euler.x, -15.0f);
    // If the time wrapped, 1.12 would become 0.12 and give the knock of more than 0.08 just
    // checked. It has to hold the resting end instead.
    EXPECT_NEAR(at("Hit Flinch", 1.12f, true)[PoseRig::Body].offset.z, 0.0f, 1e-4f);

    // The tumble hops first, then lies on its back, thrown back from where it stood, whatever the
    // amplitude; the limbs stay up off the ground.
    EXPECT_GT(at("Tumble Death", 0.2f, false)[PoseRig::Body].offset.y, 0.05f);
    // A pose scaled as a whole would lie at only -45 degrees with amplitude 0.5, so the final
    // lying angle must not depend on the amplitude.
    for (float amplitude : {1.0f, 0.5f}) {
        PoseRig::Pose lying = PoseRig::Evaluate(PoseRig::Classify("Tumble Death"), 1.0f, false, amplitude);
        EXPECT_NEAR(lying[PoseRig::Body].euler.x, -90.0f, 1.0f) << amplitude;
        EXPECT_LT(lying[PoseRig::Body].offset.y, 0.0f) << amplitude;
        EXPECT_LT(lying[PoseRig::Body].offset.z, 0.0f) << amplitude;
    }
    // Also the reference for the last check, where a wrapped 2.5 would be 0.5, in the middle of
    // the tumble.
    PoseRig::Pose lying = at("Tumble Death", 1.0f, false);
    EXPECT_LT(lying[PoseRig::LeftLeg].euler.x, -20.0f);
    EXPECT_LT(lying[PoseRig::LeftArm].euler.x, -40.0f);
    // Lying still: the end of a looping tumble does not start it again.
    EXPECT_NEAR(at("Tumble Death", 2.5f, true)[PoseRig::Body].euler.x, lying[PoseRig::Body].euler.x, 1e-3f);
}

TEST(PoseRigPoses, OnlyAHitFlashesAndTheFlashFadesEarly) {
    PoseRig::PoseClip hit = PoseRig::Classify("Hit Flinch");
    EXPECT_FLOAT_EQ(PoseRig::FlashOf(hit, 0.0f), 1.0f);
    float last = 1.0f;
    // The flash must fall strictly from sample to sample and still be visible before 0.6. From
    // there on it must be exactly zero, also for times past the end of the clip.
    for (float t = 0.05f; t < 0.6f; t += 0.05f) {
        float f = PoseRig::FlashOf(hit, t);
        EXPECT_LT(f, last) << t;
        EXPECT_GT(f, 0.0f) << t;
        last = f;
    }
    for (float t : {0.6f, 0.9f, 1.0f, 3.0f})
        EXPECT_EQ(PoseRig::FlashOf(hit, t), 0.0f) << t;
    for (const char* other : {"Lurch Run", "Tumble Death", "Idle", "Pistol Shot"})
        EXPECT_EQ(PoseRig::FlashOf(PoseRig::Classify(other), 0.0f), 0.0f) << other;
}

// A creature with two mesh renderers (one with a tint of its own) that runs and takes a hit on a
// trigger, as the enemy controller is authored.
class PoseRigHitFlash : public ::testing::Test {
protected:
    void SetUp() override {
        controller.AddParameter("Hit", AnimatorParameterType::Trigger);
        AnimatorLayer& base = controller.AddLayer("Base");
        controller.AddState(base, "Lurch Run", 0.6f);
        controller.AddState(base, "Hit Flinch", 0.3f, false);
        AnimatorTransition toHit;
        // No source state is named here, while the way back names both ends. The tests rely on
        // this transition firing from "Lurch Run".
        toHit.to = "Hit Flinch";
        toHit.duration = 0.03f;
        toHit.conditions.push_back({"Hit", AnimatorConditionMode::If, 0.0f});
        AnimatorTransition back;
        back.from = "Hit Flinch";
        back.to = "Lurch Run";
        // The way back has no condition and waits for the end of the flinch. That is 0.3 seconds,
        // or 18 steps, so the 30 steps of the flash test leave 12 for the blend.
        back.exitTime = 1.0f;
        back.duration = 0.05f;
        base.transitions = {toHit, back};
        std::string error;
        ASSERT_TRUE(controller.Build(error)) << error;
        glow.SetColor(Material::EmissionColorId(), Color(0.2f, 0.1f, 0.0f));

        creature = GameObject::Create("Creature");
        creature->SetActive(false);
        // This creature has no arms or legs, so the rig also has to work with parts missing.
        GameObject* body = GameObject::Create("Body", &creature->GetTransform());
        GameObject* torso = GameObject::Create("Torso", &body->GetTransform());
        skin = torso->AddComponent<MeshRenderer>();
        skin->SetSharedMaterial(&glow);
        GameObject* head = GameObject::Create("Head", &torso->GetTransform());
        eye = head->AddComponent<MeshRenderer>();
        // The eye starts with a property block of its own and the skin with none, which covers
        // both cases of giving a look back.
        MaterialPropertyBlock tint;
        tint.SetColor(Material::ColorId(), Color(1, 0, 0));
        eye->SetPropertyBlock(tint);
        animator = creature->AddComponent<Animator>();
        animator->SetController(&controller);
        rig = creature->AddComponent<PoseRig>();
        creature->SetActive(true);
        // One step puts the rig into the run, so each test begins from a creature that is already
        // posed.
        app.Step(DT);
    }
    // Reads only the renderer's property block, never its material. The result of -1 in each
    // channel stands for "no emission set", which keeps that case apart from black.
    static Color Emission(const Renderer& r) {
        Color c;
        return r.PropertyBlock().TryGetColor(Material::EmissionColorId(), c) ? c : Color(-1, -1, -1, -1);
    }
    // The trigger takes effect during the step, so the tests see the creature one frame into the
    // blow, while the flash is still strong.
    void Hit() {
        animator->SetTrigger("Hit");
        app.Step(DT);
    }

    Application app;
    AnimatorController controller;
    Material glow{"Lit"};
    GameObject* creature = nullptr;
    MeshRenderer* skin = nullptr;
    MeshRenderer* eye = nullptr;
    Animator* animator = nullptr;
    PoseRig* rig = nullptr;
};

TEST_F(PoseRigHitFlash, AHitFlashesEveryRendererWhiteAndGivesTheirOwnLookBack) {
    EXPECT_TRUE(skin->PropertyBlock().IsEmpty());
    // A tint given after the rig found its renderers is the one that comes back.
    MaterialPropertyBlock blue;
    // The eye was red when the rig started. A look stored at that time would bring red back, so
    // the rig has to respect the block as it is when the hit lands.
    blue.SetColor(Material::ColorId(), Color(0, 0, 1));
    eye->SetPropertyBlock(blue);
    Hit();
    EXPECT_GT(rig->AppliedFlash(), 0.8f);
    EXPECT_GT(Emission(*skin).r, 0.8f);
    EXPECT_GT(Emission(*skin).b, 0.8f) << "white, not the material's own glow";
    EXPECT_GT(Emission(*eye).g, 0.8f);
    Color tint;
    ASSERT_TRUE(eye->PropertyBlock().TryGetColor(Material::ColorId(), tint));
    EXPECT_EQ(tint, Color(0, 0, 1)) << "the renderer's own tint stays while it flashes";

    for (int i = 0; i < 30; ++i)
        app.Step(DT);
    EXPECT_EQ(rig->AppliedFlash(), 0.0f);
    EXPECT_EQ(rig->AppliedKind(0), Kind::Run) << "back to the chase";
    // The block must be empty, not filled with a neutral emission, as that would still override
    // the material's own glow.
    EXPECT_TRUE(skin->PropertyBlock().IsEmpty()) << "the skin draws with its material again";
    ASSERT_TRUE(eye->PropertyBlock().TryGetColor(Material::ColorId(), tint));
    EXPECT_EQ(tint, Color(0, 0, 1));
    EXPECT_EQ(Emission(*eye).r, -1.0f) << "no emission of the flash is left behind";
}

TEST_F(PoseRigHitFlash, APooledCreaturePutAwayMidBlowComesBackUnflashed) {
    Hit();
    ASSERT_GT(Emission(*skin).r, 0.5f);
    creature->SetActive(false);
    // Checked without a step in between: deactivating the creature must restore the renderers at
    // once, since it is no longer updated while inactive.
    EXPECT_TRUE(skin->PropertyBlock().IsEmpty());
    creature->SetActive(true);
    app.Step(DT);
    EXPECT_EQ(rig->AppliedFlash(), 0.0f);
    EXPECT_TRUE(skin->PropertyBlock().IsEmpty());
}

TEST_F(PoseRigHitFlash, AClearFlashColourTurnsTheFlashOff) {
    // The colour is still white and only its alpha is zero, so alpha alone switches the flash off.
    // The flinch pose must play all the same.
    rig->SetHitFlash(Color(1, 1, 1, 0));
    Hit();
    EXPECT_EQ(rig->AppliedKind(0), Kind::Hit);
    EXPECT_EQ(rig->AppliedFlash(), 0.0f);
    EXPECT_TRUE(skin->PropertyBlock().IsEmpty());
}
