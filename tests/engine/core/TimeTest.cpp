/*
 * Drives the engine clock through the fixture and checks frame count, scaled, unscaled and real
 * time, the fixed physics step and quitting. Probe components note their callbacks in a static
 * journal, which tests clear before the frames they count.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"
#include "support/Probe.h"

using Engine::Time;
using EngineTests::Probe;

namespace {

class TimeTest : public EngineFixture {};

TEST_F(TimeTest, FramesAdvanceScaledUnscaledAndRealTime) {
    RunFrames(3, 0.1f);
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.3, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 0.3, 1e-6);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.3, 1e-6);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
}

TEST_F(TimeTest, RealTimeMovesOnTheVirtualClockWithoutFrames) {
    // Thirty virtual seconds pass without a frame, so only the real-time reading moves.
    AdvanceRealTime(30.0);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 30.0, 1e-9);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::TimeSinceStart(), 0.0);
}

TEST_F(TimeTest, TimeScaleZeroFreezesGameTimeAndPhysics) {
    auto* p = Engine::GameObject::Create("P")->AddComponent<Probe>();
    Time::SetTimeScale(0.0f);
    Probe::Journal().clear();
    RunFrames(10, 0.05f);
    EXPECT_EQ(Time::TimeSinceStart(), 0.0);
    // Ten frames of 0.05 s give 0.5 s unscaled, and Update still runs in each of them.
    EXPECT_NEAR(Time::UnscaledTime(), 0.5, 1e-6);
    EXPECT_EQ(std::count(Probe::Journal().begin(), Probe::Journal().end(), "P.FixedUpdate"), 0);
    EXPECT_EQ(p->updates, 10);
    // A negative scale ends up as 0.
    Time::SetTimeScale(-3.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

struct StepCase {
    float frame;
    int frames;
    int expectedSteps;
    friend void PrintTo(const StepCase& c, std::ostream* os) {
        *os << c.frames << " frames of " << c.frame << " s -> " << c.expectedSteps << " steps";
    }
};

class PhysicsSteps : public EngineFixture, public ::testing::WithParamInterface<StepCase> {};

// Physics steps come from the accumulated scaled time, at most four a frame (the rest is dropped).
TEST_P(PhysicsSteps, CountPerRun) {
    auto* p = Engine::GameObject::Create("P")->AddComponent<Probe>();
    (void)p;
    Probe::Journal().clear();
    RunFrames(GetParam().frames, GetParam().frame);
    EXPECT_EQ(std::count(Probe::Journal().begin(), Probe::Journal().end(), "P.FixedUpdate"),
              GetParam().expectedSteps);
}

// The step is 0.02 s. Two frames of 0.05 s give 2 steps with 0.01 s left over, then 3 steps. One
// frame of 0.3 s holds 15 steps and is cut to 4.
INSTANTIATE_TEST_SUITE_P(Table, PhysicsSteps,
                         ::testing::Values(StepCase{0.02f, 10, 10}, StepCase{0.01f, 10, 5},
                                           StepCase{0.05f, 2, 5}, StepCase{1.0f / 60, 60, 50},
                                           StepCase{0.3f, 1, 4}));

TEST_F(TimeTest, InsideAPhysicsStepDeltaTimeIsTheFixedStep) {
    auto* p = Engine::GameObject::Create("P")->AddComponent<Probe>();
    // Starts at a value no step can have, so a missing FixedUpdate fails the check.
    float seen = -1;
    p->action = [&](Probe&, const std::string& h) {
        if (h == "FixedUpdate") seen = Time::DeltaTime();
    };
    RunFrames(1, 0.05f);
    EXPECT_FLOAT_EQ(seen, 0.02f);
}

TEST_F(TimeTest, QuitEndsTheRunAfterTheCurrentFrame) {
    auto* p = Engine::GameObject::Create("P")->AddComponent<Probe>();
    p->action = [&](Probe& self, const std::string& h) {
        // The request comes during the fifth Update; that frame is still completed, so Run stops
        // at 5 of its 100 frames.
        if (h == "Update" && self.updates == 5) App().Quit(3);
    };
    App().Run(100);
    EXPECT_EQ(Time::FrameCount(), 5);
    EXPECT_EQ(App().ExitCode(), 3);
}

}  // namespace
