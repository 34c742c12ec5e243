/*
 * Copies object trees from a template and checks what the copy holds and when its handlers run.
 * SetUp empties the shared journal and loads the Squad template, which stays inactive; each test
 * then instantiates it, or something related to it, and compares the copy with the source.
 * References to objects inside the copied tree must lead into the copy, while references to
 * anything outside it stay unchanged.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"
#include "support/Probe.h"

using Engine::GameObject;
using Engine::Vector3;
using EngineTests::Probe;
using EngineTests::QuietProbe;

namespace {

class Instantiate : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Probe::Journal().clear();
        squad = Engine::AssetDatabase::LoadTemplate("templates/Squad.template.json");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use squad
        // without a check of their own.
        ASSERT_NE(squad, nullptr);
    }
    GameObject* squad = nullptr;
};

TEST_F(Instantiate, TemplatesAreNeverActive) {
    EXPECT_FALSE(squad->IsActiveInHierarchy());
    RunFrames(2);
    EXPECT_TRUE(Probe::Journal().empty());
    EXPECT_TRUE(Engine::Object::FindObjectsOfType<Probe>(true).empty());
    // The two are the probes on the leader and on Legs. Ordinary searches leave templates out even
    // when inactive objects are asked for; only this one reaches them.
    EXPECT_EQ(Engine::Object::FindObjectsOfTypeAll(Probe::StaticType()).size(), 2u);
}

TEST_F(Instantiate, CopiesFieldsFlagsAndRedirectsInternalReferences) {
    GameObject* copy = GameObject::Instantiate(*squad);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Squad(Clone)");
    EXPECT_EQ(squad->GetName(), "Squad");
    EXPECT_EQ(copy->GetLayer(), 3);
    auto* leader = copy->GetComponent<Probe>();
    EXPECT_EQ(leader->speed, 7);
    // The template's target is its own Gun, so the copy must point to the Gun beneath itself and
    // not to the template's.
    EXPECT_EQ(leader->target.Get(), copy->Find("Gun"));
    auto* legs = copy->Find("Legs")->GetComponent<Probe>();
    EXPECT_FALSE(legs->IsEnabled());
    EXPECT_EQ(legs->peer.Get(), leader);
    EXPECT_NEAR(copy->Find("Legs")->GetTransform().GetEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(copy->Find("Gun")->GetTransform().GetPosition(), Vector3(0, 1, 0));
}

TEST_F(Instantiate, HandlersRunInsideTheCallBeforeTheCallerContinues) {
    GameObject* copy = GameObject::Instantiate(*squad, Vector3(1, 0, 2), Engine::Math::Euler({0, 180, 0}));
    // The disabled Legs probe is awoken but not enabled.
    EXPECT_EQ(Probe::Journal(), (std::vector<std::string>{"Leader.Awake", "Leader.OnEnable", "Gun.Awake",
                                                          "Gun.OnEnable", "Legs.Awake"}));
    EXPECT_EQ(copy->GetTransform().GetPosition(), Vector3(1, 0, 2));
    // Gun sits one unit above the root. A half turn about y leaves that offset as it is, so the
    // root at (1, 0, 2) puts Gun at x 1 and y 1.
    Vector3 gun = copy->Find("Gun")->GetTransform().GetPosition();
    EXPECT_NEAR(gun.x, 1, 1e-5f);
    EXPECT_NEAR(gun.y, 1, 1e-5f);
}

TEST_F(Instantiate, UnderAParentAtZero) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    GameObject* copy = GameObject::Instantiate(*squad, &parent->GetTransform());
    EXPECT_EQ(copy->GetParent(), parent);
    // With only a parent given, the copy has a zero local position and so lands on the parent, at
    // (10, 0, 0) in the world.
    EXPECT_EQ(copy->GetTransform().GetLocalPosition(), Vector3(0));
    EXPECT_EQ(copy->GetTransform().GetPosition(), Vector3(10, 0, 0));
}

TEST_F(Instantiate, ReferencesOutsideTheOriginalStayAsTheyAre) {
    GameObject* outside = Engine::AssetDatabase::LoadTemplate("templates/Outside.template.json");
    ASSERT_NE(outside, nullptr);
    GameObject* copy = GameObject::Instantiate(*outside);
    // The target is the Squad template loaded in SetUp. It lies outside the copied tree, so the
    // copy refers to that same object.
    EXPECT_EQ(copy->GetComponent<Probe>()->target.Get(), squad);
}

TEST_F(Instantiate, ALiveObjectCopiesItsCurrentSerializedState) {
    GameObject* copy = GameObject::Instantiate(*squad);
    // Changed on the live copy only, so a 42 in the second copy shows that its values came from
    // that object and not from the template.
    copy->GetComponent<Probe>()->speed = 42;
    GameObject* second = GameObject::Instantiate(*copy);
    EXPECT_EQ(second->GetComponent<Probe>()->speed, 42);
    EXPECT_EQ(second->GetComponent<Probe>()->target.Get(), second->Find("Gun"));
    EXPECT_EQ(second->GetComponent<Probe>()->updates, 0) << "fields that are not serialized start fresh";
}

TEST_F(Instantiate, ComponentOverloadReturnsTheCopysComponent) {
    auto* original = squad->Find("Gun")->GetComponent<QuietProbe>();
    // Given a component, Instantiate returns the matching component on the new object, already
    // awake and enabled.
    auto* copy = GameObject::Instantiate(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->label, "Gun");
    EXPECT_TRUE(copy->IsActiveAndEnabled());
}

}  // namespace
