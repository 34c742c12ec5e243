/*
 * Checks what raycasts, linecasts and overlap queries find, in which order, and how layer masks
 * and the trigger setting filter them; further tests cover layer names and the layer collision
 * matrix. RaycastTest lines boxes up along +z and OverlapTest spreads spheres over growing radii,
 * so each expected distance and order can be worked out from the positions. The queries run
 * against the scene as it stands, without a physics step first. PhysicsFixture resets the
 * collision matrix and the global trigger setting after each test, so tests may change them
 * freely.
 */
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Ray.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace {

// Layer numbers, not masks: a query needs LayerMask::Of around them.
constexpr int L_A = 8, L_B = 9;

// Along +z from the origin: a trigger at 3 (A), boxes at 5 (A), 10 (B) and 15 (A).
class RaycastTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // The near face is half the depth in front of the centre, which gives the distances in the
        // cases: 3 − 0.25 = 2.75 here, then 4.5, 9.5 and 14.5 for the boxes.
        StaticBox("Trigger3", {0, 0, 3}, {2, 2, 0.5f}, L_A)->SetTrigger(true);
        StaticBox("Box5", {0, 0, 5}, {2, 2, 1}, L_A);
        StaticBox("Box10", {0, 0, 10}, {2, 2, 1}, L_B);
        StaticBox("Box15", {0, 0, 15}, {2, 2, 1}, L_A);
    }
};

struct RayCase {
    const char* name;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    // Not looked at when no hit is expected, as the test returns before comparing it.
    float distance;
};
class NearestHit : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(NearestHit, IsTheNearestColliderTheMaskAndTriggerChoiceLetThrough) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    // The direction has length 2 on purpose: distances must still come out in world units, 4.5 for
    // Box5 and not 2.25, so the query has to normalize it.
    bool found = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) {
        // A miss must leave no collider in the result, so callers cannot pick up a stale one.
        EXPECT_EQ(hit.collider, nullptr);
        return;
    }
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at the origin and runs along +z, so the hit point's z equals the distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearestHit,
    ::testing::Values(
        RayCase{"EverythingWithoutTriggers", LayerMask::Everything(), QueryTriggerInteraction::Ignore,
                Physics::INFINITE_DISTANCE, "Box5", 4.5f},
        RayCase{"EverythingWithTriggers", LayerMask::Everything(), QueryTriggerInteraction::Collide,
                Physics::INFINITE_DISTANCE, "Trigger3", 2.75f},
        RayCase{"GlobalSettingIncludesTriggers", LayerMask::Everything(), QueryTriggerInteraction::UseGlobal,
                Physics::INFINITE_DISTANCE, "Trigger3", 2.75f},
        RayCase{"OnlyLayerB", LayerMask::Of(L_B), QueryTriggerInteraction::Collide,
                Physics::INFINITE_DISTANCE, "Box10", 9.5f},
        RayCase{"AllButLayerA", ~LayerMask::Of(L_A), QueryTriggerInteraction::Collide,
                Physics::INFINITE_DISTANCE, "Box10", 9.5f},
        RayCase{"NothingMask", LayerMask::Nothing(), QueryTriggerInteraction::Collide,
                Physics::INFINITE_DISTANCE, nullptr, 0},
        RayCase{"TooShort", LayerMask::Everything(), QueryTriggerInteraction::Ignore, 4.0f, nullptr, 0},
        RayCase{"JustLongEnough", LayerMask::Everything(), QueryTriggerInteraction::Ignore, 4.6f, "Box5",
                4.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, RaycastAllListsEveryColliderOnceNearestFirst) {
    std::vector<RaycastHit> hits = Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
    std::vector<std::string> names;
    for (auto& h : hits)
        names.push_back(h.collider->GetGameObject().GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Trigger3", "Box5", "Box10", "Box15"}));

    // Layer A without triggers leaves two boxes, which exactly fill the buffer; Box10 between them
    // is skipped and takes up no slot.
    RaycastHit buffer[2];
    int n = Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer, 2, Physics::INFINITE_DISTANCE,
                                     LayerMask::Of(L_A), QueryTriggerInteraction::Ignore);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(buffer[0].collider->GetGameObject().GetName(), "Box5");
    EXPECT_EQ(buffer[1].collider->GetGameObject().GetName(), "Box15");
}

TEST_F(RaycastTest, AZeroDirectionHitsNothing) {
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
    // The same origin with a real direction does hit, so the miss above is due to the zero vector
    // and not to an empty scene.
    EXPECT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));
}

// Uses plain TEST, so no fixture sets up an application; the queries must then report nothing
// instead of failing.
TEST(PhysicsWithoutApplication, QueriesFindNothing) {
    Collider* buffer[4] = {};
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 100, buffer, 4), 0);
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 10}));
}

// Without a trigger argument a linecast ignores triggers, whereas the raycasts above follow the
// global setting; the last check asks for them explicitly and is stopped at 2.75.
TEST_F(RaycastTest, LinecastIsBlockedBySolidsButNotByTriggers) {
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4}));    // through the trigger only
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 4.6f}));  // into the first box
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 12}, LayerMask::Nothing()));
    EXPECT_TRUE(
        Physics::Linecast({0, 0, 0}, {0, 0, 4}, LayerMask::Everything(), QueryTriggerInteraction::Collide));
}

TEST_F(RaycastTest, QueriesSeeTransformWritesOfTheSameFrame) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::Everything(),
                                 QueryTriggerInteraction::Ignore));
    // The hit collider is Box5, as triggers are ignored. At z = 20 it stands behind Box15, which
    // leaves Box10 as the nearest.
    hit.collider->GetTransform().SetPosition({0, 0, 20});  // moved away, no step in between
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::Everything(),
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "Box10");
    hit.collider->GetGameObject().SetLayer(L_A);  // a layer change counts as well
    // Box10 was the only collider on layer B, so after its change of layer this mask matches
    // nothing.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 12, LayerMask::Of(L_B)));
}

TEST_F(PhysicsFixture, ARayReportsTheColliderOfABodyItHits) {
    GameObject* hero = Make("Hero", {0, 0, 10});
    auto* body = hero->AddComponent<SphereCollider>();
    auto* head = hero->AddComponent<BoxCollider>();
    // Lifts the box clear of the sphere, so the ray at y = 2 can meet only the box and the one at
    // y = 0 only the sphere, though both belong to one body.
    head->SetCenter({0, 2, 0});
    hero->AddComponent<Rigidbody>()->SetKinematic(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, head);
    EXPECT_EQ(hit.GetRigidbody(), hero->GetComponent<Rigidbody>());
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, body);
    // The sphere's default radius is 0.5, so 10 − 0.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

// Twelve small spheres on rings around the origin (radius 1 + i × 0.25), alternating layers A/B.
class OverlapTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // Each sphere is 0.25 farther out than the one before, so nearest first is the same as
        // index order. The angles end at 5.5, short of a full turn, so no two share a direction.
        // Even indices get layer A and odd ones B, six each.
        for (int i = 0; i < 12; ++i) {
            float r = 1.0f + 0.25f * float(i);
            float a = float(i) * 0.5f;
            std::string name = "S" + std::to_string(i);
            auto* s = StaticSphere("S", {r * std::sin(a), 0, r * std::cos(a)}, 0.1f, i % 2 ? L_B : L_A);
            s->GetGameObject().SetName(name);
            spheres.push_back(s);
        }
    }
    // In index order, and thus by distance from the origin; the tests compare buffers against it.
    std::vector<SphereCollider*> spheres;
};

TEST_F(OverlapTest, SphereFillsTheBufferWithTheNearestAndReportsTheCount) {
    Collider* buffer[8] = {};
    int n = Physics::OverlapSphereNonAlloc({0, 0, 0}, 10.0f, buffer, 8);
    // The count is what was written, not the twelve spheres in reach, so a full buffer may mean
    // that more were left out.
    ASSERT_EQ(n, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(buffer[i], spheres[size_t(i)]) << i;

    Collider* big[16] = {};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 10.0f, big, 16), 12);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 10.0f, big, 16, LayerMask::Of(L_B)), 6);
    EXPECT_EQ(big[0], spheres[1]);
    // Radius 1.5 + the spheres' 0.1 reaches S0..S2.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.5f, big, 16), 3);
    // The nearest sphere's surface is at 1 − 0.1 = 0.9, out of reach for a radius of 0.5.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.5f, big, 16), 0);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 10.0f, big, 0), 0);
}

TEST_F(OverlapTest, DisabledAndTriggerCollidersFollowTheirSettings) {
    Collider* buffer[16] = {};
    spheres[0]->SetEnabled(false);
    spheres[1]->SetTrigger(true);
    // A radius of 1.3 reaches S0 (from 0.9) and S1 (from 1.15) but not S2 (from 1.4). S0 is
    // disabled, so only the trigger S1 remains, and ignoring triggers below leaves none.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.3f, buffer, 16), 1);
    EXPECT_EQ(buffer[0], spheres[1]);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.3f, buffer, 16, LayerMask::Everything(),
                                             QueryTriggerInteraction::Ignore),
              0);
}

TEST_F(PhysicsFixture, CapsuleOverlapOrdersByDistanceFromItsSegment) {
    // Boxes beside the segment from (0,0,0) to (0,0,10), at distances 1.0, 0.5 and 1.5.
    auto* far = StaticBox("Far", {1.5f, 0, 9}, {0.4f, 0.4f, 0.4f});
    // The boxes are created in neither the expected order nor its reverse. Measured from the
    // segment's middle, Mid at 1.0 would come before Near at about 3.04; only the distance to the
    // segment itself puts Near first.
    auto* near = StaticBox("Near", {0.5f, 0, 2}, {0.4f, 0.4f, 0.4f});
    auto* mid = StaticBox("Mid", {-1.0f, 0, 5}, {0.4f, 0.4f, 0.4f});
    // Lies 3 past the segment's end, so its near face at 2.8 is beyond the radius of 1.6; Wide
    // misses by the same amount sideways.
    StaticBox("Beyond", {0, 0, 13}, {0.4f, 0.4f, 0.4f});
    StaticBox("Wide", {3.0f, 0, 5}, {0.4f, 0.4f, 0.4f});
    Collider* buffer[16] = {};
    int n = Physics::OverlapCapsuleNonAlloc({0, 0, 0}, {0, 0, 10}, 1.6f, buffer, 16);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(buffer[0], near);
    EXPECT_EQ(buffer[1], mid);
    EXPECT_EQ(buffer[2], far);
}

TEST_F(PhysicsFixture, OverlapFindsABodysCompoundShapesAndMovedObjects) {
    GameObject* hero = Make("Hero", {5, 0, 0});
    auto* capsule = hero->AddComponent<CapsuleCollider>();
    hero->AddComponent<Rigidbody>();
    Collider* buffer[4] = {};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, buffer, 4), 0);
    // No step runs before the next query, which must see the body at its new place all the same.
    hero->GetTransform().SetPosition({0.5f, 0, 0});
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, buffer, 4), 1);
    EXPECT_EQ(buffer[0], capsule);
}

TEST(LayerMaskTest, NamesMasksAndAuthoredForms) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), LayerMask::UI_LAYER);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    ASSERT_TRUE(LayerMask::SetLayerName(12, "Enemies"));
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Overflow"));
    EXPECT_EQ(LayerMask::NameToLayer("Enemies"), 12);
    EXPECT_EQ(LayerMask::LayerToName(12), "Enemies");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // Bits 0 and 12 together, 1 + 4096 = 4097.
    EXPECT_EQ(LayerMask::GetMask("Default", "Enemies").value, (1u << 0) | (1u << 12));
    EXPECT_TRUE(LayerMask::Of(31).Contains(31));
    // Layers run from 0 to 31. In C++ shifting a 32-bit value by 32 is undefined and on some
    // processors wraps round to bit 0, so the range must be checked first.
    EXPECT_FALSE(LayerMask::Of(32).Contains(0));
    // Layer names belong to no object and would outlast this test, so the name is removed again.
    LayerMask::SetLayerName(12, "");
    EXPECT_EQ(LayerMask::NameToLayer("Enemies"), -1);
}

TEST_F(PhysicsFixture, LayerMatrixIsSymmetricAndTakesEffectOnExistingContacts) {
    EXPECT_TRUE(Physics::LayersCollide(3, 4));
    // Set as (4, 3) but read as (3, 4): one call must change both directions, and leave layer 3
    // against itself alone.
    Physics::IgnoreLayerCollision(4, 3);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 4));
    EXPECT_FALSE(Physics::LayersCollide(4, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    Physics::IgnoreLayerCollision(3, 4, false);
    EXPECT_TRUE(Physics::LayersCollide(3, 4));

    // A ball resting on the ground falls through once their layers stop interacting.
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, 3);
    GameObject* ball = Make("Ball", {0, 0.5f, 0}, 4);
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    // Lets the contact form first, so that the change below has to undo an existing one and not
    // merely prevent a new one.
    RunSteps(20);
    EXPECT_NEAR(ball->GetTransform().GetPosition().y, 0.5f, 0.05f);
    Physics::IgnoreLayerCollision(3, 4);
    RunSteps(20);
    // Twenty steps are 0.4 s; under earth gravity that is a drop of about ½ × 9.81 × 0.4² ≈ 0.78,
    // enough to bring the centre from 0.5 to below 0.
    EXPECT_LT(ball->GetTransform().GetPosition().y, 0.0f);
}

}  // namespace
