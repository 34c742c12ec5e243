// A body's shape takes two forms: one collider at the body's origin is the body's shape itself,
// anything else a compound. Queries, layers and triggers must not tell them apart; overlaps in any
// order find what nearest-first finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"

using namespace Engine;

namespace {

class BodyShapeTest : public PhysicsFixture {
protected:
    // A kinematic body at `position` with a box of side 1 at `center`.
    BoxCollider* BodyWithBox(const char* name, Vector3 position, Vector3 center, int layer = 0) {
        GameObject* go = Make(name, position, layer);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetCenter(center);
        go->AddComponent<Rigidbody>()->SetKinematic(true);
        return box;
    }
};

struct ShapeCase {
    const char* name;
    Vector3 center;  // zero: the plain shape; otherwise a compound of one child
};

class BodyShapeForms : public BodyShapeTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BodyShapeForms, RaysOverlapsAndLayersReachTheCollider) {
    const Vector3 center = GetParam().center;
    BoxCollider* box = BodyWithBox("Body", Vector3(0, 0, 5) - center, center, 3);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::Of(4)));
    Collider* buffer[4] = {};
    for (OverlapOrder order : {OverlapOrder::NearestFirst, OverlapOrder::Any}) {
        ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 4}, 0.6f, buffer, 4, LayerMask::Everything(),
                                                 QueryTriggerInteraction::UseGlobal, order),
                  1);
        EXPECT_EQ(buffer[0], box);
    }
    // A layer change is seen by the next query.
    box->GetGameObject().SetLayer(4);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::Of(4)));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::Of(3)));
}

TEST_P(BodyShapeForms, ABodyStopsOnTheGroundAndPassesThroughATrigger) {
    const Vector3 center = GetParam().center;
    Ground();
    auto* zone = StaticBox("Zone", {0, 3, 0}, {4, 1, 4});
    zone->SetTrigger(true);
    int enters = 0;
    zone->AddTriggerEnterListener([&](Collider&) { ++enters; });
    GameObject* go = Make("Faller", Vector3(0, 5, 0) - center);
    go->AddComponent<BoxCollider>()->SetCenter(center);
    go->AddComponent<Rigidbody>();
    RunSteps(150);
    EXPECT_EQ(enters, 1);
    EXPECT_NEAR(go->GetTransform().GetPosition().y + center.y, 0.5f, 0.05f) << "resting on the ground";
}

INSTANTIATE_TEST_SUITE_P(Forms, BodyShapeForms,
                         ::testing::Values(ShapeCase{"Plain", {0, 0, 0}},
                                           ShapeCase{"Compound", {0, 0.5f, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two colliders make a compound, one left makes the plain shape again; each hit names its own.
TEST_F(BodyShapeTest, ABodyMovesBetweenPlainAndCompoundAsCollidersComeAndGo) {
    GameObject* go = Make("Body", {0, 0, 5});
    auto* box = go->AddComponent<BoxCollider>();
    auto* ball = go->AddComponent<SphereCollider>();
    ball->SetRadius(1.0f);
    go->AddComponent<Rigidbody>()->SetKinematic(true);
    RaycastHit hit;
    // At y = 0.8 only the ball (radius 1) is there; the box reaches 0.5.
    ASSERT_TRUE(Physics::Raycast({0, 0.8f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, ball);
    ASSERT_TRUE(Physics::Raycast({0.6f, 0.0f, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider, ball) << "outside the box, inside the ball";
    ball->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0.8f, 0}, {0, 0, 1}, 100.0f));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, box);
    ball->SetEnabled(true);
    box->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, ball);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

// Spheres and boxes scattered about the origin; every query of the table finds the same set in
// either order, and a short buffer in any order gets distinct members of that set.
TEST_F(BodyShapeTest, OverlapsInAnyOrderFindWhatNearestFirstFinds) {
    std::vector<Collider*> all;
    for (int i = 0; i < 16; ++i) {
        float a = float(i) * 0.7f, r = 0.5f + 0.4f * float(i);
        Vector3 p{r * std::cos(a), 0, r * std::sin(a)};
        if (i % 3 == 0)
            all.push_back(BodyWithBox("B", p, Vector3(0.0f), i % 2));
        else
            all.push_back(StaticSphere("S", p, 0.2f, i % 2));
    }
    struct Query {
        Vector3 p0, p1;
        float radius;
        LayerMask mask;
    };
    const Query queries[] = {
        {{0, 0, 0}, {0, 0, 0}, 3.0f, LayerMask::Everything()},
        {{0, 0, 0}, {0, 0, 0}, 10.0f, LayerMask::Of(1)},
        {{2, 0, 2}, {2, 0, 2}, 1.5f, LayerMask::Everything()},
        {{-5, 0, 0}, {5, 0, 0}, 1.0f, LayerMask::Everything()},
    };
    for (const Query& q : queries) {
        Collider* nearest[32] = {};
        Collider* any[32] = {};
        int n = Physics::OverlapCapsuleNonAlloc(q.p0, q.p1, q.radius, nearest, 32, q.mask);
        int m = Physics::OverlapCapsuleNonAlloc(q.p0, q.p1, q.radius, any, 32, q.mask,
                                                QueryTriggerInteraction::UseGlobal, OverlapOrder::Any);
        ASSERT_EQ(n, m);
        std::set<Collider*> a(nearest, nearest + n), b(any, any + m);
        EXPECT_EQ(a, b);
        EXPECT_EQ(int(a.size()), n) << "each collider once";
        if (n < 2) continue;
        Collider* few[32] = {};
        int k = Physics::OverlapCapsuleNonAlloc(q.p0, q.p1, q.radius, few, n - 1, q.mask,
                                                QueryTriggerInteraction::UseGlobal, OverlapOrder::Any);
        ASSERT_EQ(k, n - 1);
        std::set<Collider*> c(few, few + k);
        EXPECT_EQ(int(c.size()), k);
        EXPECT_TRUE(std::includes(a.begin(), a.end(), c.begin(), c.end()));
    }
}

}  // namespace
