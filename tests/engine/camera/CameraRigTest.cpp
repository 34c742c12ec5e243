/*
 * Checks how a camera brain chooses among virtual cameras by priority, blends between them and
 * writes the resulting pose to its own object. The fixture sets up one target, one object with the
 * brain and one virtual camera, and the tests add further cameras or move the target. Nothing is
 * placed until RunFrames lets the engine update, so each test changes the scene, runs a number of
 * frames and then reads the transform. Expected values follow from the offsets and from frames of
 * 1/60 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Must match the frame length of RunFrames without a time argument, since Mover steps by this
// constant and not by the engine's clock.
constexpr float DT = 1.0f / 60.0f;

// Moves its object in Update, like the follow point that tracks the squad every frame.
class Mover : public Behaviour {
    ENGINE_OBJECT_TEMPLATE(Mover, Behaviour)
public:
    Vector3 velocity{0, 0, 0};

protected:
    void Update() override { GetTransform().SetPosition(GetTransform().GetPosition() + velocity * DT); }
};

float Distance(Vector3 a, Vector3 b) {
    return glm::length(a - b);
}

class CameraRigTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        target = GameObject::Create("Pin");
        cameraObject = GameObject::Create("SquadCamera");
        // Far from any pose the tests expect, so a brain that never moved the camera cannot pass
        // by chance.
        cameraObject->GetTransform().SetPosition({100, 100, 100});
        brain = cameraObject->AddComponent<CameraBrain>();
        follow = MakeCamera("TopDown", {0, 10, -10});
    }
    VirtualCamera* MakeCamera(const char* name, Vector3 offset, int priority = 10) {
        GameObject* go = GameObject::Create(name);
        // Kept inactive until it is set up, so the brain never sees a half-configured camera.
        // Activating it last also makes it the latest enabled, which decides between equal
        // priorities.
        go->SetActive(false);
        auto* cam = go->AddComponent<VirtualCamera>();
        cam->SetFollow(&target->GetTransform());
        cam->SetLookAt(&target->GetTransform());
        cam->SetFollowOffset(offset);
        // No damping by default, so positions are exact after one frame; tests that need it turn
        // it on.
        cam->SetDamping({0, 0, 0});
        cam->SetPriority(priority);
        go->SetActive(true);
        return cam;
    }
    Transform& Cam() { return cameraObject->GetTransform(); }
    Vector3 Forward() { return Cam().GetRotation() * Vector3(0, 0, 1); }

    GameObject* target = nullptr;
    GameObject* cameraObject = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* follow = nullptr;
};

TEST_F(CameraRigTest, RigidFollowPlacesTheCameraAtTheOffsetLookingAtTheTarget) {
    target->GetTransform().SetPosition({5, 0, 5});
    RunFrames(1);
    EXPECT_LT(Distance(Cam().GetPosition(), {5, 10, -5}), 1e-4f);
    // From the camera to the target is the offset reversed. A dot product above 0.9999 allows an
    // error of about 0.8 degrees.
    Vector3 toTarget = glm::normalize(Vector3(0, -10, 10));
    EXPECT_GT(glm::dot(Forward(), toTarget), 0.9999f);
    EXPECT_EQ(brain->LiveCamera(), follow);
    EXPECT_TRUE(follow->IsLive());
}

TEST_F(CameraRigTest, FollowPointWrittenInTheFrameIsUsedInThatFrame) {
    auto* mover = target->AddComponent<Mover>();
    mover->velocity = {60, 0, 0};  // one unit a frame
    RunFrames(5);
    EXPECT_NEAR(target->GetTransform().GetPosition().x, 5.0f, 1e-4f);
    // A brain that read the target before Mover's Update would be one frame behind, at x = 4.
    EXPECT_NEAR(Cam().GetPosition().x, 5.0f, 1e-4f) << "no frame of lag behind the follow point";
}

TEST_F(CameraRigTest, DampingCoversMostOfAJumpInItsTime) {
    follow->SetDamping({0.5f, 0.5f, 0.5f});
    RunFrames(1);
    EXPECT_LT(Distance(Cam().GetPosition(), {0, 10, -10}), 1e-4f) << "the first placement is not damped";
    target->GetTransform().SetPosition({10, 0, 0});
    RunFrames(6);  // 0.1 s
    float early = Cam().GetPosition().x;
    // With 1% of the distance left after 0.5 s, an exponential approach is at about 6.0 after 0.1
    // s; the wide bounds only rule out no movement and a jump.
    EXPECT_GT(early, 1.0f);
    EXPECT_LT(early, 9.0f);
    RunFrames(24);  // 0.5 s in all
    EXPECT_NEAR(Cam().GetPosition().x, 9.9f, 0.05f) << "99% of the jump after the damping time";
    RunFrames(60);
    EXPECT_NEAR(Cam().GetPosition().x, 10.0f, 1e-3f);
}

TEST_F(CameraRigTest, DampedCameraStandsStillWhenTimeIsFrozen) {
    follow->SetDamping({0.5f, 0.5f, 0.5f});
    RunFrames(1);
    target->GetTransform().SetPosition({10, 0, 0});
    Time::SetTimeScale(0.0f);
    RunFrames(30);
    // Set back before the check, so that time runs normally again whatever the result.
    Time::SetTimeScale(1.0f);
    EXPECT_NEAR(Cam().GetPosition().x, 0.0f, 1e-4f);
}

TEST_F(CameraRigTest, HigherPriorityCameraBlendsInOverTheBlendTime) {
    brain->SetBlendTime(1.0f);
    RunFrames(1);
    // Added only after a first frame, so that there is already a live camera to blend from.
    VirtualCamera* close = MakeCamera("Close", {0, 2, -2}, 20);
    RunFrames(30);  // half the blend
    EXPECT_EQ(brain->LiveCamera(), close);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->BlendingFrom(), follow);
    // The tolerance is a little more than one frame, 1/60 = 0.017, so it does not matter whether
    // the blend's first frame counts.
    EXPECT_NEAR(brain->BlendProgress(), 0.5f, 0.02f);
    EXPECT_NEAR(Cam().GetPosition().y, 6.0f, 0.2f) << "halfway between y 10 and y 2 (ease in-out)";
    RunFrames(31);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_LT(Distance(Cam().GetPosition(), {0, 2, -2}), 1e-4f);
    EXPECT_FALSE(follow->IsLive());
}

TEST_F(CameraRigTest, BothCamerasKeepMovingDuringABlend) {
    brain->SetBlendTime(1.0f);
    auto* mover = target->AddComponent<Mover>();
    mover->velocity = {6, 0, 0};
    RunFrames(1);
    MakeCamera("Close", {0, 2, -2}, 20);
    RunFrames(30);
    float x = target->GetTransform().GetPosition().x;
    // Both offsets have x = 0, so any mix of the two poses lies at the target's x, 3.1 after 31
    // frames. An outgoing pose frozen at 0.1 would pull the camera back to about 1.6.
    EXPECT_NEAR(Cam().GetPosition().x, x, 1e-3f) << "both sides follow the moving target";
}

TEST_F(CameraRigTest, ACameraThatGoesAwayMidBlendIsLeftFromItsLastPose) {
    brain->SetBlendTime(1.0f);
    RunFrames(1);
    MakeCamera("Close", {0, 2, -2}, 20);
    RunFrames(30);
    Vector3 before = Cam().GetPosition();
    follow->GetGameObject().SetActive(false);
    target->GetTransform().SetPosition({0, 0, 0});
    RunFrames(1);
    // The two poses are about 11.3 apart, so a cut to the new camera halfway through would move it
    // by some 5.7; one eased frame stays below 0.3.
    EXPECT_LT(Distance(Cam().GetPosition(), before), 0.3f) << "no jump";
    RunFrames(40);
    EXPECT_LT(Distance(Cam().GetPosition(), {0, 2, -2}), 1e-4f);
}

TEST_F(CameraRigTest, DeactivatingTheLiveCameraSwitchesToTheNextAndNoneLeavesTheCameraAlone) {
    brain->SetBlendTime(0.0f);
    VirtualCamera* close = MakeCamera("Close", {0, 2, -2}, 20);
    RunFrames(1);
    EXPECT_EQ(brain->LiveCamera(), close);
    close->GetGameObject().SetActive(false);
    RunFrames(1);
    EXPECT_EQ(brain->LiveCamera(), follow);
    EXPECT_LT(Distance(Cam().GetPosition(), {0, 10, -10}), 1e-4f) << "a zero blend cuts";
    // Disabling the component must count just like deactivating its object, which was used above.
    // With no camera left, the position set next has to stay.
    follow->SetEnabled(false);
    Cam().SetPosition({7, 7, 7});
    RunFrames(1);
    EXPECT_EQ(brain->LiveCamera(), nullptr);
    EXPECT_EQ(Cam().GetPosition(), Vector3(7, 7, 7));
}

TEST_F(CameraRigTest, EqualPrioritiesGoToTheCameraEnabledLast) {
    brain->SetBlendTime(0.0f);
    VirtualCamera* second = MakeCamera("Second", {0, 3, -3});
    RunFrames(1);
    EXPECT_EQ(brain->LiveCamera(), second);
    // Switching it off and on makes it the one enabled last, although it was created first.
    follow->GetGameObject().SetActive(false);
    follow->GetGameObject().SetActive(true);
    RunFrames(1);
    EXPECT_EQ(brain->LiveCamera(), follow);
}

TEST_F(CameraRigTest, LookAtTargetOnTheCameraKeepsTheRotationAndStaysFinite) {
    // With no offset the camera sits on its look-at target, so the direction between them has zero
    // length, and normalising it would give NaN.
    follow->SetFollowOffset({0, 0, 0});
    Cam().SetRotation(Math::Euler({0, 45, 0}));
    follow->GetTransform().SetRotation(Math::Euler({0, 45, 0}));
    RunFrames(2);
    Quaternion q = Cam().GetRotation();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    EXPECT_NEAR(Math::ToEuler(q).y, 45.0f, 1e-3f);
}

TEST_F(CameraRigTest, DestroyedTargetsLeaveTheCameraWhereItWas) {
    target->GetTransform().SetPosition({3, 0, 0});
    RunFrames(1);
    Vector3 placed = Cam().GetPosition();
    Object::Destroy(target);
    RunFrames(3);
    // The virtual camera must report null after the destruction and not keep a pointer to the dead
    // transform.
    EXPECT_EQ(follow->GetFollow(), nullptr);
    EXPECT_LT(Distance(Cam().GetPosition(), placed), 1e-4f);
}

}  // namespace
