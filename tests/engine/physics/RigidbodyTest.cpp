/*
 * Checks how a Rigidbody turns forces, impulses, torque, drag, teleports and activation into
 * motion. Ball builds a sphere with a body and a force behaviour, the test adjusts them, RunSteps
 * advances whole physics steps, and the resulting velocity or transform is compared with a value
 * worked out from STEP (0.02 s). Settings have to be made between Ball and the first RunSteps,
 * because the expected values count every step from the start.
 */
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace PhysicsTests {

// Adds the same force in every physics step, as a steering behaviour would.
class ConstantForce : public Behaviour {
    ENGINE_OBJECT(ConstantForce, Behaviour)
public:
    // Zero by default, so a Ball whose test never sets this field is not pushed at all.
    Vector3 force{0.0f};
    ForceMode mode = ForceMode::Force;
    // Counts FixedUpdate calls, so a test can show that the behaviour ran exactly once per physics
    // step.
    int steps = 0;

protected:
    void FixedUpdate() override {
        ++steps;
        // A force lasts for a single step, so a steady push has to be added again here each time.
        GetComponent<Rigidbody>()->AddForce(force, mode);
    }
};
ENGINE_REGISTER(ConstantForce, t) {}

}  // namespace PhysicsTests

namespace {

// Positive magnitude of the gravity the expectations assume; the minus sign is added where a
// velocity is computed.
constexpr float G = 9.81f;

struct Body {
    GameObject* go;
    Rigidbody* rb;
    PhysicsTests::ConstantForce* push;
};

// The radius of 0.5 is relied on by the resting heights and contact distances below. Angular drag
// is cleared so that only the damping a test asks for plays a part.
Body Ball(Vector3 position, float mass) {
    GameObject* go = GameObject::Create("Ball");
    go->GetTransform().SetPosition(position);
    go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetAngularDrag(0);
    return {go, rb, go->AddComponent<PhysicsTests::ConstantForce>()};
}

// An upward force of `lift` × weight, in each of the modes that act over a step.
struct LiftCase {
    const char* name;
    ForceMode mode;
    float lift;  // fraction of the weight
};

// Shared by a TEST_P and a plain TEST_F; GetParam may be called only in the TEST_P.
class ContinuousForce : public PhysicsFixture, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(ContinuousForce, AcceleratesByGravityLessTheLiftUntilItRestsOnTheGround) {
    const LiftCase& c = GetParam();
    Ground();
    const float mass = 3.0f;
    Body ball = Ball({0, 2.5f, 0}, mass);
    // Force mode is divided by the mass, so the weight must include it: 0.5 × 3 × 9.81 = 14.715 N
    // for half lift. Acceleration mode ignores the mass: 0.9 × 9.81 = 8.829 m/s².
    float perStep = c.mode == ForceMode::Force ? c.lift * mass * G : c.lift * G;
    ball.push->force = Vector3(0, perStep, 0);
    ball.push->mode = c.mode;

    RunSteps(10);  // 0.2 s in free flight: falls 0.196 × (1 - lift) m at most
    // With half lift this is -9.81 × 0.5 × 0.2 = -0.981 m/s.
    float expectedVy = -G * (1.0f - c.lift) * 10 * STEP;
    EXPECT_NEAR(ball.rb->GetVelocity().y, expectedVy, 0.02f);
    EXPECT_EQ(ball.push->steps, 10);

    RunSteps(400);  // 8 s: long enough to land at any lift below 1 and come to rest
    // A resting centre lies one radius above the ground. The bottom of the ball starts 2 m up, and
    // even at 0.9 lift, falling at 0.981 m/s², it lands after about 2 s.
    EXPECT_NEAR(ball.go->GetTransform().GetPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(ball.rb->GetVelocity()), 0.0f, 0.05f);
    EXPECT_NEAR(ball.go->GetTransform().GetPosition().x, 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ContinuousForce,
                         ::testing::Values(LiftCase{"NoLift", ForceMode::Force, 0.0f},
                                           LiftCase{"HalfWeightForce", ForceMode::Force, 0.5f},
                                           LiftCase{"NinetyPercentAcceleration", ForceMode::Acceleration,
                                                    0.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContinuousForce, AForceOnlyActsInTheStepItWasAddedFor) {
    Body ball = Ball({0, 10, 0}, 1.0f);
    ball.rb->SetUseGravity(false);
    ball.rb->AddForce({5, 0, 0});  // outside the fixed step: consumed by the next step only
    RunSteps(5);
    // One step of 5 N on 1 kg gives 5 × 0.02 = 0.1 m/s; a force that stayed on for all five steps
    // would give 0.5.
    EXPECT_NEAR(ball.rb->GetVelocity().x, 5 * STEP, 1e-4f);
}

struct ImpulseCase {
    const char* name;
    ForceMode mode;
    float mass;
    float expectedVx;
};
class Impulses : public PhysicsFixture, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(Impulses, ChangeVelocityAtOnce) {
    const ImpulseCase& c = GetParam();
    Body ball = Ball({0, 10, 0}, c.mass);
    ball.rb->SetUseGravity(false);
    ball.rb->AddForce({4, 0, 0}, c.mode);
    // Read without running a step, because these modes must change the velocity inside AddForce
    // itself. An impulse of 4 on 2 kg gives 2 m/s, while a velocity change of 4 gives 4 m/s
    // whatever the mass.
    EXPECT_NEAR(ball.rb->GetVelocity().x, c.expectedVx, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Impulses,
    ::testing::Values(ImpulseCase{"ImpulseDividesByMass", ForceMode::Impulse, 2.0f, 2.0f},
                      ImpulseCase{"VelocityChangeIgnoresMass", ForceMode::VelocityChange, 2.0f, 4.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, GravityOffKeepsVelocityAndDragSlowsIt) {
    Body free = Ball({0, 5, 0}, 1.0f);
    Body dragged = Ball({5, 5, 0}, 1.0f);
    free.rb->SetUseGravity(false);
    dragged.rb->SetUseGravity(false);
    dragged.rb->SetDrag(2.0f);
    free.rb->SetVelocity({0, 0, 3});
    dragged.rb->SetVelocity({0, 0, 3});
    RunSteps(50);
    EXPECT_NEAR(free.go->GetTransform().GetPosition().y, 5.0f, 1e-4f);
    EXPECT_NEAR(free.rb->GetVelocity().z, 3.0f, 1e-4f);
    // Fifty steps are one second, so 3 m/s covers 3 m.
    EXPECT_NEAR(free.go->GetTransform().GetPosition().z, 3.0f, 1e-3f);
    // Drag divides the velocity by 1 + drag × STEP in every step: 3 / 1.04^50 is about 0.42 m/s.
    // The continuous formula 3 × e^-2 would give 0.41 and miss the tolerance.
    EXPECT_NEAR(dragged.rb->GetVelocity().z, 3.0f * std::pow(1.0f / (1.0f + 2.0f * STEP), 50.0f), 1e-3f);
}

TEST_F(PhysicsFixture, FrozenRotationStaysUprightWhenHitOffCentre) {
    Ground();
    // The two capsules stand 10 m apart so that they can't disturb each other.
    auto make = [&](float x, bool freeze) {
        GameObject* go = Make("Leader", {x, 1.0f, 0});
        go->AddComponent<CapsuleCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetFreezeRotation(freeze);
        return go;
    };
    GameObject* frozen = make(0, true);
    GameObject* loose = make(10, false);
    for (GameObject* go : {frozen, loose}) {
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetAngularVelocity({0, 0, 0});
        // VelocityChange makes the spin about z independent of the capsule's inertia, so both
        // bodies get the same kick.
        rb->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
    }
    RunSteps(20);
    Vector3 upFrozen = frozen->GetTransform().Up();
    Vector3 upLoose = loose->GetTransform().Up();
    // The y of the up vector is the cosine of the tilt: 0.999 allows under 3 degrees, while 0.99
    // demands more than 8.
    EXPECT_GT(upFrozen.y, 0.999f);
    EXPECT_LT(upLoose.y, 0.99f);
}

TEST_F(PhysicsFixture, MovingATransformTeleportsADynamicBodyAndKinematicBodiesFollowTheirTransform) {
    Body ball = Ball({0, 5, 0}, 1.0f);
    ball.rb->SetUseGravity(false);
    ball.rb->SetVelocity({1, 0, 0});
    RunSteps(1);
    ball.go->GetTransform().SetPosition({-20, 5, 0});
    RunSteps(1);
    // The step starts from the new place and adds one step of motion: -20 + 0.02.
    EXPECT_NEAR(ball.go->GetTransform().GetPosition().x, -20 + STEP, 1e-4f);
    EXPECT_NEAR(ball.rb->GetVelocity().x, 1.0f, 1e-4f);  // velocity kept

    Body platform = Ball({5, 5, 0}, 1.0f);
    platform.rb->SetKinematic(true);
    RunSteps(10);
    // Exact comparison is intended, since the simulation must not integrate a kinematic pose at
    // all.
    EXPECT_EQ(platform.go->GetTransform().GetPosition(), Vector3(5, 5, 0));  // no gravity on kinematic
    EXPECT_EQ(platform.rb->GetVelocity(), Vector3(0.0f));
    platform.go->GetTransform().SetPosition({5, 7, 0});
    RunSteps(1);
    EXPECT_EQ(platform.go->GetTransform().GetPosition(), Vector3(5, 7, 0));
}

TEST_F(PhysicsFixture, KinematicBodyPushesADynamicOne) {
    Ground();
    Body pusher = Ball({0, 0.5f, 0}, 1.0f);
    pusher.rb->SetKinematic(true);
    Body pushed = Ball({1.2f, 0.5f, 0}, 1.0f);
    for (int i = 1; i <= 30; ++i) {
        pusher.go->GetTransform().SetPosition({i * 0.05f, 0.5f, 0});
        RunSteps(1);
    }
    // The pusher ends at 30 × 0.05 = 1.5, and two radii of 0.5 put the pushed centre near 2.5 or
    // beyond. The bound of 2.0 leaves room for some overlap in the contact.
    EXPECT_GT(pushed.go->GetTransform().GetPosition().x, 2.0f);
}

TEST_F(PhysicsFixture, InterpolatedPoseLiesBetweenTheLastTwoSteps) {
    Body ball = Ball({0, 5, 0}, 1.0f);
    ball.rb->SetUseGravity(false);
    ball.rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    ball.rb->SetVelocity({1, 0, 0});
    RunSteps(3);
    App().Step(STEP * 0.5f);  // half a step: no physics step in this frame
    Vector3 p;
    Quaternion q;
    ball.rb->GetInterpolatedPose(p, q);
    // Halfway between the second step (0.04) and the third (0.06) is 0.05. The transform itself
    // stays at the third step.
    EXPECT_NEAR(p.x, 2.5f * STEP, 1e-4f);
    EXPECT_NEAR(ball.go->GetTransform().GetPosition().x, 3 * STEP, 1e-4f);
}

TEST_F(PhysicsFixture, DeactivatedBodyLeavesTheWorldAndComesBackWithItsVelocity) {
    Body ball = Ball({0, 5, 0}, 1.0f);
    ball.rb->SetUseGravity(false);
    ball.rb->SetVelocity({2, 0, 0});
    RunSteps(1);
    ball.go->SetActive(false);
    EXPECT_FALSE(ball.rb->IsInWorld());
    // The ball's centre is at x = 0.04 with radius 0.5, so this ray would hit it if the body were
    // still in the world.
    EXPECT_FALSE(Physics::Raycast({0, 5, -5}, {0, 0, 1}));
    RunSteps(5);
    EXPECT_NEAR(ball.go->GetTransform().GetPosition().x, 2 * STEP, 1e-4f);
    ball.go->SetActive(true);
    // Cast before any further step, so reactivation must put the body back into queries at once.
    EXPECT_TRUE(Physics::Raycast({2 * STEP, 5, -5}, {0, 0, 1}));
    RunSteps(1);
    // Five inactive steps add nothing; the one after reactivation moves from 0.04 to 0.08 with the
    // old 2 m/s.
    EXPECT_NEAR(ball.go->GetTransform().GetPosition().x, 4 * STEP, 1e-4f);
}

}  // namespace
