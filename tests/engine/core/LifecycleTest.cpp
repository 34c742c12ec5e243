/*
 * Pins down the order in which behaviours are awoken, enabled, started, updated, disabled and
 * destroyed. Probes write "label.Handler" entries to one shared journal; a test triggers a change,
 * runs frames and compares the journal with the expected sequence. The journal is static, so SetUp
 * clears it, and tests clear it again before the step they care about. Some tests hang an action
 * on a probe to make changes from inside a handler.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"
#include "support/Probe.h"

using Engine::GameObject;
using Engine::Ref;
using EngineTests::Probe;
using EngineTests::QuietProbe;

namespace {

class Lifecycle : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Journal().clear();
    }
    static std::vector<std::string>& Journal() { return Probe::Journal(); }
    // The journal entries that are not per-frame calls.
    static std::vector<std::string> Handlers() {
        // The leading dot matters: ".Update" does not occur in "P.LateUpdate" or "P.FixedUpdate",
        // so each per-frame handler needs its own search. Start entries are kept.
        std::vector<std::string> out;
        for (auto& e : Journal())
            if (e.find(".Update") == std::string::npos && e.find(".FixedUpdate") == std::string::npos &&
                e.find(".LateUpdate") == std::string::npos)
                out.push_back(e);
        return out;
    }
    // Gives the position of the first matching entry, or -1 if there is none. As -1 is below every
    // real position, check that an entry exists before relying on it being the smaller one.
    static int IndexOf(const std::string& entry) {
        auto& j = Journal();
        auto it = std::find(j.begin(), j.end(), entry);
        return it == j.end() ? -1 : int(it - j.begin());
    }
    // Awake and OnEnable run inside AddComponent, before the label is set, and are then journalled
    // under the object's name. Using one name for both keeps all entries of a probe alike.
    static Probe* MakeProbe(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent ? &parent->GetTransform() : nullptr);
        auto* p = go->AddComponent<Probe>();
        p->label = name;
        return p;
    }
};

TEST_F(Lifecycle, SceneObjectsAreAllCreatedAndEnabledBeforeAnyStarts) {
    ASSERT_TRUE(App().Scenes().LoadScene("Lifecycle"));
    // Inactive objects get nothing; the others get awake then enable, object by object.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable",
                                                   "B.Awake", "B.OnEnable"}));
    Journal().clear();
    RunFrames(1);
    // All Starts come before the first Update, and each phase goes through all objects before the
    // next begins. A default frame of 1/60 s is shorter than the 0.02 s physics step, so no
    // FixedUpdate appears.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"A.Start", "A1.Start", "B.Start", "A.Update", "A1.Update", "B.Update",
                                        "A.LateUpdate", "A1.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Lifecycle, StartRunsBeforeTheFirstPhysicsStepToo) {
    MakeProbe("P");
    Journal().clear();
    RunFrames(1, 0.05f);  // two physics steps of 0.02
    // Two steps use 0.04 of the 0.05 seconds. Start still runs just once, ahead of the first step.
    std::vector<std::string> expected{"P.Start", "P.FixedUpdate", "P.FixedUpdate", "P.Update",
                                      "P.LateUpdate"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(Lifecycle, AddComponentRunsAwakeAndEnableInsideTheCallButStartLater) {
    GameObject* go = GameObject::Create("Go");
    auto* p = go->AddComponent<Probe>();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Go.Awake", "Go.OnEnable"}));
    EXPECT_FALSE(p->HasStarted());
    RunFrames(1);
    EXPECT_LT(IndexOf("Go.Start"), IndexOf("Go.Update"));
}

TEST_F(Lifecycle, ComponentsOnInactiveObjectsWaitForActivation) {
    GameObject* go = GameObject::Create("Go");
    // Deactivated before the component is added; otherwise Awake and OnEnable would run inside
    // AddComponent.
    go->SetActive(false);
    go->AddComponent<Probe>();
    RunFrames(2);
    EXPECT_TRUE(Journal().empty());
    go->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Go.Awake", "Go.OnEnable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesEverythingBelowAndReactivationRestoresEnabledOnes) {
    Probe* parent = MakeProbe("Parent");
    Probe* child = MakeProbe("Child", &parent->GetGameObject());
    Probe* off = MakeProbe("Off", &child->GetGameObject());
    // Off is switched off by its own flag, so neither of the later changes to the parent may
    // journal anything for it.
    off->SetEnabled(false);
    RunFrames(1);
    Journal().clear();

    parent->GetGameObject().SetActive(false);
    // Handlers run from the parent down, and only for behaviours that were enabled.
    EXPECT_EQ(Handlers(), (std::vector<std::string>{"Parent.OnDisable", "Child.OnDisable"}));
    EXPECT_FALSE(child->IsActiveAndEnabled());
    // Deactivating a parent does not touch the child's own flag. That flag is what lets
    // reactivation bring Child back and leave Off disabled.
    EXPECT_TRUE(child->IsEnabled());
    Journal().clear();
    RunFrames(1);
    EXPECT_TRUE(Journal().empty()) << "inactive behaviours get no per-frame calls";

    parent->GetGameObject().SetActive(true);
    EXPECT_EQ(Handlers(), (std::vector<std::string>{"Parent.OnEnable", "Child.OnEnable"}));
    EXPECT_FALSE(off->IsActiveAndEnabled());
}

TEST_F(Lifecycle, StartWaitsWhileTheBehaviourIsDisabled) {
    Probe* p = MakeProbe("P");
    p->SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(IndexOf("P.Start"), -1);
    p->SetEnabled(true);
    RunFrames(1);
    // Presence is checked before order, because a missing entry gives -1 and would pass the
    // comparison below.
    EXPECT_NE(IndexOf("P.Start"), -1);
    EXPECT_LT(IndexOf("P.Start"), IndexOf("P.Update"));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    Probe* victim = MakeProbe("Victim");
    Probe* killer = MakeProbe("Killer");
    // Handles can still be asked about an object after it is gone, which the raw victim pointer
    // does not allow.
    Ref<GameObject> victimRef(&victim->GetGameObject());
    Ref<Probe> victimProbe(victim);
    bool aliveDuringFrame = false;
    killer->action = [&](Probe&, const std::string& handler) {
        // The action receives the name of the handler that is running, so it has to pick out
        // Update itself.
        if (handler != "Update") return;
        GameObject::Destroy(victimRef.Get());
        GameObject::Destroy(victimRef.Get());  // twice is harmless
        // Read inside the handler, after both requests, to show that the object and its component
        // outlive the call.
        aliveDuringFrame = victimRef.IsAlive() && victimProbe.IsAlive();
    };
    RunFrames(1);
    EXPECT_TRUE(aliveDuringFrame);
    EXPECT_FALSE(victimRef.IsAlive());
    EXPECT_FALSE(victimProbe.IsAlive());
    // The victim still finished its frame (late update) before the destroy took effect.
    EXPECT_LT(IndexOf("Victim.LateUpdate"), IndexOf("Victim.OnDisable"));
    // OnDestroy must directly follow OnDisable, with no other entry between them.
    EXPECT_EQ(IndexOf("Victim.OnDisable") + 1, IndexOf("Victim.OnDestroy"));
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Victim.OnDestroy"), 1);
}

TEST_F(Lifecycle, DestroyingAnObjectDestroysItsChildrenAndTheirHandles) {
    Probe* parent = MakeProbe("Parent");
    Probe* child = MakeProbe("Child", &parent->GetGameObject());
    Ref<GameObject> childRef(&child->GetGameObject());
    RunFrames(1);
    Journal().clear();
    GameObject::Destroy(&parent->GetGameObject());  // outside a frame: at once
    EXPECT_FALSE(childRef.IsAlive());
    // The whole tree is disabled before any of it is destroyed, parent first in both passes, so no
    // OnDestroy runs while part of the tree is still enabled.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Parent.OnDisable", "Child.OnDisable", "Parent.OnDestroy",
                                                   "Child.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    Probe* p = MakeProbe("P");
    GameObject& go = p->GetGameObject();
    auto* quiet = go.AddComponent<QuietProbe>();
    quiet->label = "Q";
    Ref<QuietProbe> ref(quiet);
    Journal().clear();
    GameObject::Destroy(quiet);
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(go.GetComponent<QuietProbe>(), nullptr);
    EXPECT_EQ(go.GetComponent<Probe>(), p);
    // Only the removed component gets the handlers; the probe beside it adds nothing to the
    // journal.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Q.OnDisable", "Q.OnDestroy"}));
}

TEST_F(Lifecycle, AnObjectDestroyedBeforeItWasEverActiveGetsNoDestroyHandler) {
    GameObject* go = GameObject::Create("Go");
    go->SetActive(false);
    go->AddComponent<Probe>();
    GameObject::Destroy(go);
    // The component never received Awake, so there is no OnDestroy to match it.
    EXPECT_TRUE(Journal().empty());
}

TEST_F(Lifecycle, ObjectsMadeDuringUpdateStartNextFrame) {
    Probe* spawner = MakeProbe("Spawner");
    spawner->action = [&](Probe& self, const std::string& handler) {
        // The counter already reads 1 when the action runs in the first Update, so this spawns
        // exactly one object however many frames follow.
        if (handler == "Update" && self.updates == 1) MakeProbe("Spawned");
    };
    RunFrames(1);
    EXPECT_EQ(IndexOf("Spawned.Start"), -1);
    EXPECT_EQ(IndexOf("Spawned.Update"), -1);
    // Awake and OnEnable do run at once, inside the spawning Update; only Start and Update wait
    // for the next frame.
    EXPECT_NE(IndexOf("Spawned.OnEnable"), -1);
    RunFrames(1);
    EXPECT_LT(IndexOf("Spawned.Start"), IndexOf("Spawned.Update"));
}

TEST_F(Lifecycle, QuitHandlersComeBeforeTheFinalDisableAndDestroy) {
    MakeProbe("P");
    RunFrames(1);
    Journal().clear();
    App().Shutdown();
    EXPECT_EQ(Handlers(), (std::vector<std::string>{"P.OnApplicationQuit", "P.OnDisable", "P.OnDestroy"}));
}

TEST_F(Lifecycle, AHandlerThatThrowsIsLoggedAndTheFrameGoesOn) {
    Probe* bad = MakeProbe("Bad");
    MakeProbe("Good");
    bad->action = [](Probe&, const std::string& handler) {
        if (handler == "Update") throw std::runtime_error("boom");
    };
    RunFrames(1);
    // The log text is made of the full type name, the handler and the exception's message.
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "EngineTests.Probe.Update: boom"), 1);
    // Good was made after Bad, so its Update shows that the loop went on past the exception.
    EXPECT_NE(IndexOf("Good.Update"), -1);
}

TEST_F(Lifecycle, BehavioursWithoutPerFrameHandlersLeaveTheLists) {
    GameObject* go = GameObject::Create("Go");
    go->SetActive(false);
    // The object is inactive here, so the label is in place before Awake runs and even the first
    // entry reads "Q".
    go->AddComponent<QuietProbe>()->label = "Q";
    go->SetActive(true);
    RunFrames(3);
    // Three frames add a single Start and no per-frame entries, since this type has no such
    // handlers.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Q.Awake", "Q.OnEnable", "Q.Start"}));
}

}  // namespace
