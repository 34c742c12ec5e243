/*
 * Checks how components, entities and archetypes keep their shared bookkeeping in step: the list
 * of active components per class, the bit set on an Entity, and the member lists archetypes build
 * from those bits. The usual path is to build objects with EntityWith, change a component, run a
 * frame so that the world applies the change, and then read counts or the Journal. Checks made
 * before a frame runs tell immediate effects from deferred ones. The last test covers the pool of
 * disposables on its own, without a world.
 */
#include <gtest/gtest.h>

#include <utility>

#include "EcsFixture.h"
#include "framework/ecs/ComponentTypeSet.h"
#include "framework/ecs/DisposablesPool.h"
#include "framework/ecs/EntitiesArchetype.h"
#include "framework/ecs/Entity.h"

using namespace EcsTests;
using Ambrel::Core::ECS::ComponentTypeSet;
using Ambrel::Core::ECS::EcsWorld;
using Ambrel::Core::ECS::EntitiesArchetype;
using Ambrel::Core::ECS::Entity;

namespace EcsTests {
// Forty component classes, to number past one bit-set word.
template <int N>
class CNum : public Ambrel::Core::ECS::EntityComponent<CNum<N>> {
    ENGINE_OBJECT_TEMPLATE(CNum, Ambrel::Core::ECS::EntityComponent<CNum<N>>)
};
}  // namespace EcsTests

namespace {

// Calls inside a braced list run from left to right, so CNum<39> is asked for last and its number
// is the one ids.back() yields.
template <int... I>
std::vector<int> NumberAll(std::integer_sequence<int, I...>) {
    return {EcsWorld::GetEntityComponentID<CNum<I>>()...};
}

// Returns a new set object on each call. That matters for GetArchetype, which tells sets apart by
// object and not only by contents.
ComponentTypeSet SetOf(std::initializer_list<const Engine::TypeInfo*> types) {
    ComponentTypeSet s;
    for (auto* t : types)
        s.Add(*t);
    return s;
}

class EntitiesAndComponents : public EcsFixture {
protected:
    // Dereferences without a check, so the object passed in must already carry an Entity.
    Entity& EntityOf(Engine::GameObject* go) { return *go->GetComponent<Entity>(); }
};

// Disable, Enable and SetActive(false) take the component through its hooks, and both counters
// must still be 0. So it joins the active list only after its enable hook and leaves it before its
// disable hook.
TEST_F(EntitiesAndComponents, ComponentIsNotCountedInsideItsOwnHooks) {
    Engine::GameObject* e = EntityWith<CA>("E");
    CA* ca = e->GetComponent<CA>();
    EXPECT_TRUE(EntityOf(e).ComponentsBitSet.Get(CA::ID()));
    EXPECT_EQ(CA::GetAllComponents().GetIndex(ca), 0);
    ca->Disable();
    ca->Enable();
    e->SetActive(false);
    EXPECT_EQ(CA::countedInEnableHook, 0);
    EXPECT_EQ(CA::countedInDisableHook, 0);
    EXPECT_EQ(CA::GetAllComponents().Count(), 0);
}

TEST_F(EntitiesAndComponents, ComponentAttachesItsEntityAndEnableComponentAttachesMissingOnes) {
    Engine::GameObject* go = EntityWith<CA>("E");
    Entity& e = EntityOf(go);
    EXPECT_EQ(e.EComponent<CA>(), go->GetComponent<CA>());
    EXPECT_EQ(e.EComponent<CB>(), nullptr);
    e.DisableComponent<CB>();  // nothing to disable: nothing attached
    EXPECT_EQ(go->GetComponent<CB>(), nullptr);
    e.EnableComponent<CB>();
    ASSERT_NE(e.EComponent<CB>(), nullptr);
    EXPECT_TRUE(e.EComponent<CB>()->IsActiveAndEnabled());
    EXPECT_EQ(e.AddEComponent<CB>(), e.EComponent<CB>()) << "existing one returned";
    std::vector<Entity*> entities;
    go->GetComponents(entities);
    // CB was attached to an object that already had an Entity, so it must reuse that one instead
    // of bringing a second.
    EXPECT_EQ(entities.size(), 1u);
}

TEST_F(EntitiesAndComponents, SecondComponentOfAClassIsRefusedAndLeavesTheFirstCounted) {
    Engine::GameObject* go = EntityWith<CA>("E");
    CA* first = go->GetComponent<CA>();
    auto* second = go->AddComponent<CA>();
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "Component EcsTests.CA is already attached"), 1);
    EXPECT_EQ(EntityOf(go).EComponent<CA>(), first);
    EXPECT_EQ(CA::GetAllComponents().Count(), 1);
    // The bit stands for the class, not the instance. If the refused component cleared it on
    // disabling, the entity would drop out of filters although the first CA is still active.
    second->Disable();
    EXPECT_TRUE(EntityOf(go).ComponentsBitSet.Get(CA::ID())) << "the refused one never had the bit";
    Engine::Object::Destroy(second);
    EXPECT_EQ(EntityOf(go).EComponent<CA>(), first) << "destroying the refused one keeps the first listed";
}

// IDs go by exact class, so an entity that carries only CASub has no CA bit and a system asking
// for CA passes it by.
TEST_F(EntitiesAndComponents, SubclassHasItsOwnIDAndDoesNotMatchTheBaseFilter) {
    EXPECT_NE(EcsWorld::GetEntityComponentID<CASub>(), CA::ID());
    EXPECT_EQ(EcsWorld::GetEntityComponentID<CA>(), CA::ID());
    auto* sys = AddSystem<SysA>();
    EntityWith<CASub>("Sub");
    RunFrames(1);
    EXPECT_EQ(sys->AffectedEntities().Count(), 0);
}

TEST_F(EntitiesAndComponents, ActiveListStaysConsistentThroughSwapRemovals) {
    std::vector<CA*> all;
    for (int i = 0; i < 8; ++i)
        all.push_back(EntityWith<CA>("E" + std::to_string(i))->GetComponent<CA>());
    // Under swap removal, disabling 0 moves 7 into slot 0, so the next removal must find 7 at its
    // new place. After 7, 3 and 4 go, the list holds 6, 1, 2, 5, and enabling 0 again makes five.
    // A stale stored index would remove the wrong component.
    for (int i : {0, 7, 3, 4})
        all[size_t(i)]->Disable();
    all[0]->Enable();
    const auto& list = CA::GetAllComponents();
    ASSERT_EQ(list.Count(), 5);
    for (int i : {0, 1, 2, 5, 6})
        EXPECT_GE(list.GetIndex(all[size_t(i)]), 0) << i;
    // 3, 4 and 7 are already disabled here, so the loop also shows that a repeated Disable removes
    // nothing twice.
    for (int i = 0; i < 8; ++i)
        all[size_t(i)]->Disable();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(EntitiesAndComponents, ReEnabledEntityBehaviourRejoinsWithItsEnabledComponents) {
    auto* sys = AddSystem<SysA>();
    Engine::GameObject* go = EntityWith<CA>("E");
    RunFrames(1);
    EntityOf(go).SetEnabled(false);
    // No frame has run since the Entity was disabled, so it left the system inside the call.
    // Joining again does need a frame, which is why RunFrames follows the enable below.
    EXPECT_EQ(sys->AffectedEntities().Count(), 0);
    EntityOf(go).SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(sys->AffectedEntities().Count(), 1);
    EXPECT_EQ(Journal::Count(":registered:E"), 2);
}

TEST_F(EntitiesAndComponents, ExcludedComponentRemovesAtTheEndOfTheFrameWithoutForcing) {
    auto* sys = AddSystem<SysANotB>();
    Engine::GameObject* go = EntityWith<CA>("E");
    RunFrames(1);
    int forced = 0, deferred = 0;
    Engine::CompositeDisposable subs;
    sys->Archetype()->OnEntityRemovedForced().Subscribe([&](Entity* const&) { ++forced; }).AddTo(subs);
    sys->Archetype()->OnEntityRemoved().Subscribe([&](Entity* const&) { ++deferred; }).AddTo(subs);
    go->AddComponent<CB>();
    // Still a member here: attaching the excluded CB only takes effect when the frame ends, and
    // then through OnEntityRemoved, not the forced event.
    EXPECT_EQ(sys->AffectedEntities().Count(), 1);
    RunFrames(1);
    EXPECT_EQ(sys->AffectedEntities().Count(), 0);
    EXPECT_EQ(forced, 0);
    EXPECT_EQ(deferred, 1);
}

TEST_F(EntitiesAndComponents, ComponentSystemKeepsTheComponentsOfItsMembers) {
    auto* sys = AddSystem<SysCompA>();
    Engine::GameObject* a = EntityWith<CA>("A");
    Engine::GameObject* b = EntityWith<CA>("B");
    RunFrames(1);
    ASSERT_EQ(sys->AffectedComponents().Count(), 2);
    a->GetComponent<CA>()->Disable();
    RunFrames(1);
    ASSERT_EQ(sys->AffectedComponents().Count(), 1);
    EXPECT_EQ(sys->AffectedComponents()[0], b->GetComponent<CA>());
    EXPECT_EQ(Journal::Count("componentUnregistered:A"), 1);
    // Disabling the system empties its component list at once. Enabling it registers B afresh on
    // the next frame, which is why B ends with two registrations while A, gone earlier, has a
    // single unregistration.
    sys->SetEnabled(false);
    EXPECT_EQ(sys->AffectedComponents().Count(), 0);
    sys->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(sys->AffectedComponents().Count(), 1);
    EXPECT_EQ(Journal::Count("componentRegistered:B"), 2);
}

class Archetypes : public EcsFixture {};

TEST_F(Archetypes, SameSetObjectsGiveTheSameArchetypeAndEqualNewOnesASecondFilledOne) {
    Engine::GameObject* go = EntityWith<CA>("E");
    RunFrames(1);
    ComponentTypeSet required = SetOf({&CA::StaticType()}), excluded;
    EntitiesArchetype& first = World().GetArchetype(required, excluded);
    EXPECT_EQ(&World().GetArchetype(required, excluded), &first);
    // Both copies equal the first pair in contents but are different objects, so the lookup yields
    // a separate archetype.
    ComponentTypeSet sameContents = required, otherExcluded;
    EntitiesArchetype& second = World().GetArchetype(sameContents, otherExcluded);
    EXPECT_NE(&second, &first);
    // No frame has run since the second archetype was created, so it must have collected the
    // entity that already matched while it was being built.
    ASSERT_EQ(second.SuitableEntities().Count(), 1);
    EXPECT_EQ(second.SuitableEntities()[0], go->GetComponent<Entity>());
}

TEST_F(Archetypes, FullArchetypeDoublesItsListAndPoolBeforeAdding) {
    ComponentTypeSet required = SetOf({&CA::StaticType()}), excluded;
    EntitiesArchetype& archetype = World().GetArchetype(required, excluded);
    ASSERT_EQ(archetype.CurrentCapacity(), 256);
    // One entity more than the capacity of 256: the 257th forces a doubling to 512, which the
    // member list and the pool must follow together.
    for (int i = 0; i < 257; ++i)
        EntityWith<CA>("E" + std::to_string(i));
    RunFrames(1);
    EXPECT_EQ(archetype.SuitableEntities().Count(), 257);
    EXPECT_EQ(archetype.CurrentCapacity(), 512);
    EXPECT_EQ(archetype.SuitableEntities().Capacity(), 512);
    EXPECT_EQ(archetype.Pool().Capacity(), 512);
}

TEST_F(Archetypes, MasksBeyondTheFirstWordAreComparedWordByWord) {
    ASSERT_LT(CA::ID(), 32) << "numbered before the forty";
    std::vector<int> ids = NumberAll(std::make_integer_sequence<int, 40>{});
    ASSERT_GE(ids.back(), 32);
    // The two empty exclusion sets are separate objects, as are the two required ones, so each
    // archetype gets a pair of its own.
    ComponentTypeSet high = SetOf({&CNum<39>::StaticType()}), low = SetOf({&CA::StaticType()}), none1, none2;
    EntitiesArchetype& highArchetype = World().GetArchetype(high, none1);
    EntitiesArchetype& lowArchetype = World().GetArchetype(low, none2);
    Engine::GameObject* oneWord = EntityWith<CA>("OneWord");
    Engine::GameObject* twoWords = EntityWith<CA>("TwoWords");
    twoWords->AddComponent<CNum<39>>();
    RunFrames(1);
    // An entity's bit set grows only as far as its highest component needs: one word for CA, two
    // once CNum<39> is present. The four checks below then pair one-word and two-word masks with
    // both lengths. A word the entity lacks must count as having no bits set, not be read or
    // skipped as a match.
    EXPECT_EQ(oneWord->GetComponent<Entity>()->ComponentsBitSet.bits.size(), 1u);
    EXPECT_EQ(twoWords->GetComponent<Entity>()->ComponentsBitSet.bits.size(), 2u);
    EXPECT_FALSE(highArchetype.IsMember(*oneWord->GetComponent<Entity>()));
    EXPECT_TRUE(highArchetype.IsMember(*twoWords->GetComponent<Entity>()));
    EXPECT_TRUE(lowArchetype.IsMember(*twoWords->GetComponent<Entity>())) << "one-word mask, two-word set";
    EXPECT_TRUE(lowArchetype.IsMember(*oneWord->GetComponent<Entity>()));
}

TEST_F(Archetypes, FilterWithoutRequiredClassesNeverHoldsADisabledEntity) {
    ComponentTypeSet required, excluded = SetOf({&CB::StaticType()});
    EntitiesArchetype& archetype = World().GetArchetype(required, excluded);
    Engine::GameObject* go = EntityWith<CA>("E");
    RunFrames(1);
    ASSERT_TRUE(archetype.IsMember(*go->GetComponent<Entity>()));
    // Deactivating the object clears its CA bit, and an empty bit set still passes a filter that
    // only excludes CB. The entity must therefore leave because it is inactive, not because its
    // bits stopped matching.
    go->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(archetype.SuitableEntities().Count(), 0);
}

// Traces a pool of two. The third request finds it empty and doubles it to 4, leaving 3 used and 1
// free. Pointers handed out before the growth must stay valid, since a and b are returned
// afterwards.
TEST(DisposablesPool, DoublesWhenEmptyAndClearsWhatComesBack) {
    Ambrel::Utilities::DisposablesPool pool(2);
    Engine::CompositeDisposable* a = pool.GetDisposable();
    Engine::CompositeDisposable* b = pool.GetDisposable();
    EXPECT_EQ(pool.FreeCount(), 0);
    Engine::CompositeDisposable* c = pool.GetDisposable();
    EXPECT_EQ(pool.Capacity(), 4);
    EXPECT_EQ(pool.UsedCount(), 3);
    EXPECT_EQ(pool.FreeCount(), 1);
    int disposed = 0;
    b->Add(Engine::Disposable::Create([&] { ++disposed; }));
    pool.ReturnDisposable(b);
    EXPECT_EQ(disposed, 1);
    // Returning b disposes what it held but does not delete it: the pool keeps the object, so it
    // can still be read here.
    EXPECT_EQ(b->Count(), 0u);
    EXPECT_EQ(pool.UsedCount(), 2);
    pool.ReturnDisposable(b);  // twice: ignored
    // Listing b twice would give 3 here and could later hand the same object to two holders.
    EXPECT_EQ(pool.FreeCount(), 2);
    pool.ReturnDisposable(a);
    pool.ReturnDisposable(c);
    EXPECT_EQ(pool.UsedCount(), 0);
    EXPECT_EQ(pool.FreeCount(), 4);
}

}  // namespace
