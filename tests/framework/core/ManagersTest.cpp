/*
 * Exercises the life cycle of managers: enabling one starts its initialization coroutine, and the
 * end of that coroutine registers the manager and wakes those waiting for it. Small manager types
 * cover the possible courses: immediate, dependent, aborted, forced and failing. The tests place
 * them on game objects, advance frames or real time by hand, and look at what Resolve,
 * ResolveAsync and the log report. Time limits run on real time, yet their expiry is delivered by
 * the frame loop, so both have to move.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/async/Delays.h"
#include "engine/core/GameObject.h"
#include "framework/core/Managers.h"
#include "support/EngineFixture.h"

namespace MgrTests {

using Ambrel::Core::ManagersCore::Manager;
using Ambrel::Core::ManagersCore::Managers;

// Initializes in the enabling call.
class MAlpha : public Manager<MAlpha> {
    ENGINE_OBJECT(MAlpha, Manager<MAlpha>)
public:
    // Static counters outlive a single test, so the fixture's SetUp sets them back to 0.
    static inline int initializations = 0;
    static inline int disables = 0;

protected:
    Engine::Task<void> ManagerInitialization() override {
        ++initializations;
        // Nothing is awaited, so the task is complete on return and registration happens within
        // AddComponent.
        co_return;
    }
    void OnManagerDisable() override { ++disables; }
};
ENGINE_REGISTER(MAlpha, t) {}

// Needs MAlpha, then takes two frames.
class MBeta : public Manager<MBeta> {
    ENGINE_OBJECT(MBeta, Manager<MBeta>)
public:
    MAlpha* alpha = nullptr;
    bool initialized = false;

protected:
    Engine::Task<void> ManagerInitialization() override {
        // Suspends until MAlpha registers, then continues inside that registration; if MAlpha is
        // already there it goes on at once.
        alpha = co_await Managers::ResolveAsync<MAlpha>();
        co_await Engine::Frames(2);
        // Set after the last wait, so a waiter that sees false here would have been released too
        // early.
        initialized = true;
    }
};
ENGINE_REGISTER(MBeta, t) {}

// Gives up its registration although its initialization ends normally, so those waiting for it run
// into the time limit.
class MAborting : public Manager<MAborting> {
    ENGINE_OBJECT(MAborting, Manager<MAborting>)
protected:
    Engine::Task<void> ManagerInitialization() override {
        LogError("Config is not stated");
        AbortRegistration();
        co_return;
    }
};
ENGINE_REGISTER(MAborting, t) {}

class MForced : public Manager<MForced> {
    ENGINE_OBJECT(MForced, Manager<MForced>)
public:
    // Read during initialization, so it has to be set before the component is enabled.
    bool forceTwice = false;

protected:
    Engine::Task<void> ManagerInitialization() override {
        // Registers the manager before the wait below; when the coroutine ends later, that must
        // not register it a second time.
        ForceRegistration();
        if (forceTwice) ForceRegistration();
        co_await Engine::NextFrame();
    }
};
ENGINE_REGISTER(MForced, t) {}

class MFailing : public Manager<MFailing> {
    ENGINE_OBJECT(MFailing, Manager<MFailing>)
protected:
    Engine::Task<void> ManagerInitialization() override {
        // The wait moves the exception out of the AddComponent call and into a later frame.
        co_await Engine::NextFrame();
        throw std::runtime_error("broken config");
    }
};
ENGINE_REGISTER(MFailing, t) {}

// A second type that aborts, needed to have two different missing managers at the same time.
class MAbortingToo : public Manager<MAbortingToo> {
    ENGINE_OBJECT(MAbortingToo, Manager<MAbortingToo>)
protected:
    Engine::Task<void> ManagerInitialization() override {
        AbortRegistration();
        co_return;
    }
};
ENGINE_REGISTER(MAbortingToo, t) {}

}  // namespace MgrTests

namespace {

using Ambrel::Core::ManagersCore::Managers;
using Ambrel::Core::ManagersCore::ManagersContainer;
using namespace MgrTests;

class ManagersTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MAlpha::initializations = 0;
        MAlpha::disables = 0;
    }
    template <class T>
    T* Place(const char* name) {
        // The new object is active, so AddComponent also enables the manager and runs its
        // initialization up to the first wait.
        return Engine::GameObject::Create(name)->AddComponent<T>();
    }
    // Moves real time past the registry's limit and lets the frame loop deliver the expiry.
    void PassTimeLimit() {
        // The extra half second puts the clock clearly past the limit instead of exactly on it.
        AdvanceRealTime(ManagersContainer::DEFAULT_TIMEOUT + 0.5);
        RunFrames(1);
    }
};

TEST_F(ManagersTest, RegisteredManagerResolvesAtOnce) {
    auto* alpha = Place<MAlpha>("Alpha");
    EXPECT_EQ(Managers::Resolve<MAlpha>(), alpha);
    EXPECT_EQ(MAlpha::Resolve(), alpha);
    auto t = Managers::ResolveAsync<MAlpha>();
    ASSERT_TRUE(t.IsCompleted()) << "no frame is waited for";
    EXPECT_EQ(t.Result(), alpha);
}

// Beta is placed first and stops at its wait for Alpha. Placing Alpha resumes it in the same call,
// and its two-frame wait then ends in the second RunFrames, where the waiter completes too.
TEST_F(ManagersTest, WaitersCompleteInTheRegisteringStepAfterInitialization) {
    auto* beta = Place<MBeta>("Beta");
    auto waiter = Managers::ResolveAsync<MBeta>();
    EXPECT_FALSE(waiter.IsCompleted());
    auto* alpha = Place<MAlpha>("Alpha");
    EXPECT_EQ(beta->alpha, alpha) << "Beta's wait for Alpha ended inside Alpha's registration";
    RunFrames(1);
    EXPECT_FALSE(waiter.IsCompleted());
    RunFrames(1);
    ASSERT_TRUE(waiter.IsCompleted());
    EXPECT_EQ(waiter.Result(), beta);
    EXPECT_TRUE(beta->initialized) << "a resolved manager is ready";
}

TEST_F(ManagersTest, AbortedManagerTimesOutTheStartUpWait) {
    Place<MAlpha>("Alpha");
    Place<MAborting>("Aborting");
    EXPECT_TRUE(LogSink().Contains("<b>[MAborting]:</b> Config is not stated"));
    // Aborting was placed but not registered, so this wait covers it and stays open after Alpha is
    // done.
    auto all = Managers::AllManagersRegistration();
    RunFrames(3);
    EXPECT_FALSE(all.IsCompleted());
    EXPECT_EQ(Managers::Resolve<MAborting>(), nullptr);
    PassTimeLimit();
    // The time-out ends the wait with a logged error, and the start-up task still completes.
    ASSERT_TRUE(all.IsCompleted());
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error,
                              "[ManagersContainer]: Awaiting for MgrTests.MAborting Manager timed out!"),
              1);
}

// The waits run in sequence, so two missing managers take two full time limits. The first
// PassTimeLimit expires MAborting and starts the wait for MAbortingToo, and the second one expires
// that.
TEST_F(ManagersTest, MissingManagersAreWaitedForOneAfterAnother) {
    Place<MAborting>("Aborting");
    Place<MAbortingToo>("Aborting too");
    auto all = Managers::AllManagersRegistration();
    PassTimeLimit();
    EXPECT_FALSE(all.IsCompleted()) << "the second wait starts when the first has timed out";
    EXPECT_EQ(LogSink().Count("Awaiting for MgrTests.MAbortingToo Manager timed out!"), 0);
    PassTimeLimit();
    EXPECT_TRUE(all.IsCompleted());
    EXPECT_EQ(LogSink().Count("Awaiting for MgrTests.MAbortingToo Manager timed out!"), 1);
}

TEST_F(ManagersTest, ForcedRegistrationIsImmediateAndHappensOnce) {
    auto* forced = Place<MForced>("Forced");
    EXPECT_EQ(Managers::Resolve<MForced>(), forced);
    // Runs past the single frame wait, so the coroutine has reached its end when errors are
    // counted.
    RunFrames(2);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error), 0) << "initialization's end registers nothing more";

    auto* go = Engine::GameObject::Create("Forced twice");
    // The object is switched off first, so that adding the component does not start initialization
    // before forceTwice is set.
    go->SetActive(false);
    auto* twice = go->AddComponent<MForced>();
    twice->forceTwice = true;
    // The first instance has to be gone before the second is enabled, or the second would be
    // reported as a duplicate.
    Engine::Object::Destroy(&forced->GetGameObject());
    RunFrames(1);
    go->SetActive(true);
    EXPECT_EQ(
        LogSink().Count(Engine::LogLevel::Info, "[Manager]: Manager MgrTests.MForced is already registered."),
        1);
    EXPECT_EQ(Managers::Resolve<MForced>(), twice);
}

// The two lookups differ after a disable: Resolve gives null, while ResolveAsync completes at once
// with the disabled manager. Code that awaits a manager can therefore receive one that is not
// enabled.
TEST_F(ManagersTest, LatestRegisteredManagerStillResolvesNewWaiters) {
    auto* alpha = Place<MAlpha>("Alpha");
    alpha->SetEnabled(false);
    EXPECT_EQ(Managers::Resolve<MAlpha>(), nullptr);
    EXPECT_EQ(MAlpha::disables, 1);
    auto t = Managers::ResolveAsync<MAlpha>();
    ASSERT_TRUE(t.IsCompleted()) << "the current value of the latest registration is taken";
    EXPECT_EQ(t.Result(), alpha);
}

// The duplicate is refused twice, once by the catalog and once by the registration, each with its
// own error.
TEST_F(ManagersTest, DuplicateIsReportedAndDoesNotEvictTheOriginal) {
    auto* first = Place<MAlpha>("Alpha");
    auto* second = Place<MAlpha>("Alpha copy");
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error,
                              "[ManagersContainer]: Couldn't add MgrTests.MAlpha manager to catalog Another "
                              "instance of this manager is already added."),
              1);
    EXPECT_EQ(LogSink().Count(
                  Engine::LogLevel::Error,
                  "[ManagersContainer]: Couldn't register manager MgrTests.MAlpha -> Alpha copy! Another "
                  "instance of this manager is already registered."),
              1);
    // Removing the refused copy runs its own clean-up, which must leave the first instance's
    // catalog entry and registration in place.
    Engine::Object::Destroy(&second->GetGameObject());
    RunFrames(1);
    EXPECT_EQ(Managers::Resolve<MAlpha>(), first);
    EXPECT_TRUE(ManagersContainer::Instance()->IsCataloged(MAlpha::StaticType()));
}

TEST_F(ManagersTest, DisabledDuringInitializationIsNotRegistered) {
    auto* beta = Place<MBeta>("Beta");
    // Beta is still waiting for Alpha here. Alpha's arrival and three frames would be enough to
    // finish the initialization, so the null below comes from the disable.
    beta->SetEnabled(false);
    Place<MAlpha>("Alpha");
    RunFrames(3);
    EXPECT_EQ(Managers::Resolve<MBeta>(), nullptr);
    beta->SetEnabled(true);
    // Alpha is registered by now, so the repeated initialization needs just its two-frame wait.
    RunFrames(3);
    EXPECT_EQ(Managers::Resolve<MBeta>(), beta) << "enabling again repeats initialization and registration";
}

// The exception does not leave the frame loop; its message goes to the log and the manager stays
// unregistered.
TEST_F(ManagersTest, FailedInitializationIsLoggedAndNotRegistered) {
    Place<MFailing>("Failing");
    RunFrames(2);
    EXPECT_EQ(Managers::Resolve<MFailing>(), nullptr);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Error, "broken config"), 1);
}

TEST_F(ManagersTest, AfterShutdownResolveYieldsNone) {
    auto* alpha = Place<MAlpha>("Alpha");
    auto* beta = Place<MBeta>("Beta waits through the teardown");
    (void)beta;
    // The registry is destroyed while Beta still waits on it, and the frame below carries the
    // teardown through.
    Engine::Object::Destroy(&ManagersContainer::Instance()->GetGameObject());
    RunFrames(1);
    EXPECT_EQ(Managers::Resolve<MAlpha>(), nullptr);
    EXPECT_TRUE(LogSink().Contains(
        "[Singleton] Instance 'Ambrel.Core.ManagersCore.ManagersContainer' already destroyed."));
    Engine::Object::Destroy(&alpha->GetGameObject());
    RunFrames(1);  // the destroy skips the registry
}

// Quitting disables and destroys every manager after the registry has gone: they find no registry
// without asking for one. Asking once it has gone is a real late access and still warns.
TEST_F(ManagersTest, QuittingIsQuietButLateAccessWarns) {
    Place<MAlpha>("Alpha");
    Place<MBeta>("Beta");
    Place<MAborting>("Aborting");
    RunFrames(3);
    ASSERT_NE(Managers::Resolve<MBeta>(), nullptr);
    App().Quit(0);
    App().Shutdown();
    // Has to be checked before the Resolve below, which logs the one expected warning itself.
    EXPECT_EQ(LogSink().Count("already destroyed"), 0);
    EXPECT_EQ(MAlpha::disables, 1) << "the manager was disabled at quit";
    EXPECT_EQ(Managers::Resolve<MAlpha>(), nullptr);
    EXPECT_EQ(LogSink().Count(Engine::LogLevel::Warning,
                              "[Singleton] Instance 'Ambrel.Core.ManagersCore.ManagersContainer' already "
                              "destroyed. Returning null."),
              1);
}

TEST_F(ManagersTest, RegisteringNoneIsAnArgumentError) {
    // The template argument is spelled out because nullptr gives no type to deduce.
    EXPECT_THROW(ManagersContainer::Instance()->RegisterManager<MAlpha>(nullptr), std::invalid_argument);
    EXPECT_THROW(ManagersContainer::Instance()->UnregisterManager<MAlpha>(nullptr), std::invalid_argument);
}

}  // namespace
