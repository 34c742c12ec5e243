/*
 * Steps reactive streams through simulated frames with the fixture's RunFrames and checks when
 * values, completions and errors arrive. Callbacks append to a trace, often as value@frame, so one
 * vector comparison covers the values, their order and their timing. Subscriptions start at the
 * current frame count, so a test that runs frames beforehand shifts the numbers it expects. Both
 * clock-driven streams and coroutine-backed ones are covered, along with disposal, object
 * destruction and engine shutdown.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "../async/AsyncFixture.h"
#include "engine/core/GameObject.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Streams.h"

using namespace Engine;

namespace {

using StreamsTest = AsyncFixture;

struct TimerCase {
    const char* name;
    TimeBase base;
    bool firesAtTimeScaleZero;
};

class TimerTimeBaseTest : public AsyncFixture, public ::testing::WithParamInterface<TimerCase> {};

// Two steps of 0.25 reach 0.5 on frame 2, hence "0@2" followed at once by the completion. The
// Realtime case expects the same frame, so that clock too must advance by the step given to
// RunFrames and not by the wall clock.
TEST_P(TimerTimeBaseTest, OneShotAfterItsTimeThenCompletes) {
    std::vector<std::string> seen;
    Disposable d = Streams::Timer(0.5, GetParam().base)
                       .Subscribe(
                           [&](const int64_t& v) {
                               seen.push_back(std::to_string(v) + "@" + std::to_string(Time::FrameCount()));
                           },
                           [&] { seen.push_back("done"); });
    RunFrames(1, 0.25f);
    EXPECT_TRUE(seen.empty());
    RunFrames(1, 0.25f);
    EXPECT_EQ(seen, (std::vector<std::string>{"0@2", "done"}));

    seen.clear();
    // At scale zero, ten frames still add 2.5 s of unscaled time, five times what the timer needs,
    // so only a timer on the scaled clock stays silent.
    Time::SetTimeScale(0.0f);
    Disposable frozen = Streams::Timer(0.5, GetParam().base).Subscribe([&] { seen.push_back("fired"); });
    RunFrames(10, 0.25f);
    EXPECT_EQ(!seen.empty(), GetParam().firesAtTimeScaleZero);
    // The scale is static state, so it is set back to 1 before the test ends.
    Time::SetTimeScale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Bases, TimerTimeBaseTest,
                         ::testing::Values(TimerCase{"Scaled", TimeBase::Scaled, false},
                                           TimerCase{"Unscaled", TimeBase::Unscaled, true},
                                           TimerCase{"Realtime", TimeBase::Realtime, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamsTest, AZeroTimerStillTakesAFrame) {
    int fired = 0;
    Disposable d = Streams::Timer(0.0, TimeBase::Realtime).Subscribe([&] { ++fired; });
    EXPECT_EQ(fired, 0);
    // Even a step of zero seconds is enough: the timer waits for a frame, not for time to pass,
    // and never fires inside Subscribe.
    RunFrames(1, 0.0f);
    EXPECT_EQ(fired, 1);
}

// Ticks are due at 0.5, 1.0 and 1.5 and show up at 0.6, 1.2 and 1.5, which are frames 2, 4 and 5.
// An interval that restarted from each late tick would be due at 0.6, 1.1 and 1.7 and would give
// its third value on frame 6.
TEST_F(StreamsTest, IntervalKeepsItsPhaseAndCountsUp) {
    std::vector<std::string> seen;
    Disposable d = Streams::Interval(0.5).Subscribe([&](const int64_t& v) {
        seen.push_back(std::to_string(v) + "@" + std::to_string(Time::FrameCount()));
    });
    RunFrames(6, 0.3f);  // 0.3 0.6 0.9 1.2 1.5 1.8
    EXPECT_EQ(seen, (std::vector<std::string>{"0@2", "1@4", "2@5"}));
    d.Dispose();
    RunFrames(4, 0.3f);
    EXPECT_EQ(seen.size(), 3u);
    // Disposing must also take the stream off the active list, not just silence its callback.
    EXPECT_EQ(Streams::ActiveCount(), 0u);
}

TEST_F(StreamsTest, EveryFrameStartsTheFrameAfterSubscribingAndLateFramesComeAfter) {
    // Moves the frame counter to 2 first, so the first value, 3, shows that streams emit the
    // engine's frame number and not a count from their own subscription.
    RunFrames(2);
    std::vector<std::string> seen;
    CompositeDisposable group;
    // The late stream subscribes first on purpose: the expected order then comes from the frame
    // phase and not from the order of subscription.
    Streams::EveryLateFrame()
        .Subscribe([&](const int64_t& f) { seen.push_back("late" + std::to_string(f)); })
        .AddTo(group);
    Streams::EveryFrame()
        .Subscribe([&](const int64_t& f) { seen.push_back("update" + std::to_string(f)); })
        .AddTo(group);
    RunFrames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"update3", "late3", "update4", "late4"}));
    group.Clear();
    RunFrames(1);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(StreamsTest, AFrameSubscriberMayDisposeItselfAndSubscribeAnother) {
    std::vector<std::string> seen;
    // Declared outside the callback because it reaches both handles by reference, one to end
    // itself and one to keep its successor.
    Disposable first, second;
    first = Streams::EveryFrame().Subscribe([&](const int64_t& f) {
        seen.push_back("first" + std::to_string(f));
        // The lambda goes on using its captures after this call, so disposal must not destroy a
        // callback that is still running. The successor subscribes during frame 1 and first hears
        // frame 2.
        first.Dispose();
        second = Streams::EveryFrame().Subscribe(
            [&](const int64_t& g) { seen.push_back("second" + std::to_string(g)); });
    });
    RunFrames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"first1", "second2", "second3"}));
}

// Waits after each step, the last included, so a routine of two steps started on frame 0 ends on
// frame 2. The trace is held by reference across suspensions and must outlive the routine.
Routine Steps(std::vector<std::string>& trace, int count) {
    for (int i = 0; i < count; ++i) {
        trace.push_back("step" + std::to_string(i) + "@" + std::to_string(Time::FrameCount()));
        co_await WaitNextStep{};
    }
}

TEST_F(StreamsTest, ARoutineAsAStream) {
    std::vector<std::string> trace;
    Disposable d =
        Streams::FromRoutine([&] {
            // The lambda only calls the coroutine and is not one itself, so the suspended routine
            // holds its own parameters and does not depend on the lambda's captures.
            return Steps(trace, 2);
        }).Subscribe([&](const Unit&) { trace.push_back("unit"); }, [&] { trace.push_back("done"); });
    EXPECT_EQ(trace, std::vector<std::string>{"step0@0"});  // the first step inside Subscribe
    RunFrames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"step0@0", "step1@1", "unit", "done"}));

    trace.clear();
    Disposable stopped =
        Streams::FromRoutine([&] { return Steps(trace, 5); }).Subscribe([&] { trace.push_back("unit"); });
    RunFrames(1);
    // Disposal stops the routine itself: neither step2 nor the closing unit appears in the frames
    // that follow.
    stopped.Dispose();
    RunFrames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"step0@2", "step1@3"}));
}

Routine Failing() {
    // Suspends first, so the exception is thrown while a frame resumes the routine and not inside
    // Subscribe.
    co_await WaitNextStep{};
    throw std::runtime_error("routine broke");
}

TEST_F(StreamsTest, AFailingRoutineStreamIsLoggedAndCompletes) {
    int completions = 0;
    Disposable d = Streams::FromRoutine(Failing).Subscribe([](const Unit&) {}, [&] { ++completions; });
    RunFrames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log->Count(LogLevel::Error, "routine broke"), 1);
}

TEST_F(StreamsTest, OnDestroyFiresWhenTheObjectGoes) {
    GameObject* go = GameObject::Create("Target");
    std::vector<std::string> seen;
    Disposable d = Streams::OnDestroy(*go).Subscribe([&](const Unit&) { seen.push_back("destroyed"); },
                                                     [&] { seen.push_back("done"); });
    RunFrames(1);
    EXPECT_TRUE(seen.empty());
    Object::Destroy(go);
    RunFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"destroyed", "done"}));
}

TEST_F(StreamsTest, ShutdownCompletesRunningTimersAndFrameStreams) {
    int completions = 0;
    Disposable a = Streams::Timer(100.0).Subscribe([](const int64_t&) {}, [&] { ++completions; });
    Disposable b = Streams::EveryFrame().Subscribe([](const int64_t&) {}, [&] { ++completions; });
    RunFrames(1);
    // Tears the engine down while both handles are still held. The 100 s timer is nowhere near due
    // and the frame stream has no end of its own, so both completions can only come from shutdown.
    app.reset();
    EXPECT_EQ(completions, 2);
}

TEST_F(StreamsTest, AThrowingFrameSubscriberIsLoggedAndOthersGoOn) {
    int calls = 0, others = 0;
    // The thrower subscribes ahead of the good one and stays subscribed after an error: three
    // frames give three calls and three log entries.
    Disposable bad = Streams::EveryFrame().Subscribe([&](const int64_t&) {
        ++calls;
        throw std::runtime_error("frame subscriber broke");
    });
    Disposable good = Streams::EveryFrame().Subscribe([&] { ++others; });
    RunFrames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(others, 3);
    EXPECT_EQ(log->Count(LogLevel::Error, "frame subscriber broke"), 3);
}

}  // namespace
