/*
 * Loads scenes by name and checks what is replaced, what is kept and when a load takes effect. A
 * direct load outside a frame is finished when the call returns, whereas an asynchronous one is
 * finished by a later frame and reports through its operation object. The tests look at the active
 * scene, at handles to old objects and at the shared probe journal, which SetUp clears.
 */
#include <gtest/gtest.h>

#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"
#include "support/Probe.h"

using Engine::GameObject;
using Engine::LoadSceneMode;
using Engine::Ref;
using EngineTests::Probe;
using EngineTests::QuietProbe;

namespace {

class Scenes : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Probe::Journal().clear();
    }
    Engine::SceneManager& SM() { return App().Scenes(); }
};

TEST_F(Scenes, LoadedSceneResolvesReferencesByObjectPath) {
    ASSERT_TRUE(SM().LoadScene("Lifecycle"));
    auto* a = Engine::Object::FindObjectOfType<Probe>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->label, "A");
    ASSERT_TRUE(a->peer);
    EXPECT_EQ(a->peer->label, "B");
    // The chain runs from A through its peer B to B's target A1, so objects can refer to others
    // anywhere in the scene.
    ASSERT_TRUE(a->peer->target);
    EXPECT_EQ(a->peer->target->GetName(), "A1");
    EXPECT_EQ(a->peer->GetTransform().GetPosition(), Engine::Vector3(1, 2, 3));
    EXPECT_EQ(SM().GetActiveScene()->GetName(), "Lifecycle");
}

TEST_F(Scenes, SingleLoadReplacesScenesAndKeepsPersistentObjects) {
    ASSERT_TRUE(SM().LoadScene("Lifecycle"));
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<QuietProbe>()->label = "Keeper";
    Engine::Object::DontDestroyOnLoad(keeper);
    Ref<GameObject> keeperRef(keeper);
    // Taken while the old scene is loaded. The handle can be asked whether the object lives after
    // the scene is gone; a plain pointer could not.
    Ref<GameObject> a(SM().GetActiveScene()->GetRootGameObjects()[0].get());
    RunFrames(1);
    Probe::Journal().clear();

    ASSERT_TRUE(SM().LoadScene("Second"));
    EXPECT_FALSE(a.IsAlive());
    EXPECT_TRUE(keeperRef.IsAlive());
    EXPECT_TRUE(keeper->IsActiveInHierarchy());
    // The persistent object lives on without adding to the count of scenes.
    ASSERT_EQ(SM().SceneCount(), 1);
    EXPECT_EQ(SM().GetActiveScene()->GetName(), "Second");
    auto& j = Probe::Journal();
    // Old objects are torn down before the new ones wake; the persistent one is untouched.
    EXPECT_EQ(j.front(), "A.OnDisable");
    // The new scene's two entries close the journal, so nothing of the old scene is torn down
    // after S wakes.
    EXPECT_EQ(j[j.size() - 2], "S.Awake");
    EXPECT_EQ(j.back(), "S.OnEnable");
    EXPECT_EQ(std::count(j.begin(), j.end(), "Keeper.OnDisable"), 0);
    // Objects made by code now go into the new scene.
    EXPECT_EQ(GameObject::Create("New")->GetScene()->GetName(), "Second");
}

TEST_F(Scenes, AdditiveLoadKeepsTheLoadedScenes) {
    ASSERT_TRUE(SM().LoadScene("Lifecycle"));
    ASSERT_TRUE(SM().LoadScene("Second", LoadSceneMode::Additive));
    EXPECT_EQ(SM().SceneCount(), 2);
    // A, A1 and B from the first scene; S in the second is not a Probe. The fourth is found only
    // when inactive objects are included.
    EXPECT_EQ(Engine::Object::FindObjectsOfType<Probe>().size(), 3u);
    EXPECT_EQ(Engine::Object::FindObjectsOfType<Probe>(true).size(), 4u);
}

TEST_F(Scenes, AsynchronousLoadCompletesOnALaterFrame) {
    auto op = SM().LoadSceneAsync("Second");
    bool completed = false;
    // The callback stores the outcome and not just the fact that it ran, so completed stays false
    // for a failed load.
    op->OnCompleted([&](const Engine::AsyncOperation& o) { completed = o.Succeeded(); });
    EXPECT_FALSE(op->IsDone());
    RunFrames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(SM().GetActiveScene()->GetName(), "Second");
}

TEST_F(Scenes, AsyncLoadRequestedInsideAFrameCompletesNextFrame) {
    std::shared_ptr<Engine::AsyncOperation> op;
    GameObject* go = GameObject::Create("Loader");
    auto* p = go->AddComponent<Probe>();
    p->action = [&](Probe& self, const std::string& h) {
        // Requested in the first Update only. The operation is still open when that frame ends and
        // is done after the next.
        if (h == "Update" && self.updates == 1) op = SM().LoadSceneAsync("Second");
    };
    RunFrames(1);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->IsDone());
    RunFrames(1);
    EXPECT_TRUE(op->IsDone());
}

TEST_F(Scenes, AMissingSceneFailsCleanlyAndKeepsTheCurrentOne) {
    ASSERT_TRUE(SM().LoadScene("Lifecycle"));
    EXPECT_FALSE(SM().LoadScene("NoSuchScene"));
    // Counted before the asynchronous attempt below, so exactly one message belongs to the direct
    // load.
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error,
                        "Can't load scene \"NoSuchScene\": scenes/NoSuchScene.scene.json: file not found"),
        1);
    EXPECT_EQ(SM().GetActiveScene()->GetName(), "Lifecycle");
    auto op = SM().LoadSceneAsync("NoSuchScene");
    RunFrames(1);
    EXPECT_TRUE(op->IsDone());
    // Done only means that the attempt is over; a caller has to ask Succeeded as well.
    EXPECT_FALSE(op->Succeeded());
}

TEST_F(Scenes, UnloadingFromInsideAHandlerOfTheUnloadedSceneIsSafe) {
    ASSERT_TRUE(SM().LoadScene("Lifecycle"));
    auto* a = Engine::Object::FindObjectOfType<Probe>();
    a->action = [&](Probe& self, const std::string& h) {
        // This replaces the scene that holds the very component whose Update is running, along
        // with the action being executed. The second frame runs after the switch was requested.
        if (h == "Update" && self.updates == 1) SM().LoadScene("Second");
    };
    RunFrames(2);
    EXPECT_EQ(SM().GetActiveScene()->GetName(), "Second");
}

TEST_F(Scenes, TemplatesPlacedInAScene) {
    ASSERT_TRUE(SM().LoadScene("WithTemplate"));
    auto& roots = SM().GetActiveScene()->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 1u);
    GameObject& placed = *roots[0];
    // Name and position belong to this placement, and the reference checked below must lead to the
    // Gun under the placed object.
    EXPECT_EQ(placed.GetName(), "Placed");
    EXPECT_EQ(placed.GetLayer(), 3);
    EXPECT_EQ(placed.GetTransform().GetPosition(), Engine::Vector3(5, 0, 0));
    auto* leader = placed.GetComponent<Probe>();
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->target.Get(), placed.Find("Gun"));
}

}  // namespace
