/*
 * Pins down when, within a frame, systems learn of entities and run their hooks. Callbacks
 * scheduled with At change components during a chosen phase, the world settles membership at the
 * end of that frame, and the systems write lines to the Journal that start with the frame number,
 * as in "1:SysA:update:". The tests then compare counts and positions of those lines, using L to
 * build the text for a given frame. Several set the static hook JournalingSystem::onRegistered to
 * act in the middle of a registration step.
 */
#include <gtest/gtest.h>

#include "EcsFixture.h"
#include "framework/ecs/EntitiesArchetype.h"
#include "framework/ecs/Entity.h"

using namespace EcsTests;
using Ambrel::Core::ECS::Entity;
using Engine::FramePhase;

namespace {

class SystemTiming : public EcsFixture {};

TEST_F(SystemTiming, EntityMatchingInFrameNIsRegisteredAfterTheLateHooksAndFirstUpdatedInNPlusOne) {
    auto* sys = AddSystem<SysA>();
    Engine::GameObject* e = MakeEntity("E");
    RunFrames(1);
    // Next is read before the frames run, so n is the number of the coming frame and callbacks can
    // be scheduled for it.
    int n = Next();
    At(n, FramePhase::Update, [&] { e->AddComponent<CA>(); });
    RunFrames(2);

    EXPECT_GE(Journal::IndexOf(L(n, "SysA:update:")), 0) << "not visited in frame N";
    int postLate = Journal::IndexOf(L(n, "SysA:postLate"));
    int registered = Journal::IndexOf(L(n, "SysA:registered:E"));
    ASSERT_GE(registered, 0) << "registered in frame N";
    EXPECT_LT(postLate, registered) << "after every late hook of frame N";
    EXPECT_GE(Journal::IndexOf(L(n + 1, "SysA:update:E")), 0) << "first visit in frame N+1";
    EXPECT_EQ(sys->AffectedEntities().Count(), 1);
}

TEST_F(SystemTiming, ComponentEnabledAndDisabledInOneFrameCausesNoEvents) {
    AddSystem<SysA>();
    Engine::GameObject* e = EntityWith<CA>("E");
    RunFrames(1);
    auto* b = e->AddComponent<CB>();
    (void)b;
    auto* ca = e->GetComponent<CA>();
    // The first registration of E is already in the journal and would spoil the count below.
    Journal::lines.clear();
    int n = Next();
    At(n, FramePhase::Update, [&] {
        ca->Disable();
        ca->Enable();
    });
    RunFrames(2);
    // Without a leading colon the text also matches "unregistered:E", so this one check rules out
    // both events.
    EXPECT_EQ(Journal::Count("registered:E"), 0);
}

TEST_F(SystemTiming, DisablingAnEntityUnregistersItFromEverySystemBeforeTheCallReturns) {
    auto* a = AddSystem<SysA>();
    auto* notB = AddSystem<SysANotB>("Other");
    Engine::GameObject* e = EntityWith<CA>("E");
    RunFrames(1);
    ASSERT_EQ(a->AffectedEntities().Count(), 1);
    ASSERT_EQ(notB->AffectedEntities().Count(), 1);

    // Both values start at -1 and are filled inside the callback, so a callback that never ran
    // cannot pass as a correct result.
    int unregisteredInsideTheCall = -1;
    int membersAfterTheCall = -1;
    int n = Next();
    At(n, FramePhase::Update, [&] {
        e->SetActive(false);
        unregisteredInsideTheCall = Journal::Count(":unregistered:E");
        membersAfterTheCall = a->AffectedEntities().Count() + notB->AffectedEntities().Count();
    });
    // The extra frames give the regular end-of-frame pass the chance to report the departure a
    // second time, which it must not do.
    RunFrames(3);
    EXPECT_EQ(unregisteredInsideTheCall, 2) << "once per system, inside SetActive(false)";
    EXPECT_EQ(membersAfterTheCall, 0);
    EXPECT_EQ(Journal::Count(":unregistered:E"), 2) << "not reported again at the end of the frame";
}

TEST_F(SystemTiming, DepartureBufferedByADisabledSystemIsDroppedWhenTheEntityIsDestroyed) {
    // Its execution order is -1, so its registration step comes before SysA's. The scenario
    // depends on that, because the hook below must disable SysA before SysA empties its buffers.
    AddSystem<SysEarly>();
    auto* a = AddSystem<SysA>("Other");
    Engine::GameObject* e = EntityWith<CA>("E");
    Engine::GameObject* z = MakeEntity("Z");
    RunFrames(1);
    // In one end-of-frame pass E leaves and Z arrives; SysEarly's step (first) disables SysA, so
    // SysA keeps both in its buffers.
    JournalingSystem::onRegistered = [&](JournalingSystem& s, Entity& entity) {
        if (s.GetType().Name() == "SysEarly" && entity.GetGameObject().GetName() == "Z") a->SetEnabled(false);
    };
    int n = Next();
    At(n, FramePhase::Update, [&] {
        e->GetComponent<CA>()->Disable();
        z->AddComponent<CA>();
    });
    // E is destroyed while SysA is disabled and still holds its departure. The buffer has to drop
    // the entity, or enabling SysA in the frame after would deliver a destroyed object.
    At(n + 1, FramePhase::Update, [&] { Engine::Object::Destroy(e); });
    At(n + 2, FramePhase::Update, [&] { a->SetEnabled(true); });
    RunFrames(3);
    EXPECT_EQ(Journal::Count("SysEarly:unregistered:E"), 1);
    EXPECT_EQ(Journal::Count("SysA:unregistered:E"), 0) << "a destroyed entity is not delivered";
    // Z: the kept arrival and the new enable's members are both delivered (registered twice).
    EXPECT_EQ(Journal::Count(L(n + 2, "SysA:registered:Z")), 2);
    // Two registration events but one member: the member list does not hold Z twice.
    EXPECT_EQ(a->AffectedEntities().Count(), 1);
}

TEST_F(SystemTiming, EntityBufferedAndGoneBeforeTheRegistrationStepIsOnlyUnregistered) {
    Engine::GameObject* e = EntityWith<CA>("E");
    RunFrames(1);
    // The system's first initialization buffers E; E leaves before any registration step.
    AddSystem<SysA>();
    e->SetActive(false);
    RunFrames(2);
    // E is unregistered without ever having been registered, so a system's code for departures has
    // to cope with an entity it has not seen before.
    EXPECT_EQ(Journal::Count(":unregistered:E"), 1);
    // The leading colon keeps "unregistered" from matching.
    EXPECT_EQ(Journal::Count(":registered:E"), 0);
}

TEST_F(SystemTiming, EntityLeavingDuringTheRegistrationStepBeforeItsTurnIsNotRegistered) {
    AddSystem<SysEarly>();  // order -1: its step runs first
    AddSystem<SysA>("Other");
    Engine::GameObject* x = MakeEntity("X");
    Engine::GameObject* y = MakeEntity("Y");
    RunFrames(1);
    // Arrival order Y, X: both systems register X first (later arrivals first). X's registration
    // in SysEarly deactivates Y, which SysA has buffered but not registered yet.
    y->AddComponent<CA>();
    x->AddComponent<CA>();
    JournalingSystem::onRegistered = [&](JournalingSystem& s, Entity& entity) {
        if (s.GetType().Name() == "SysEarly" && entity.GetGameObject().GetName() == "X") y->SetActive(false);
    };
    RunFrames(1);
    // SysEarly had Y in its own buffer too and was just registering X, so Y's turn had not come
    // there either. Both systems end with one unregistration of Y and no registration.
    EXPECT_EQ(Journal::Count("SysEarly:registered:Y"), 0);
    EXPECT_EQ(Journal::Count("SysEarly:unregistered:Y"), 1);
    EXPECT_EQ(Journal::Count("SysA:registered:Y"), 0) << "gone before its turn in SysA's step";
    EXPECT_EQ(Journal::Count("SysA:unregistered:Y"), 1);
    EXPECT_EQ(Journal::Count("SysA:registered:X"), 1);
}

// Buffers are worked through from the back, so entities that matched in the order A, B, C are
// registered as C, B, A. Code that needs creation order cannot rely on the order of these events.
TEST_F(SystemTiming, EntitiesJoiningInOnePassAreRegisteredInReverseOrder) {
    AddSystem<SysA>();
    Engine::GameObject* a = MakeEntity("A");
    Engine::GameObject* b = MakeEntity("B");
    Engine::GameObject* c = MakeEntity("C");
    RunFrames(1);
    int n = Next();
    At(n, FramePhase::Update, [&] {
        a->AddComponent<CA>();
        b->AddComponent<CA>();
        c->AddComponent<CA>();
    });
    RunFrames(1);
    // Comparing the whole list also rules out extra or repeated registrations.
    EXPECT_EQ(Journal::Matching(":registered:"),
              (std::vector<std::string>{L(n, "SysA:registered:C"), L(n, "SysA:registered:B"),
                                        L(n, "SysA:registered:A")}));
}

TEST_F(SystemTiming, ReEnabledSystemRegistersEveryMemberAgainWithoutUnregistering) {
    auto* sys = AddSystem<SysA>();
    EntityWith<CA>("E1");
    EntityWith<CA>("E2");
    RunFrames(1);
    ASSERT_EQ(Journal::Count(":registered:"), 2);
    int n = Next();
    // Off in frame n and on in frame n + 2, which leaves n + 1 as a full frame without the system.
    At(n, FramePhase::Update, [&] { sys->SetEnabled(false); });
    At(n + 2, FramePhase::Update, [&] { sys->SetEnabled(true); });
    RunFrames(3);
    // Disabling a system sends no unregistrations, yet enabling it registers the members again.
    // State kept per entity must therefore be dropped in the disable hook, or it would be built
    // twice.
    EXPECT_EQ(Journal::Count(":unregistered:"), 0);
    EXPECT_EQ(Journal::Count(L(n + 2, "SysA:registered:E1")), 1);
    EXPECT_EQ(Journal::Count(L(n + 2, "SysA:registered:E2")), 1);
    EXPECT_EQ(Journal::Count(L(n + 1, "SysA:update")), 0) << "no hooks while disabled";
    EXPECT_EQ(Journal::Count(":disable"), 1);
}

TEST_F(SystemTiming, SlowInitializationGetsNoHooksUntilActiveThenRegistersTheMatchingEntities) {
    EntityWith<CA>("E");
    RunFrames(1);
    auto* sys = AddSystem<SysSlow>();
    // Initialization starts in this frame and takes two more: with start at 1, the system becomes
    // active in frame 3.
    int start = Frame();
    RunFrames(4);
    int enabledAt = -1;
    // A journal line begins with its frame number, and stoi stops at the colon after it, so this
    // yields the frame in which the system became active.
    for (auto& l : Journal::Matching("SysSlow:enabled"))
        enabledAt = std::stoi(l);
    ASSERT_EQ(enabledAt, start + 2);
    for (auto& l : Journal::Matching("SysSlow:")) {
        // The enable hook runs before initialization has finished, so its line may carry an
        // earlier frame. The remaining lines must not.
        if (l.find(":enable") != std::string::npos) continue;
        EXPECT_GE(std::stoi(l), enabledAt) << l;
    }
    EXPECT_EQ(Journal::Count(L(enabledAt, "SysSlow:registered:E")), 1)
        << "registered in the registration step of the frame it became active";
    EXPECT_EQ(Journal::Count(L(enabledAt, "SysSlow:update")), 0) << "it became active after the update phase";
    EXPECT_TRUE(sys->Initialized.Value());
}

TEST_F(SystemTiming, SystemDisabledWhileInitializingNeverJoinsThatPeriod) {
    Engine::TaskCompletionSource<> gate;
    SysSlow::gate = &gate;
    auto* sys = AddSystem<SysSlow>();
    RunFrames(1);
    sys->SetEnabled(false);
    // The pending initialization can now finish, but the period it belonged to is over. Its
    // continuation must notice this and not turn a disabled system active.
    gate.TrySetResult();
    RunFrames(1);
    EXPECT_FALSE(sys->Initialized.Value());
    EXPECT_TRUE(World().ActiveSystems().empty());
    sys->SetEnabled(true);  // the gate is open now: active at once
    EXPECT_TRUE(sys->Initialized.Value());
    EXPECT_EQ(World().ActiveSystems().size(), 1u);
    SysSlow::gate = nullptr;
}

// SysEarly is added second, so coming first can only be due to its order of -1 and not to the
// order of creation.
TEST_F(SystemTiming, LowerExecutionOrderReceivesEveryHookFirst) {
    AddSystem<SysA>("First");
    auto* early = AddSystem<SysEarly>("Second");
    AddSystem<SysANotB>("Third");
    EXPECT_EQ(early->ExecutionOrder(), -1);
    RunFrames(3);
    for (std::string hook : {"preUpdate", "update:", "postUpdate", "preLate", "late", "postLate"}) {
        for (int f = 1; f <= 3; ++f) {
            int e = Journal::IndexOf(L(f, "SysEarly:" + hook));
            int a = Journal::IndexOf(L(f, "SysA:" + hook));
            int b = Journal::IndexOf(L(f, "SysANotB:" + hook));
            // IndexOf is negative when there is no such line. Without this check a missing
            // SysEarly line would pass as the earliest, whereas a missing line of the other two
            // already fails the comparisons below.
            ASSERT_GE(e, 0) << hook;
            EXPECT_LT(e, a) << hook;
            EXPECT_LT(e, b) << hook;
        }
    }
    // Within a phase every system gets the pre hook before any gets the main one.
    EXPECT_LT(Journal::IndexOf(L(2, "SysANotB:preUpdate")), Journal::IndexOf(L(2, "SysEarly:update:")));
}

// An exception from one system's hook is caught and logged with the class and hook name, and SysA
// still gets its update in the same frame.
TEST_F(SystemTiming, HookFailureIsLoggedAndTheWalkGoesOn) {
    AddSystem<SysThrowsInUpdate>();
    AddSystem<SysA>("Other");
    RunFrames(1);
    EXPECT_EQ(Journal::Count("1:SysA:update:"), 1);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error,
                              "Unhandled error in EcsTests.SysThrowsInUpdate.OnSystemUpdate: update failed"),
              1);
}

// An error thrown while enabling leaves the system uninitialized and out of the active list, so it
// gets no hooks. The error still reaches the log.
TEST_F(SystemTiming, FailedEnableNeverBecomesActive) {
    auto* sys = AddSystem<SysBroken>();
    RunFrames(1);
    EXPECT_FALSE(sys->Initialized.Value());
    EXPECT_TRUE(World().ActiveSystems().empty());
    EXPECT_TRUE(LogSink().Contains("broken on purpose"));
}

}  // namespace

namespace {

class SystemPhases : public EcsFixture {};

TEST_F(SystemPhases, FixedHooksRunOncePerPhysicsStep) {
    AddSystem<SysA>();
    // 0.04 / 0.02 gives two steps in the first frame. The 0.01 s of the next frame is less than
    // one step, so the fixed hooks do not run there at all.
    RunFrames(1, 0.04f);  // two steps of 0.02 s
    EXPECT_EQ(Journal::Count(L(1, "SysA:fixed")), 2);
    RunFrames(1, 0.01f);
    EXPECT_EQ(Journal::Count(L(2, "SysA:fixed")), 0);
}

// An archetype subscriber disables an entity during the end-of-frame walk; the last entity, whose
// change is still pending, moves into an already visited slot and is re-evaluated a frame later
// instead of never.
TEST_F(SystemPhases, PendingChangeMovedBehindTheWalkIsNotLost) {
    auto* sys = AddSystem<SysA>();
    Engine::GameObject* first = EntityWith<CA>("First");
    Engine::GameObject* last = MakeEntity("Last");
    RunFrames(1);
    Engine::CompositeDisposable subs;
    sys->Archetype()
        ->OnEntityRemoved()
        .Subscribe([&](Entity* const& e) {
            // Say First sits in slot 0 and Last in slot 1. Deactivating First during its own visit
            // takes it out of the list, so Last moves to slot 0 while the walk goes on to slot 1
            // and finds the end.
            if (e->GetGameObject().GetName() == "First") first->SetActive(false);
        })
        .AddTo(subs);
    first->GetComponent<CA>()->Disable();  // First is walked first and, leaving, deactivates itself
    first->GetComponent<CA>()->Enable();
    first->GetComponent<CA>()->Disable();
    last->AddComponent<CA>();
    // The first frame removes First and passes Last by, and the second evaluates the change that
    // Last still has pending.
    RunFrames(2);
    EXPECT_EQ(sys->AffectedEntities().Count(), 1);
    EXPECT_EQ(Journal::Count("SysA:registered:Last"), 1);
}

}  // namespace
