/*
 * Pins down the axis conventions of Math, then checks the Transform and GameObject hierarchy built
 * on them. Forward is +z, right is +x and up is +y; Euler angles are in degrees, while
 * RotateTowards takes radians. Rotations are mostly compared through the vectors they produce,
 * because different angle triples can mean the same rotation.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

using Engine::GameObject;
using Engine::Math;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Compares each component separately, so a failure names the axis that is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Axes, APositiveTurnAboutUpTakesForwardTowardsRight) {
    ExpectNear(Math::Euler({0, 90, 0}) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(Math::RotateAroundY({0, 0, 1}, 90), {1, 0, 0});
    ExpectNear(Math::Euler({90, 0, 0}) * Vector3(0, 0, 1), {0, -1, 0});  // positive pitch looks down
    ExpectNear(Math::Euler({0, 0, 90}) * Vector3(1, 0, 0), {0, 1, 0});
}

TEST(Axes, LookRotationPutsForwardAlongTheDirection) {
    struct Case {
        Vector3 dir;
    };
    // The last two directions are parallel to the up axis, where up and forward alone give no
    // unique right vector; forward must still come out correctly.
    for (Vector3 dir :
         {Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(1, 1, 1), Vector3(0, 1, 0), Vector3(0, -1, 0)}) {
        Quaternion q = Math::LookRotation(dir);
        ExpectNear(q * Vector3(0, 0, 1), glm::normalize(dir));
    }
    ExpectNear(Math::LookRotation({0, 0, 1}) * Vector3(1, 0, 0), {1, 0, 0});
    ExpectNear(Math::LookRotation({1, 0, 0}) * Vector3(1, 0, 0), {0, 0, -1});  // facing +x, right is -z
    // A zero vector has no direction, so the result is the identity rotation, written with w
    // first.
    EXPECT_EQ(Math::LookRotation({0, 0, 0}), Quaternion(1, 0, 0, 0));
}

TEST(Axes, EulerRoundTrip) {
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(0, 270, 0), Vector3(45, 0, 0), Vector3(350, 10, 5)}) {
        // The angles may come back as a different triple. Forward and up together fix the whole
        // rotation, so checking both is enough.
        Vector3 back = Math::ToEuler(Math::Euler(e));
        ExpectNear(Math::Euler(back) * Vector3(0, 0, 1), Math::Euler(e) * Vector3(0, 0, 1));
        ExpectNear(Math::Euler(back) * Vector3(0, 1, 0), Math::Euler(e) * Vector3(0, 1, 0));
    }
}

TEST(Axes, SignedAngleIsCounterClockwisePositive) {
    EXPECT_NEAR(Math::SignedAngle({1, 0}, {0, 1}), 90, 1e-4);
    EXPECT_NEAR(Math::SignedAngle({1, 0}, {0, -1}), -90, 1e-4);
    EXPECT_NEAR(Math::SignedAngle({0, 1}, {0, 1}), 0, 1e-4);
}

TEST(Axes, RotateTowardsLimitsAngleAndLength) {
    // The full turn would be 90 degrees and the length would grow from 1 to 2. The limits allow 45
    // degrees and 0.5, so the length ends at 1.5.
    Vector3 r = Math::RotateTowards({0, 0, 1}, {2, 0, 0}, Math::PI / 4, 0.5f);
    EXPECT_NEAR(glm::length(r), 1.5f, 1e-4f);
    // Taking (z, x) as the plane puts +z at angle 0 and r at 45 degrees, so the signed angle from
    // r back to +z is -45.
    EXPECT_NEAR(Math::SignedAngle({r.z, r.x}, {1, 0}), -45, 1e-3);
}

class TransformTest : public EngineFixture {};

TEST_F(TransformTest, ParentingKeepsOrResetsTheWorldPose) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});

    GameObject* kept = GameObject::Create("Kept");
    kept->GetTransform().SetPosition({10, 0, 5});
    // With true the world pose stays and the local values absorb the parent's: under a scale of 2
    // the local scale must become 0.5 for a world scale of 1.
    kept->GetTransform().SetParent(&parent->GetTransform(), true);
    ExpectNear(kept->GetTransform().GetPosition(), {10, 0, 5});
    ExpectNear(kept->GetTransform().GetLossyScale(), {1, 1, 1});
    ExpectNear(kept->GetTransform().Forward(), {0, 0, 1});

    GameObject* reset = GameObject::Create("Reset");
    reset->GetTransform().SetLocalPosition({0, 0, 1});
    // With false the local values stay, so the world pose changes with the new parent.
    reset->GetTransform().SetParent(&parent->GetTransform(), false);
    ExpectNear(reset->GetTransform().GetLocalPosition(), {0, 0, 1});
    ExpectNear(reset->GetTransform().GetPosition(),
               {12, 0, 0});  // local +z of a parent turned to +x, scaled 2
    ExpectNear(reset->GetTransform().Forward(), {1, 0, 0});

    // Moving the parent moves the children (cached world matrices are refreshed).
    parent->GetTransform().SetPosition({0, 0, 0});
    ExpectNear(reset->GetTransform().GetPosition(), {2, 0, 0});
    EXPECT_TRUE(reset->GetTransform().HasChanged());
}

TEST_F(TransformTest, PointsAndDirectionsRoundTrip) {
    GameObject* go = GameObject::Create("Go");
    go->GetTransform().SetPositionAndRotation({1, 2, 3}, Math::Euler({0, 90, 0}));
    // The 90 degree yaw turns local +z into world +x, so (1, 2, 3) moves one unit in x to (2, 2,
    // 3).
    ExpectNear(go->GetTransform().TransformPoint({0, 0, 1}), {2, 2, 3});
    ExpectNear(go->GetTransform().InverseTransformPoint({2, 2, 3}), {0, 0, 1});
    ExpectNear(go->GetTransform().Right(), {0, 0, -1});
    // The target lies 7 units along +z from the object, so this undoes the yaw.
    go->GetTransform().LookAt({1, 2, 10});
    ExpectNear(go->GetTransform().Forward(), {0, 0, 1});
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->GetTransform());
    GameObject* b = GameObject::Create("B", &root->GetTransform());
    GameObject::Create("C", &b->GetTransform());
    EXPECT_EQ(a->GetSiblingIndex(), 0);
    // A moves from index 0 to 1, behind B. C is a child of B and doesn't count among the root's
    // children.
    a->GetTransform().SetAsLastSibling();
    EXPECT_EQ(root->GetChild(1), a);
    // Find takes a path relative to the object it is called on, without that object's own name,
    // while Path starts at the root.
    EXPECT_EQ(root->Find("B/C")->Path(), "Root/B/C");
    EXPECT_EQ(root->Find("B/X"), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("Go");
    go->SetParent(off);
    // The parent's state affects only the hierarchy result. The object's own flag stays set, which
    // is why detaching it makes it active again.
    EXPECT_FALSE(go->IsActiveInHierarchy());
    EXPECT_TRUE(go->IsActiveSelf());
    go->SetParent(nullptr);
    EXPECT_TRUE(go->IsActiveInHierarchy());
    // Makes Off a child of Go, so that the next call would close a cycle.
    off->SetParent(go);
    go->SetParent(off);  // its own descendant: refused
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "child of itself"), 1);
}

}  // namespace
