#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

namespace EngineTests {

std::vector<std::string> handlerJournal;

// Destroys itself (or its object) from its creation handler.
class SelfDestroyer : public Engine::Behaviour {
    ENGINE_OBJECT(SelfDestroyer, Engine::Behaviour)
public:
    bool wholeObject = false;

protected:
    void Awake() override {
        handlerJournal.push_back("SelfDestroyer.Awake");
        if (wholeObject)
            Engine::Object::Destroy(&GetGameObject());
        else
            Engine::Object::Destroy(this);
    }
    void OnEnable() override { handlerJournal.push_back("SelfDestroyer.OnEnable"); }
    void OnDestroy() override { handlerJournal.push_back("SelfDestroyer.OnDestroy"); }
};
ENGINE_REGISTER(SelfDestroyer, t) {
    t.Field("wholeObject", &SelfDestroyer::wholeObject);
}

class Neighbour : public Engine::Behaviour {
    ENGINE_OBJECT(Neighbour, Engine::Behaviour)
protected:
    void Awake() override { handlerJournal.push_back("Neighbour.Awake"); }
    void OnEnable() override { handlerJournal.push_back("Neighbour.OnEnable"); }
    void OnDisable() override { handlerJournal.push_back("Neighbour.OnDisable"); }
    void OnDestroy() override { handlerJournal.push_back("Neighbour.OnDestroy"); }
};
ENGINE_REGISTER(Neighbour, t) {}

}  // namespace EngineTests

namespace {

using namespace EngineTests;

class DestroyInHandlers : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        handlerJournal.clear();
    }
};

// Outside a frame a destroy normally takes effect at once; requested from a handler of an
// activation, it waits until that activation is over, so the walk never meets freed components.
TEST_F(DestroyInHandlers, ComponentDestroyedInAwakeDuringActivation) {
    auto* go = Engine::GameObject::Create("Host");
    go->SetActive(false);
    go->AddComponent<SelfDestroyer>();
    go->AddComponent<Neighbour>();
    go->SetActive(true);
    EXPECT_EQ(handlerJournal, (std::vector<std::string>{"SelfDestroyer.Awake", "Neighbour.Awake",
                                                        "Neighbour.OnEnable", "SelfDestroyer.OnDestroy"}));
    EXPECT_EQ(go->GetComponent<SelfDestroyer>(), nullptr);
    EXPECT_NE(go->GetComponent<Neighbour>(), nullptr);
}

TEST_F(DestroyInHandlers, ObjectDestroyedFromAHandlerOfItsActivation) {
    auto* go = Engine::GameObject::Create("Host");
    Engine::Ref<Engine::GameObject> host(go);
    go->AddComponent<Neighbour>();
    go->SetActive(false);
    go->AddComponent<SelfDestroyer>()->wholeObject = true;
    go->SetActive(true);
    // The component was added and destroyed its object; nothing dangles.
    EXPECT_FALSE(host);
}

}  // namespace
