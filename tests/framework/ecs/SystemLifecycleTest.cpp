/*
 * Follows systems from creation to shutdown: the disposables they tie to entities, the awaiters
 * that wait for their initialization, the catalog that holds one instance per class, and start-up
 * from a loaded scene. Tests move time by hand, with RunFrames for frames and AdvanceRealTime for
 * the clock, so a wait can be checked just before and just after it should end. SysSlow::gate is
 * static and points at a local of the test that sets it, so such a test puts it back to nullptr
 * before returning.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "EcsFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/reactive/Subject.h"
#include "framework/ecs/BaseSystem.h"
#include "framework/ecs/EntitiesArchetype.h"
#include "framework/ecs/Entity.h"
#include "framework/ecs/Systems.h"
#include "framework/ecs/SystemsEntityDisposableExtension.h"

using namespace EcsTests;
using Ambrel::Core::ECS::BaseSystem;
using Ambrel::Core::ECS::Entity;
using Ambrel::Core::ECS::Systems;
using Engine::FramePhase;

namespace {

class EntityDisposables : public EcsFixture {};

TEST_F(EntityDisposables, DisposedWhenTheMatchingComponentIsDisabledAtTheEndOfThatFrame) {
    auto* sys = AddSystem<SysA>();
    // Must be set before the first frame, because the disposables are tied when the entities are
    // registered. From then on the system holds one for E1 and one for E2.
    sys->tieDisposables = true;
    Engine::GameObject* e1 = EntityWith<CA>("E1");
    EntityWith<CA>("E2");
    RunFrames(1);
    // Starts at -1 so that the check for 0 below also fails if the scheduled callback never ran.
    int disposedInsideTheFrame = -1;
    int n = Next();
    At(n, FramePhase::Update, [&] {
        e1->GetComponent<CA>()->Disable();
        disposedInsideTheFrame = sys->disposed;
    });
    RunFrames(1);
    EXPECT_EQ(disposedInsideTheFrame, 0) << "membership changes wait for the end of the frame";
    EXPECT_EQ(sys->disposed, 1);
    // E1's disposable went at the end of the last frame, so only E2's is left and the total goes
    // from 1 to 2.
    sys->SetEnabled(false);
    EXPECT_EQ(sys->disposed, 2) << "disabling the system disposes the rest";
}

TEST_F(EntityDisposables, DisposedAtOnceWhenTheEntityIsDisabled) {
    auto* sys = AddSystem<SysA>();
    sys->tieDisposables = true;
    Engine::GameObject* e = EntityWith<CA>("E");
    RunFrames(1);
    // No frame runs between this call and the check. Deactivating the object forces the entity out
    // immediately, while disabling just its component waits for the end of the frame.
    e->SetActive(false);
    EXPECT_EQ(sys->disposed, 1);
}

TEST_F(EntityDisposables, NothingAccumulatesInTheSystemAcrossManyMembershipChanges) {
    auto* sys = AddSystem<SysA>();
    sys->tieDisposables = true;
    Engine::GameObject* e = EntityWith<CA>("E");
    RunFrames(1);
    // The baseline is taken while E is a member. The loop ends with E a member again, so any
    // difference in the count would be something a round left behind.
    size_t steady = sys->LifetimeDisposables.Count();
    for (int i = 0; i < 50; ++i) {
        e->GetComponent<CA>()->Disable();
        // Each change needs a frame of its own: a disable and an enable within the same frame
        // cancel out, and nothing would be disposed.
        RunFrames(1);
        e->GetComponent<CA>()->Enable();
        RunFrames(1);
    }
    EXPECT_EQ(sys->disposed, 50);
    EXPECT_EQ(sys->LifetimeDisposables.Count(), steady);
}

TEST_F(EntityDisposables, ForANonMemberTheDisposableLivesUntilTheSystemIsDisabled) {
    auto* sys = AddSystem<SysA>();
    Engine::GameObject* outsider = EntityWith<CB>("Outsider");
    RunFrames(1);
    int disposed = 0;
    // The outsider carries only CB and was never registered by SysA, so no departure will ever
    // release this disposable. It falls back to the lifetime of the system's enabled period
    // instead.
    sys->AddToEntityDisposable(*outsider->GetComponent<Entity>(),
                               Engine::Disposable::Create([&] { ++disposed; }));
    RunFrames(2);
    EXPECT_EQ(disposed, 0);
    sys->SetEnabled(false);
    EXPECT_EQ(disposed, 1);
}

// One row of the table: the three flags say which arguments are supplied, and argument is the
// exact exception text expected.
struct ExtensionCase {
    const char* name;
    bool disposable, system, entity;
    const char* argument;
};

class ExtensionArguments : public EcsFixture, public ::testing::WithParamInterface<ExtensionCase> {};

// Each row lacks the argument it names and all those after it, which fixes the order of the
// checks. NoSystem, for example, lacks both system and entity and must report "system".
TEST_P(ExtensionArguments, NamesTheFirstMissingArgument) {
    const ExtensionCase& c = GetParam();
    auto* sys = AddSystem<SysA>();
    Engine::GameObject* e = EntityWith<CA>("E");
    Engine::Subject<int> stream;
    // A default-constructed Disposable holds nothing and counts as missing, just as a null pointer
    // does for the other two.
    Engine::Disposable d = c.disposable ? stream.Subscribe([](const int&) {}) : Engine::Disposable();
    try {
        Ambrel::Core::ECS::SystemsEntityDisposableExtension::AddToEntityDisposable(
            std::move(d), c.system ? sys : nullptr, c.entity ? e->GetComponent<Entity>() : nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), c.argument);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExtensionArguments,
                         ::testing::Values(ExtensionCase{"NoDisposable", false, false, false, "disposable"},
                                           ExtensionCase{"NoSystem", true, false, false, "system"},
                                           ExtensionCase{"NoEntity", true, true, false, "entity"}),
                         [](const auto& info) { return std::string(info.param.name); });

class InitializationWaits : public EcsFixture {};

// With no system to wait for, the awaiter still holds for one frame, so that systems created later
// in the same frame get a chance to be found. An unused tag is not an error.
TEST_F(InitializationWaits, TagNobodyCarriesCompletesAfterOneFrame) {
    AddSystem<SysA>();
    auto wait = World().SystemsWithTagInitializationAwaiter("Nobody");
    EXPECT_FALSE(wait.IsCompleted());
    RunFrames(1);
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
}

TEST_F(InitializationWaits, TagWaitsForEverySystemCarryingIt) {
    auto* slow = AddSystem<SysSlow>();
    auto* notB = AddSystem<SysANotB>("Other");
    ASSERT_TRUE(notB->Initialized.Value());
    EXPECT_EQ(slow->Tags(), (std::vector<std::string>{"Slow", "Battle"})) << "duplicates dropped";
    // Both systems carry this tag, but SysANotB is already initialized, so SysSlow alone holds the
    // wait. It needs two frames here, hence the check after each.
    auto battle = World().SystemsWithTagInitializationAwaiter("Battle");
    RunFrames(1);
    EXPECT_FALSE(battle.IsCompleted());
    RunFrames(1);
    EXPECT_TRUE(slow->Initialized.Value());
    EXPECT_TRUE(battle.IsCompleted()) << "resumes when the last one is initialized";
}

TEST_F(InitializationWaits, SystemAwaiterCompletesAtOnceWhenInitializedAndReportsAnUncatalogedClass) {
    AddSystem<SysA>();
    EXPECT_TRUE(World().SystemInitializationAwaiter<SysA>().IsCompleted());
    // SysAuto was never added. The awaiter allows one frame for it to appear, then logs the error
    // and completes, so that the caller does not hang.
    auto missing = World().SystemInitializationAwaiter<SysAuto>();
    EXPECT_FALSE(missing.IsCompleted());
    RunFrames(1);
    EXPECT_TRUE(missing.IsCompleted());
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "System EcsTests.SysAuto is not cataloged."), 1);
}

TEST_F(InitializationWaits, SystemCatalogedWithinTheFrameIsAwaited) {
    auto wait = World().SystemInitializationAwaiter<SysSlow>();
    // Added after the wait began but before the frame ran, so the lookup at the end of the grace
    // frame finds it. The second frame is for SysSlow's own initialization.
    AddSystem<SysSlow>();
    RunFrames(1);
    EXPECT_FALSE(wait.IsCompleted());
    RunFrames(1);
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_FALSE(LogSink().Contains("is not cataloged"));
}

// The gate keeps SysSlow from finishing however many frames pass. The clock stands at 29 seconds
// for the first check and at 31 for the second, on either side of the 30-second limit.
TEST_F(InitializationWaits, AllSystemsReportsASlowSystemOnceAfterThirtySecondsAndKeepsWaiting) {
    Engine::TaskCompletionSource<> gate;
    SysSlow::gate = &gate;
    AddSystem<SysA>();
    AddSystem<SysSlow>("Slow");
    auto all = Systems::AllSystemsInitialization();
    RunFrames(2);
    AdvanceRealTime(29);
    RunFrames(1);
    EXPECT_FALSE(LogSink().Contains("has not finished initializing"));
    AdvanceRealTime(2);
    RunFrames(1);
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error,
                        "[SystemsContainer]: System EcsTests.SysSlow -> Slow has not finished initializing "
                        "after 30 seconds; still waiting."),
        1);
    EXPECT_FALSE(LogSink().Contains("EcsTests.SysA ->")) << "only the slow one";
    EXPECT_FALSE(all.IsCompleted());
    // Far beyond another 30 seconds: the report must not be repeated, and the wait must still be
    // open.
    AdvanceRealTime(100);
    RunFrames(1);
    EXPECT_EQ(LogSink().Count("has not finished initializing"), 1);
    gate.TrySetResult();
    RunFrames(1);
    EXPECT_TRUE(all.IsCompleted());
    SysSlow::gate = nullptr;
}

TEST_F(InitializationWaits, AllSystemsWithAnEmptyCatalogCompletesAfterOneFrame) {
    auto all = Systems::AllSystemsInitialization();
    EXPECT_FALSE(all.IsCompleted());
    RunFrames(1);
    EXPECT_TRUE(all.IsCompleted());
    // Runs the clock past the limit after the wait has completed, to show that the timeout check
    // ended with it.
    AdvanceRealTime(40);
    RunFrames(1);
    EXPECT_FALSE(LogSink().Contains("has not finished initializing"));
}

TEST_F(InitializationWaits, DestroyedSystemNoLongerHoldsTheWait) {
    Engine::TaskCompletionSource<> gate;
    SysSlow::gate = &gate;
    auto* slow = AddSystem<SysSlow>();
    auto all = World().AllSystemsInitializationAwaiter();
    // The gate is never opened, so only the destruction of the system can end the wait.
    Engine::Object::Destroy(&slow->GetGameObject());
    RunFrames(1);
    EXPECT_TRUE(all.IsCompleted());
    SysSlow::gate = nullptr;
}

class SystemCatalog : public EcsFixture {};

// The catalog keeps the first instance of a class and only logs the second, which nevertheless
// runs as an active system.
TEST_F(SystemCatalog, SecondInstanceIsReportedAndDestroyingItKeepsTheFirst) {
    auto* first = AddSystem<SysA>("First");
    auto* second = AddSystem<SysA>("Second");
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error,
                              "[SystemsContainer]: Couldn't add system to catalog EcsTests.SysA -> Second! "
                              "Another instance of this system is already added."),
              1);
    EXPECT_EQ(World().GetCatalogedSystem(SysA::StaticType()), first);
    EXPECT_EQ(World().ActiveSystems().size(), 2u) << "the second still becomes active";
    // Entries are found by class, and both instances share one. Removal must check that the
    // departing instance is the cataloged one, or destroying the second would erase the first.
    Engine::Object::Destroy(second);
    RunFrames(1);
    EXPECT_EQ(World().GetCatalogedSystem(SysA::StaticType()), first);
    Engine::Object::Destroy(first);
    RunFrames(1);
    EXPECT_FALSE(World().CheckIfSystemCataloged(SysA::StaticType()));
}

TEST_F(SystemCatalog, TagsSwitchTheirSystemsAndEverythingSwitchesAll) {
    auto* a = AddSystem<SysA>();
    auto* notB = AddSystem<SysANotB>("Battle");
    // SysANotB carries the Battle tag and SysA does not. The active count goes 2, 1, 0, then 1
    // after enabling by tag, and 2 again. No frame runs in between, so these switches take effect
    // inside the calls.
    World().DisableSystemsWithTag("Battle");
    EXPECT_FALSE(World().CheckIfSystemEnabled(SysANotB::StaticType()));
    EXPECT_TRUE(World().CheckIfSystemEnabled(SysA::StaticType()));
    EXPECT_EQ(World().ActiveSystems().size(), 1u);
    World().DisableAllRegisteredSystems();
    EXPECT_TRUE(World().ActiveSystems().empty());
    EXPECT_TRUE(notB->Initialized.Value()) << "stays true on disabling";
    World().EnableSystemsWithTag("Battle");
    EXPECT_TRUE(notB->IsActiveAndEnabled());
    EXPECT_FALSE(a->IsActiveAndEnabled());
    World().EnableAllRegisteredSystems();
    EXPECT_EQ(World().ActiveSystems().size(), 2u);
}

TEST_F(SystemCatalog, MissingRequiredSystemsAreReportedOnceAfterTheSceneIsInPlace) {
    AddSystem<SysNeedy>();
    AddSystem<SysA>("CreatedLater");  // same frame: not missing
    // The check for required systems waits until the frame's other systems exist, so SysA, added
    // after SysNeedy, is found and only SysAuto is reported.
    RunFrames(3);
    auto* needy = static_cast<BaseSystem*>(World().GetCatalogedSystem(SysNeedy::StaticType()));
    // Enabling the system again must not repeat the report, so the count below stays at 1.
    needy->SetEnabled(false);
    needy->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Error, "[SysNeedy]:</b> Missing required system: <b>SysAuto</b>"),
        1);
    EXPECT_FALSE(LogSink().Contains("Missing required system: <b>SysA</b>"));
}

TEST_F(SystemCatalog, AutomaticRegistrationAttachesDeclaredSystemsToTheWorldOnce) {
    BaseSystem::RunAutomaticRegistration();
    auto* autoSystem = World().GetCatalogedSystem(SysAuto::StaticType());
    ASSERT_NE(autoSystem, nullptr);
    // Declared systems become components of the world's own object, so they need no object of
    // their own.
    EXPECT_EQ(&autoSystem->GetGameObject(), &World().GetGameObject());
    EXPECT_FALSE(World().CheckIfSystemCataloged(SysA::StaticType())) << "only declared classes";
    // A second pass finds the class in the catalog, logs at Info level and attaches nothing.
    BaseSystem::RunAutomaticRegistration();
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Info, "System EcsTests.SysAuto is already registered."), 1);
}

TEST_F(SystemCatalog, QuitWithActiveSystemsAndMembersIsClean) {
    auto* sys = AddSystem<SysA>();
    sys->tieDisposables = true;
    // Five registered entities, each with a tied disposable, are still in place when the shutdown
    // begins.
    for (int i = 0; i < 5; ++i)
        EntityWith<CA>("E" + std::to_string(i));
    RunFrames(2);
    App().Shutdown();
    EXPECT_EQ(Journal::Count(":unregistered:"), 0) << "the world is shut down: no events";
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0);
}

}  // namespace

namespace {

class EcsScene : public EcsFixture {};

TEST_F(EcsScene, LoadedSceneJoinsTheStartUpWaitAndRegistersItsEntities) {
    ASSERT_TRUE(App().Scenes().LoadScene("Ecs"));
    auto all = Systems::AllSystemsInitialization();
    // Checked before any frame has run. The wait therefore has nothing left to wait for, unlike
    // with an empty catalog, where it takes a frame.
    EXPECT_TRUE(all.IsCompleted()) << "every system of the scene initialized while it loaded";
    auto& world = World();
    EXPECT_EQ(world.GetGameObject().GetName(), "World") << "the scene's world is the singleton";
    EXPECT_EQ(world.RegisteredEntities().Count(), 3) << "the inactive object is not registered";
    RunFrames(1);
    auto* a = static_cast<SysA*>(world.GetCatalogedSystem(SysA::StaticType()));
    auto* notB = static_cast<SysANotB*>(world.GetCatalogedSystem(SysANotB::StaticType()));
    // All three registered entities have an active CA. SysANotB leaves out E3, whose CB is
    // enabled, but keeps E2, because a disabled CB sets no bit.
    EXPECT_EQ(a->AffectedEntities().Count(), 3);
    EXPECT_EQ(notB->AffectedEntities().Count(), 2) << "E2's CB is disabled, E3's is not";
    EXPECT_EQ(a->Archetype()->CurrentCapacity(), 8) << "the scene's cache setting";
    EXPECT_EQ(Journal::Count("SysANotB:registered:E3"), 0);
    // SysA is created after SysNeedy in the same load: only the class nobody placed is missing.
    EXPECT_EQ(LogSink().Count("Missing required system"), 1);
    EXPECT_TRUE(LogSink().Contains("Missing required system: <b>SysAuto</b>"));
}

}  // namespace
