#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/core/CorCol.h"
#include "support/EngineFixture.h"

namespace {

using Ambrel::Utilities::CorCol;
using Ambrel::Utilities::TimeScaleType;

class CorColTest : public EngineFixture {
protected:
    std::vector<float> updates;
    std::vector<std::string> events;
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
    for (size_t i = 1; i + 1 < updates.size(); ++i)
        EXPECT_GT(updates[i], updates[i - 1]);
    EXPECT_GE(updates[updates.size() - 2], 1.0f - 1e-5f);
    EXPECT_EQ(updates.back(), 1.0f);
    EXPECT_EQ(events.back(), "done");
    EXPECT_EQ(std::count(events.begin(), events.end(), "done"), 1);
}

TEST_F(CorColTest, EndsOneStepAfterTheTimeIsReached) {
    RunFrames(1, 0.25f);  // the start step then reads a frame time of 0.25
    CorCol::Start(CorCol::LerpValue01(0.5f, Record(), Done()));
    EXPECT_EQ(updates, std::vector<float>({0.5f}));
    RunFrames(1, 0.25f);
    EXPECT_EQ(updates, std::vector<float>({0.5f, 1.0f}));
    EXPECT_EQ(events.back(), "update") << "time reached, but the finish comes one step later";
    RunFrames(1, 0.25f);
    EXPECT_EQ(updates.back(), 1.0f);
    EXPECT_EQ(events, std::vector<std::string>({"update", "update", "update", "done"}));
}

TEST_F(CorColTest, TimeScaleZeroFreezesNormalButNotUnscaled) {
    Engine::Time::SetTimeScale(0.0f);
    bool normalDone = false, unscaledDone = false;
    CorCol::Start(CorCol::DelayAction(0.2f, [&] { normalDone = true; }));
    CorCol::Start(CorCol::LerpValue01(0.2f, TimeScaleType::UNSCALED, {}, [&] { unscaledDone = true; }),
                  TimeScaleType::UNSCALED);
    RunFrames(30, 0.1f);
    EXPECT_FALSE(normalDone);
    EXPECT_TRUE(unscaledDone);
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(CorColTest, FixedRoutinesStepAfterEveryPhysicsStep) {
    // 0.02 s physics steps; a 0.05 s frame runs two or three of them.
    int steps = 0;
    CorCol::Start(CorCol::LerpValue01(1.0f, TimeScaleType::FIXED, [&](float) { ++steps; }),
                  TimeScaleType::FIXED);
    RunFrames(4, 0.05f);
    EXPECT_GE(steps, 1 + 9);
    EXPECT_LE(steps, 1 + 10);
}

TEST_F(CorColTest, ZeroDuration) {
    // Plain overloads: +infinity first, then 1 and done one step later.
    CorCol::Start(CorCol::LerpValue01(0.0f, Record(), Done()));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(std::isinf(updates[0]));
    RunFrames(1);
    EXPECT_EQ(updates.back(), 1.0f);
    EXPECT_EQ(events.back(), "done");
}

TEST_F(CorColTest, RoutineBoundToAnOwnerStopsWithIt) {
    auto* go = Engine::GameObject::Create("Owner");
    bool done = false;
    CorCol::Start(CorCol::DelayAction(0.1f, [&] { done = true; }), TimeScaleType::NORMAL, go);
    Engine::Object::Destroy(go);
    RunFrames(20, 0.1f);
    EXPECT_FALSE(done);
}

}  // namespace
