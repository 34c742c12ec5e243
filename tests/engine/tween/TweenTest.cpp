/*
 * Steps tweens frame by frame and checks what the setter receives, when the tween ends and how an
 * awaiting coroutine sees that end. A typical test starts a tween whose setter writes to captured
 * locals, may await it through AwaitTween, runs frames and compares. The outcome string holds both
 * the kind of ending and the frame number, so one comparison covers what happened and when. The
 * setters capture by reference, so the locals have to outlive the last frame in which the tween
 * still runs.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "../async/AsyncFixture.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {

using TweenTest = AsyncFixture;

// The tween is taken by value, so the coroutine keeps its own handle, but outcome is a reference
// and must outlive the coroutine. Completion and cancellation each leave a prefix plus the frame
// count; any other exception leaves the body uncaught.
Task<void> AwaitTween(Tween tween, std::string& outcome) {
    try {
        co_await tween;
        outcome = "done@" + std::to_string(Time::FrameCount());
    } catch (const OperationCanceledException&) {
        outcome = "canceled@" + std::to_string(Time::FrameCount());
    }
}

TEST_F(TweenTest, SetsTheStartAtOnceThenEachFrameAndExactlyTheEnd) {
    std::vector<float> values;
    TweenSettings linear;
    linear.ease = Ease::Linear;
    Tween t = Tween::Float(
        0.0f, 10.0f, 1.0f, [&](float v) { values.push_back(v); }, linear);
    std::string outcome;
    auto waiting = AwaitTween(t, outcome);
    // The starting call has set 0 before any frame runs.
    EXPECT_EQ(values, std::vector<float>{0.0f});
    RunFrames(3, 0.25f);
    // Linear over 1 s at 0.25 s a frame adds 10 * 0.25 = 2.5 per step.
    EXPECT_EQ(values, (std::vector<float>{0.0f, 2.5f, 5.0f, 7.5f}));
    EXPECT_TRUE(t.IsActive());
    RunFrames(1, 0.25f);
    EXPECT_EQ(values.back(), 10.0f);
    EXPECT_TRUE(t.IsCompleted());
    // Four frames make 4 * 0.25 = 1 s, and the waiter resumes within that fourth frame.
    EXPECT_EQ(outcome, "done@4");
    RunFrames(2, 0.25f);
    // One start value plus four frames; the two extra frames must not call the setter again.
    EXPECT_EQ(values.size(), 5u);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, ANonPositiveDurationEndsInsideTheStartingCall) {
    float value = -1.0f;
    int completions = 0;
    Tween t = Tween::Float(0.0f, 3.0f, 0.0f, [&](float v) { value = v; });
    // The tween has already ended here, so the callback has to run inside this very call for the
    // count to reach 1.
    t.OnComplete([&] { ++completions; });
    EXPECT_EQ(value, 3.0f);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.AsTask().IsCompletedSuccessfully());
}

// A time base, and whether a 0.5 s tween on it reaches its end while the time scale is 0.
struct TimeBaseCase {
    const char* name;
    TimeBase base;
    bool endsAtTimeScaleZero;
};

class TweenTimeBaseTest : public AsyncFixture, public ::testing::WithParamInterface<TimeBaseCase> {};

TEST_P(TweenTimeBaseTest, UnderTimeScaleZero) {
    Time::SetTimeScale(0.0f);
    TweenSettings s;
    s.timeBase = GetParam().base;
    float value = 0.0f;
    Tween t = Tween::Float(
        0.0f, 1.0f, 0.5f, [&](float v) { value = v; }, s);
    RunFrames(40);
    EXPECT_EQ(t.IsCompleted(), GetParam().endsAtTimeScaleZero);
    EXPECT_EQ(value, GetParam().endsAtTimeScaleZero ? 1.0f : 0.0f);
    // The time scale is set through a static call and not owned by the tween, so it is put back to
    // 1.
    Time::SetTimeScale(1.0f);
}

// The lambda turns each case's name into the test's suffix, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Bases, TweenTimeBaseTest,
                         ::testing::Values(TimeBaseCase{"Scaled", TimeBase::Scaled, false},
                                           TimeBaseCase{"Unscaled", TimeBase::Unscaled, true},
                                           TimeBaseCase{"Realtime", TimeBase::Realtime, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, RealtimeFollowsTheClockNotTheFrameTime) {
    TweenSettings s;
    s.timeBase = TimeBase::Realtime;
    s.ease = Ease::Linear;
    float value = 0.0f;
    Tween t = Tween::Float(
        0.0f, 1.0f, 2.0f, [&](float v) { value = v; }, s);
    AdvanceRealTime(1.0);
    // The frame has a delta of 0 while 1 of the 2 seconds has passed on the real clock, so linear
    // progress is 0.5.
    RunFrames(1, 0.0f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    AdvanceRealTime(5.0);
    RunFrames(1, 0.0f);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(TweenTest, CancelKeepsTheValueAndFailsTheAwaitWithCancellation) {
    float value = 0.0f;
    int completions = 0;
    Tween t = Tween::Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    t.OnComplete([&] { ++completions; });
    std::string outcome;
    auto waiting = AwaitTween(t, outcome);
    RunFrames(2, 0.25f);
    // The default ease is in use, so the value reached is read back instead of worked out.
    float kept = value;
    t.Cancel();
    // No frame runs between Cancel and this check, so the waiter must have resumed by the time
    // Cancel returned, still on frame 2.
    EXPECT_EQ(outcome, "canceled@2");
    RunFrames(5, 0.25f);
    EXPECT_EQ(value, kept);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsCompleted());
}

TEST_F(TweenTest, TokenCancelsAndAnAlreadyCanceledTokenNeverSets) {
    CancellationTokenSource cts;
    TweenSettings s;
    s.token = cts.Token();
    int sets = 0;
    Tween t = Tween::Float(
        0.0f, 1.0f, 1.0f, [&](float) { ++sets; }, s);
    RunFrames(1);
    cts.Cancel();
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.AsTask().IsCanceled());
    int before = sets;
    RunFrames(3);
    EXPECT_EQ(sets, before);

    // The settings still carry the canceled token, so even the start value, which a normal start
    // sets at once, is left out.
    Tween never = Tween::Float(
        0.0f, 1.0f, 1.0f, [&](float) { ++sets; }, s);
    EXPECT_EQ(sets, before);
    EXPECT_TRUE(never.AsTask().IsCanceled());
}

TEST_F(TweenTest, CompleteJumpsToTheEndOnce) {
    float value = 0.0f;
    int completions = 0;
    Tween t = Tween::Float(2.0f, 4.0f, 10.0f, [&](float v) { value = v; });
    t.OnComplete([&] { ++completions; });
    RunFrames(1);
    t.Complete();
    t.Complete();
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(completions, 1);
    t.OnComplete([&] { ++completions; });  // already completed: at once
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, StopsQuietlyWhenItsTargetIsDestroyed) {
    GameObject* go = GameObject::Create("Faded");
    Ref<GameObject> ref(go);
    TweenSettings s;
    s.target = Ref<Object>(go);
    int writes = 0;
    // Writes into the target, as a fade into a canvas group does.
    Tween t = Tween::Float(
        1.0f, 0.0f, 0.5f,
        [&, ref](float) {
            // ASSERT_TRUE returns from the function it stands in, which works here because the
            // lambda returns void. It fails if the setter is called after the target is gone.
            ASSERT_TRUE(ref.IsAlive());
            ++writes;
        },
        s);
    std::string outcome;
    auto waiting = AwaitTween(t, outcome);
    RunFrames(2);
    Object::Destroy(go);
    RunFrames(60);
    EXPECT_FALSE(t.IsActive());
    // rfind with position 0 is a prefix test, so the frame of the cancellation is left open.
    EXPECT_EQ(outcome.rfind("canceled@", 0), 0u) << outcome;
    EXPECT_GE(writes, 2);
}

TEST_F(TweenTest, ASetterMayCancelItsOwnTweenAndStartAnother) {
    Tween first, second;
    std::vector<float> values;
    TweenSettings linear;
    linear.ease = Ease::Linear;
    // The setter already runs once inside this call, before first is assigned. The value is 0
    // then, so the v > 0 test keeps it away from the unassigned handle.
    first = Tween::Float(
        0.0f, 1.0f, 1.0f,
        [&](float v) {
            values.push_back(v);
            if (v > 0.0f && !second.IsValid()) {
                first.Cancel();
                second = Tween::Float(
                    10.0f, 20.0f, 0.5f, [&](float w) { values.push_back(w); }, linear);
            }
        },
        linear);
    RunFrames(3, 0.25f);
    // The first tween gives 0 and 0.25, then the second sets 10 at once. Its 0.5 s takes the two
    // remaining frames, giving 15 and 20, so a tween started during a frame is not advanced until
    // the next.
    EXPECT_EQ(values, (std::vector<float>{0.0f, 0.25f, 10.0f, 15.0f, 20.0f}));
    EXPECT_TRUE(second.IsCompleted());
}

TEST_F(TweenTest, ACurveShapesTheProgress) {
    TweenSettings s;
    s.curve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});  // there and back
    float value = 0.0f;
    Tween t = Tween::Float(
        0.0f, 8.0f, 1.0f, [&](float v) { value = v; }, s);
    RunFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 8.0f);
    // At the end the curve is back at 0, which by itself would give 0 and not 8.
    RunFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 8.0f);  // the end is always `to`
}

TEST_F(TweenTest, ShutdownCancelsRunningTweens) {
    std::string outcome;
    Tween t = Tween::Float(0.0f, 1.0f, 5.0f, [](float) {});
    auto waiting = AwaitTween(t, outcome);
    RunFrames(1);
    // Destroys the app with the tween still running. The outcome is read right after, so the
    // waiter has to be resumed during the teardown.
    app.reset();
    EXPECT_EQ(outcome.rfind("canceled@", 0), 0u) << outcome;
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so it covers the eases only as far as they lie without gaps
    // between Linear and InOutBack.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBack); ++e) {
        EXPECT_NEAR(EaseValue(Ease(e), 0.0f), 0.0f, 1e-5f) << e;
        EXPECT_NEAR(EaseValue(Ease(e), 1.0f), 1.0f, 1e-5f) << e;
        EXPECT_NEAR(EaseValue(Ease(e), 2.0f), 1.0f, 1e-5f) << e;  // clamped
    }
    // 0.5 squared is 0.25, the out form mirrors it to 1 - 0.25 = 0.75, and the first half of the
    // in-out form is 2 * 0.25 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

TEST_F(TweenTest, AThrowingSetterIsLoggedAndCancelsOnlyItsTween) {
    int calls = 0;
    float other = 0.0f;
    Tween bad = Tween::Float(0.0f, 1.0f, 1.0f, [&](float v) {
        ++calls;
        if (v > 0.0f) throw std::runtime_error("setter broke");
    });
    Tween good = Tween::Float(0.0f, 1.0f, 0.5f, [&](float v) { other = v; });
    RunFrames(40);
    // One call with 0 from the start and one from the first frame, which throws; after that the
    // tween is canceled.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(bad.AsTask().IsCanceled());
    EXPECT_EQ(other, 1.0f);
    EXPECT_EQ(log->Count(LogLevel::Error, "setter broke"), 1);
}

}  // namespace
