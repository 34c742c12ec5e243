/*
 * Checks when a singleton is created, found, initialized and given up. Instance creates a
 * persistent object on first use or finds one already placed, and Initialization runs once, for
 * the first object. After the instance is destroyed or the application shuts down, Instance gives
 * null for the rest of that run. The fixture starts a new run for each test, and the static
 * counter has to be reset with it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "framework/core/DontDestroyOnSceneLoad.h"
#include "framework/core/Singleton.h"
#include "support/EngineFixture.h"

namespace FrameworkTests {

class Registry : public Ambrel::Utilities::Singleton<Registry> {
    ENGINE_OBJECT(Registry, Ambrel::Utilities::Singleton<Registry>)
public:
    // Counts over all instances, while initializedHere shows which one was initialized.
    static inline int initializations = 0;
    int initializedHere = 0;

protected:
    void Initialization() override {
        ++initializations;
        ++initializedHere;
    }
};
ENGINE_REGISTER(Registry, t) {}

}  // namespace FrameworkTests

namespace {

using FrameworkTests::Registry;

class SingletonTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The static count would otherwise carry over from earlier tests.
        Registry::initializations = 0;
    }
};

TEST_F(SingletonTest, CreatesOnePersistentObjectNamedAfterTheClass) {
    Registry* r = Registry::Instance();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetGameObject().GetName(), "Registry");
    EXPECT_TRUE(r->GetGameObject().GetScene()->IsPersistent());
    EXPECT_EQ(Registry::initializations, 1);
    EXPECT_EQ(Registry::Instance(), r);
    EXPECT_EQ(Engine::Object::FindObjectsOfType<Registry>().size(), 1u);
    EXPECT_EQ(Registry::initializations, 1);
}

TEST_F(SingletonTest, FindsAnExistingObjectWithoutInitializingAgain) {
    auto* placed = Engine::GameObject::Create("Placed")->AddComponent<Registry>();
    // Adding the component already initializes it; the Instance call below just finds it.
    EXPECT_EQ(placed->initializedHere, 1);
    EXPECT_EQ(Registry::Instance(), placed);
    EXPECT_EQ(Registry::initializations, 1);
}

TEST_F(SingletonTest, TwoObjectsInitializeOnlyTheFirst) {
    auto* first = Engine::GameObject::Create("First")->AddComponent<Registry>();
    auto* second = Engine::GameObject::Create("Second")->AddComponent<Registry>();
    EXPECT_EQ(first->initializedHere, 1);
    EXPECT_EQ(second->initializedHere, 0);
    EXPECT_EQ(Registry::Instance(), first);
}

TEST_F(SingletonTest, AfterADestroyEveryReadIsNoneWithAWarning) {
    Registry* r = Registry::Instance();
    Engine::Object::Destroy(&r->GetGameObject());
    // The reads give null straight after Destroy, with no frame run in between.
    EXPECT_EQ(Registry::Instance(), nullptr);
    EXPECT_EQ(Registry::Instance(), nullptr);
    // Two reads give two warnings, so the count is taken before the third read below.
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Warning,
                        "[Singleton] Instance 'FrameworkTests.Registry' already destroyed. Returning null."),
        2);
    // A newly placed object does not bring the singleton back.
    Engine::GameObject::Create("Again")->AddComponent<Registry>();
    EXPECT_EQ(Registry::Instance(), nullptr) << "the state never recovers within the run";
}

TEST_F(SingletonTest, AfterQuitInstanceIsNone) {
    ASSERT_NE(Registry::Instance(), nullptr);
    App().Shutdown();
    EXPECT_EQ(Registry::Instance(), nullptr);
}

TEST_F(SingletonTest, ANewRunStartsFresh) {
    // The previous test's run ended in shutdown; this run's singleton works again.
    EXPECT_NE(Registry::Instance(), nullptr);
}

TEST_F(SingletonTest, DontDestroyOnSceneLoadKeepsItsObject) {
    auto* keeper = Engine::GameObject::Create("Keeper");
    keeper->AddComponent<Ambrel::Utilities::DontDestroyOnSceneLoad>();
    // The weak reference can be asked after the scene change whether the object survived, where
    // the raw pointer might dangle.
    Engine::Ref<Engine::GameObject> ref(keeper);
    ASSERT_TRUE(App().Scenes().LoadScene("Empty"));
    EXPECT_TRUE(ref.IsAlive());
}

}  // namespace
