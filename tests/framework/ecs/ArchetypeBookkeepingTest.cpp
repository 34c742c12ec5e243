// The bookkeeping behind membership: component columns beside the member list, the end-of-frame
// pass that visits only changed entities (in list order) and only the archetypes their change
// concerns, and arrivals taken out of a system's buffer without searching it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EcsFixture.h"
#include "framework/ecs/ComponentTypeSet.h"
#include "framework/ecs/EntitiesArchetype.h"
#include "framework/ecs/Entity.h"

using namespace EcsTests;
using Ambrel::Core::ECS::ComponentTypeSet;
using Ambrel::Core::ECS::EntitiesArchetype;
using Ambrel::Core::ECS::Entity;
using Engine::FramePhase;

namespace {

ComponentTypeSet SetOf(std::initializer_list<const Engine::TypeInfo*> types) {
    ComponentTypeSet s;
    for (auto* t : types)
        s.Add(*t);
    return s;
}

class ArchetypeBookkeeping : public EcsFixture {
protected:
    Engine::GameObject* EntityWithAC(const std::string& name) {
        Engine::GameObject* go = MakeEntity(name);
        go->AddComponent<CA>();
        go->AddComponent<CC>();
        return go;
    }
    // Entry i of each column is the i-th member's component of that class.
    static void ExpectColumnsAligned(const EntitiesArchetype& archetype) {
        auto as = archetype.Column<CA>();
        auto cs = archetype.Column<CC>();
        const auto& members = archetype.SuitableEntities();
        ASSERT_EQ(as.Count(), members.Count());
        ASSERT_EQ(cs.Count(), members.Count());
        for (int i = 0; i < members.Count(); ++i) {
            EXPECT_EQ(as[i], members[i]->EComponent<CA>()) << i;
            EXPECT_EQ(cs[i], members[i]->EComponent<CC>()) << i;
        }
    }
};

TEST_F(ArchetypeBookkeeping, ColumnsFollowTheMembersThroughArrivalsAndSwapRemovals) {
    ComponentTypeSet required = SetOf({&CA::StaticType(), &CC::StaticType()}), excluded;
    EntitiesArchetype& archetype = World().GetArchetype(required, excluded);
    std::vector<Engine::GameObject*> entities;
    for (int i = 0; i < 5; ++i)
        entities.push_back(EntityWithAC("E" + std::to_string(i)));
    RunFrames(1);
    ASSERT_EQ(archetype.SuitableEntities().Count(), 5);
    ExpectColumnsAligned(archetype);

    entities[0]->GetComponent<CC>()->Disable();  // the last member moves into the first slot
    entities[2]->SetActive(false);               // forced, at once
    ExpectColumnsAligned(archetype);
    RunFrames(1);
    EXPECT_EQ(archetype.SuitableEntities().Count(), 3);
    ExpectColumnsAligned(archetype);

    entities[0]->GetComponent<CC>()->Enable();
    entities[2]->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(archetype.SuitableEntities().Count(), 5);
    ExpectColumnsAligned(archetype);
}

TEST_F(ArchetypeBookkeeping, AColumnExistsOnlyForARequiredClass) {
    ComponentTypeSet required = SetOf({&CA::StaticType()}), excluded = SetOf({&CB::StaticType()});
    EntitiesArchetype& archetype = World().GetArchetype(required, excluded);
    EXPECT_NO_THROW(archetype.Column<CA>());
    EXPECT_THROW(archetype.Column<CB>(), std::invalid_argument) << "excluded, not required";
    EXPECT_THROW(archetype.Column<CC>(), std::invalid_argument);
}

// The old component goes in the frame's destroys; a destroy handler of that frame attaches a new
// one of the same class. The entity never stops matching, so no event; the column holds the new one.
TEST_F(ArchetypeBookkeeping, AComponentReplacedWithinTheFrameTakesOverItsColumnEntry) {
    auto* sys = AddSystem<SysA>();
    Engine::GameObject* go = EntityWith<CA>("E");
    RunFrames(1);
    ASSERT_EQ(Journal::Count("SysA:registered:E"), 1);
    CA* old = go->GetComponent<CA>();
    int n = Next();
    CA* replacement = nullptr;
    At(n, FramePhase::EndOfFrame, [&] { replacement = go->AddComponent<CA>(); });
    At(n, FramePhase::Update, [&] { Engine::Object::Destroy(old); });
    RunFrames(1);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(Journal::Count(":unregistered:"), 0);
    EXPECT_EQ(Journal::Count(":registered:"), 1);
    ASSERT_EQ(sys->Archetype()->SuitableEntities().Count(), 1);
    EXPECT_EQ(sys->Archetype()->Column<CA>()[0], replacement);
}

// Changes are visited in the order of the registered list, not in the order they were made.
TEST_F(ArchetypeBookkeeping, ChangesOfOneFrameArePassedOnInListOrder) {
    AddSystem<SysA>();
    Engine::GameObject* a = MakeEntity("A");
    Engine::GameObject* b = MakeEntity("B");
    Engine::GameObject* c = MakeEntity("C");
    for (Engine::GameObject* go : {a, b, c})
        go->AddComponent<CB>();  // registers A, B, C in that order
    RunFrames(1);
    int n = Next();
    At(n, FramePhase::Update, [&] {
        c->AddComponent<CA>();
        a->AddComponent<CA>();
        b->AddComponent<CA>();
    });
    RunFrames(1);
    EXPECT_EQ(Journal::Matching(":registered:"),
              (std::vector<std::string>{L(n, "SysA:registered:C"), L(n, "SysA:registered:B"),
                                        L(n, "SysA:registered:A")}));
}

// Each archetype sees the changes of the classes it names, and only a registration change makes
// every archetype look at the entity; a filter that names no class still follows registration.
TEST_F(ArchetypeBookkeeping, EveryArchetypeKeepsItsVerdictWhateverClassChanged) {
    ComponentTypeSet reqA = SetOf({&CA::StaticType()}), none1;
    ComponentTypeSet reqC = SetOf({&CC::StaticType()}), none2;
    ComponentTypeSet notB = SetOf({&CB::StaticType()}), empty;
    ComponentTypeSet everything, none3;
    EntitiesArchetype& withA = World().GetArchetype(reqA, none1);
    EntitiesArchetype& withC = World().GetArchetype(reqC, none2);
    EntitiesArchetype& withoutB = World().GetArchetype(empty, notB);
    EntitiesArchetype& all = World().GetArchetype(everything, none3);
    Engine::GameObject* go = EntityWith<CA>("E");
    RunFrames(1);
    Entity& e = *go->GetComponent<Entity>();
    struct Expect {
        bool a, c, notB, all;
    };
    auto check = [&](Expect x, const char* when) {
        EXPECT_EQ(withA.IsMember(e), x.a) << when;
        EXPECT_EQ(withC.IsMember(e), x.c) << when;
        EXPECT_EQ(withoutB.IsMember(e), x.notB) << when;
        EXPECT_EQ(all.IsMember(e), x.all) << when;
    };
    check({true, false, true, true}, "registered with A");
    go->AddComponent<CB>();
    RunFrames(1);
    check({true, false, false, true}, "B enabled");
    go->AddComponent<CC>();
    go->GetComponent<CA>()->Disable();
    RunFrames(1);
    check({false, true, false, true}, "C enabled, A disabled");
    go->GetComponent<Entity>()->SetEnabled(false);
    check({false, false, false, false}, "entity disabled");
    go->GetComponent<CB>()->Disable();  // while the entity is off
    go->GetComponent<Entity>()->SetEnabled(true);
    RunFrames(1);
    check({false, true, true, true}, "entity enabled again without B");
}

// A handler of one archetype's arrival enables another class on the same entity: the archetypes
// that the pass already went by still learn of it, at the next pass.
TEST_F(ArchetypeBookkeeping, AChangeMadeByAnArrivalHandlerIsNotLost) {
    ComponentTypeSet reqB = SetOf({&CB::StaticType()}), none1;
    EntitiesArchetype& withB = World().GetArchetype(reqB, none1);  // walked before SysA's
    auto* sys = AddSystem<SysA>();
    RunFrames(1);
    Engine::CompositeDisposable subs;
    sys->Archetype()
        ->OnEntityAdded()
        .Subscribe([](Entity* const& e) { e->GetGameObject().AddComponent<CB>(); })
        .AddTo(subs);
    Engine::GameObject* go = EntityWith<CA>("E");
    RunFrames(2);
    EXPECT_TRUE(withB.IsMember(*go->GetComponent<Entity>()));
}

// Disabled in the end-of-frame pass before its registration step, a system keeps its arrivals;
// enabled again it buffers every member once more, so one entity has two arrivals. Leaving before
// the next step takes out only the first of them.
TEST_F(ArchetypeBookkeeping, LeavingTakesOutOneArrivalWhenAnEntityArrivedTwice) {
    auto* sys = AddSystem<SysA>();
    RunFrames(1);
    Engine::CompositeDisposable subs;
    World()
        .GetArchetype(sys->RequiredComponents(), sys->ExcludedComponents())
        .OnEntityAdded()
        .Subscribe([&](Entity* const&) { sys->SetEnabled(false); })
        .AddTo(subs);
    Engine::GameObject* go = EntityWith<CA>("E");
    RunFrames(1);
    subs.Clear();
    ASSERT_EQ(Journal::Count(":registered:"), 0) << "disabled before its step";
    sys->SetEnabled(true);  // buffers E again
    go->GetComponent<CA>()->Disable();
    RunFrames(1);
    EXPECT_EQ(Journal::Count("SysA:unregistered:E"), 1);
    EXPECT_EQ(Journal::Count("SysA:registered:E"), 1) << "the second arrival is still delivered";
}

}  // namespace
