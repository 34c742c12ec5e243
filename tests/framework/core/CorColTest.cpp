/*
 * Drives coroutine routines through the frame loop with fixed frame lengths and checks the values
 * and callbacks they produce. The first fixture records updates and completions in shared vectors,
 * which show both the values and the order of the calls. The parameterized suite turns a whole run
 * into one string and compares it with a hand-computed sequence. Starting a routine runs its first
 * step inside the Start call, so the time of the frame before it already counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <fmt/format.h>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/AnimationCurve.h"
#include "framework/core/CorCol.h"
#include "support/EngineFixture.h"

namespace {

using Ambrel::Utilities::CorCol;
using Ambrel::Utilities::TimeScaleType;

class CorColTest : public EngineFixture {
protected:
    std::vector<float> updates;
    // Holds updates and completions in one list, which lets a test check that done comes last.
    std::vector<std::string> events;
    // The callback captures this and appends to the fixture's vectors, so it has to be used while
    // the fixture is alive.
    CorCol::ValueUpdate Record() {
        return [this](float v) {
            updates.push_back(v);
            events.push_back("update");
        };
    }
    CorCol::Action Done() {
        return [this] { events.push_back("done"); };
    }
};

TEST_F(CorColTest, LerpAtTenFramesPerSecond) {
    CorCol::Start(CorCol::LerpValue01(1.0f, Record(), Done()));
    ASSERT_EQ(updates.size(), 1u) << "the first update comes in the starting step";
    RunFrames(12, 0.1f);
    // Rising updates until the time is reached (the start step reads the frame time before the
    // first frame), then exactly 1, then done.
    ASSERT_GE(updates.size(), 11u);
    // The last update is left out: it is the closing exact 1, which may be lower than the
    // overshooting value before it.
    for (size_t i = 1; i + 1 < updates.size(); ++i)
        EXPECT_GT(updates[i], updates[i - 1]);
    // The tolerance covers the rounding of 0.1f frame times added up to 1.
    EXPECT_GE(updates[updates.size() - 2], 1.0f - 1e-5f);
    EXPECT_EQ(updates.back(), 1.0f);
    EXPECT_EQ(events.back(), "done");
    EXPECT_EQ(std::count(events.begin(), events.end(), "done"), 1);
}



TEST_F(CorColTest, FixedRoutinesStepAfterEveryPhysicsStep) {
    // 0.02 s physics steps; a 0.05 s frame runs two or three of them.
    int steps = 0;
    // FIXED is passed twice for different things: inside LerpValue01 it picks the clock, and in
    // Start it picks the loop that steps the routine.
    CorCol::Start(CorCol::LerpValue01(1.0f, TimeScaleType::FIXED, [&](float) { ++steps; }),
                  TimeScaleType::FIXED);
    // Four frames make 0.2 s, or ten steps of 0.02 s, plus the update of the starting step. The
    // lower bound allows for one step lost to rounding.
    RunFrames(4, 0.05f);
    EXPECT_GE(steps, 1 + 9);
    EXPECT_LE(steps, 1 + 10);
}


TEST_F(CorColTest, RoutineBoundToAnOwnerStopsWithIt) {
    auto* go = Engine::GameObject::Create("Owner");
    bool done = false;
    CorCol::Start(CorCol::DelayAction(0.1f, [&] { done = true; }), TimeScaleType::NORMAL, go);
    // Twenty frames of 0.1 s run far past the 0.1 s delay, so done stays false because the owner
    // is gone and not because time was short.
    Engine::Object::Destroy(go);
    RunFrames(20, 0.1f);
    EXPECT_FALSE(done);
}


// Step sequences at a steady 0.25 s frame, as "update values … done" (the routine starts after one
// frame, so its starting step reads 0.25 s too).
struct StepCase {
    const char* name;
    float timeScale;
    // Chooses the loop that steps the routine; the clock it reads is chosen separately inside
    // make.
    TimeScaleType runAs;
    std::function<Engine::Routine(CorCol::ValueUpdate, CorCol::Action)> make;
    const char* expected;
};

// Gives twice the input, so a halfway lerp reports 1 and a finished one 2.
Engine::AnimationCurve Doubling() {
    return Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
}

class CorColSteps : public EngineFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CorColSteps, Sequence) {
    const StepCase& c = GetParam();
    std::string seen;
    auto add = [&](const std::string& s) { seen += (seen.empty() ? "" : " ") + s; };
    // The scale has to be set before the frame below, whose time the starting step reads.
    Engine::Time::SetTimeScale(c.timeScale);
    RunFrames(1, 0.25f);
    // Infinity is spelled out by hand and other values use the short {:g} form, so 1.25 stays
    // "1.25" and 1.0 becomes "1".
    CorCol::Start(c.make([&](float v) { add(std::isinf(v) ? "inf" : fmt::format("{:g}", v)); }, [&] { add("done"); }),
                  c.runAs);
    RunFrames(6, 0.25f);
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(seen, c.expected);
}

using U = CorCol::ValueUpdate;
using A = CorCol::Action;
INSTANTIATE_TEST_SUITE_P(
    CorCol, CorColSteps,
    ::testing::Values(
        StepCase{"Lerp", 1, TimeScaleType::NORMAL, [](U u, A a) { return CorCol::LerpValue01(0.5f, u, a); },
                 "0.5 1 1 done"},
        StepCase{"LerpOverTime", 1, TimeScaleType::NORMAL, [](U u, A a) { return CorCol::LerpValue01(0.6f, u, a); },
                 "0.416667 0.833333 1.25 1 done"},
        StepCase{"Curve", 1, TimeScaleType::NORMAL,
                 [](U u, A a) { return CorCol::LerpValue01(0.5f, Doubling(), u, a); }, "1 2 1 done"},
        StepCase{"CurveEndingAtZero", 1, TimeScaleType::NORMAL,
                 [](U u, A a) {
                     // The curve falls from 1 to 0, so the closing 1 differs visibly from the
                     // curve's own end.
                     return CorCol::LerpValue01(0.5f, Engine::AnimationCurve::Linear(0, 1, 1, 0), u, a);
                 },
                 "0.5 0 1 done"},
        StepCase{"CurveAndTimeType", 1, TimeScaleType::UNSCALED,
                 [](U u, A a) { return CorCol::LerpValue01(0.5f, Doubling(), TimeScaleType::UNSCALED, u, a); },
                 "1 2 1 done"},
        StepCase{"CurveAndTimeTypeZeroDuration", 1, TimeScaleType::NORMAL,
                 [](U u, A a) { return CorCol::LerpValue01(0.0f, Doubling(), TimeScaleType::NORMAL, u, a); }, "2"},
        StepCase{"ZeroDuration", 1, TimeScaleType::NORMAL, [](U u, A a) { return CorCol::LerpValue01(0.0f, u, a); },
                 "inf 1 done"},
        StepCase{"TimeTypeZeroDuration", 1, TimeScaleType::UNSCALED,
                 [](U u, A a) { return CorCol::LerpValue01(0.0f, TimeScaleType::UNSCALED, u, a); }, "inf 1 done"},
        StepCase{"TimeScaleZeroFreezesNormal", 0, TimeScaleType::NORMAL,
                 [](U u, A a) { return CorCol::LerpValue01(0.5f, u, a); }, "0"},
        StepCase{"TimeScaleZeroUnscaledGoesOn", 0, TimeScaleType::UNSCALED,
                 [](U u, A a) { return CorCol::LerpValue01(0.5f, TimeScaleType::UNSCALED, u, a); },
                 "0.5 1 1 done"},
        StepCase{"DelayAction", 1, TimeScaleType::NORMAL, [](U, A a) { return CorCol::DelayAction(0.5f, a); },
                 "done"},
        StepCase{"DelayWithType", 0, TimeScaleType::UNSCALED,
                 [](U, A) { return CorCol::Delay(0.5f, TimeScaleType::UNSCALED); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
