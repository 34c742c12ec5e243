/*
 * Checks in which frame the delays, frame waits and predicate waits end, and how cancellation cuts
 * them short. Most tests start a small coroutine that awaits one wait and writes the frame number
 * or outcome into a local of the test; the test then steps frames and compares. The coroutines are
 * forgotten, not held, and keep references to those locals, so a wait has to end or be dropped
 * without writing after its test returns. The last test runs without the fixture, to see what a
 * wait does when there is no application.
 */
#include <functional>
#include <string>

#include "AsyncFixture.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Delays.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/Task.h"

using namespace Engine;

namespace {

// Records the frame in which the wait ended (-1 while it has not).
Task<void> WaitAndMark(std::function<WaitAwaiter()> make, int& endedFrame) {
    // The wait is created inside the coroutine, from a function object kept by value in the
    // coroutine frame. What that function captures by reference, and endedFrame itself, belong to
    // the caller and must outlive the wait.
    co_await make();
    endedFrame = Time::FrameCount();
}

struct DelayCase {
    std::string name;
    TimeBase base;
    double seconds;
    float timeScale;
    int expectedFrame;  // frame (counted from the start frame 0) in which it ends; -1: never within 120
                        // frames
};

class DelayTimeBaseTest : public AsyncFixture, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTimeBaseTest, EndsInTheExpectedFrame) {
    const DelayCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    int ended = -1;
    WaitAndMark([&] { return Delay(c.seconds, c.base); }, ended).Forget();
    // Stops as soon as the wait has ended. A wait that never ends uses all 120 frames and leaves
    // -1, which is what the frozen case expects.
    for (int i = 0; i < 120 && ended < 0; ++i)
        app->Step(0.1f);
    EXPECT_EQ(ended, c.expectedFrame);
}

// At half speed a frame adds 0.05 s of scaled time, so 0.35 s takes 7 frames. The one-second case
// needs ten frames of 0.1 s to add up without rounding costing an eleventh.
INSTANTIATE_TEST_SUITE_P(Delays, DelayTimeBaseTest,
                         ::testing::Values(
                             // 0.1 s frames: 0.35 s ends in the 4th frame.
                             DelayCase{"Scaled", TimeBase::Scaled, 0.35, 1.0f, 4},
                             DelayCase{"ScaledHalfSpeed", TimeBase::Scaled, 0.35, 0.5f, 7},
                             DelayCase{"ScaledFrozen", TimeBase::Scaled, 0.35, 0.0f, -1},
                             DelayCase{"UnscaledIgnoresScale", TimeBase::Unscaled, 0.35, 0.0f, 4},
                             DelayCase{"RealtimeIgnoresScale", TimeBase::Realtime, 0.35, 0.0f, 4},
                             // Any positive length takes at least one frame; zero real time too.
                             DelayCase{"TinyScaledTakesAFrame", TimeBase::Scaled, 1e-7, 1.0f, 1},
                             DelayCase{"ZeroRealtimeTakesAFrame", TimeBase::Realtime, 0.0, 1.0f, 1},
                             DelayCase{"ZeroScaledContinuesAtOnce", TimeBase::Scaled, 0.0, 1.0f, 0},
                             DelayCase{"ExactSecondInTenFrames", TimeBase::Scaled, 1.0, 1.0f, 10}),
                         [](const auto& info) { return info.param.name; });

using DelayTest = AsyncFixture;

TEST_F(DelayTest, RealtimeDelayFollowsTheVirtualClockNotTheFrames) {
    int ended = -1;
    WaitAndMark([] { return Delay(30.0, TimeBase::Realtime); }, ended).Forget();
    // Two frames move real time by 2/60 s, far short of 30 s. After the jump below the wait is
    // overdue, yet it ends only when frame 3 runs.
    RunFrames(2);
    EXPECT_EQ(ended, -1);
    AdvanceRealTime(30.0);  // e.g. the device slept; no frame ran
    EXPECT_EQ(ended, -1);   // delivered at a frame point only
    RunFrames(1);
    EXPECT_EQ(ended, 3);
}

TEST_F(DelayTest, NextFrameAndYieldResumeInTheNextFrameFromAnyPhase) {
    int a = -1, b = -1;
    WaitAndMark([] { return NextFrame(); }, a).Forget();
    WaitAndMark([] { return Yield(); }, b).Forget();
    EXPECT_EQ(a, -1);
    RunFrames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // Waiting again from inside the Resume phase is not resumed in the same walk.
    int chained = -1;
    // The lambda captures nothing and takes its target as a parameter. Captures live in the lambda
    // object, which is gone after this statement, while parameters are kept in the coroutine
    // frame. Started after frame 1, the two waits end in frames 2 and 3.
    [](int& out) -> Task<void> {
        co_await NextFrame();
        co_await NextFrame();
        out = Time::FrameCount();
    }(chained)
                        .Forget();
    RunFrames(1);
    EXPECT_EQ(chained, -1);
    RunFrames(1);
    EXPECT_EQ(chained, 3);
}

TEST_F(DelayTest, FramesCountsFramesAndZeroContinuesAtOnce) {
    int three = -1, zero = -1;
    WaitAndMark([] { return Frames(3); }, three).Forget();
    WaitAndMark([] { return Frames(0); }, zero).Forget();
    // Read before any frame has run: a wait of zero frames lets the coroutine go straight on in
    // frame 0.
    EXPECT_EQ(zero, 0);
    RunFrames(5);
    EXPECT_EQ(three, 3);
}

TEST_F(DelayTest, WaitUntilChecksAtOnceThenOncePerFrame) {
    int calls = 0;
    bool flag = true;
    int ended = -1;
    WaitAndMark(
        [&] {
            return WaitUntil([&] {
                ++calls;
                return flag;
            });
        },
        ended)
        .Forget();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(calls, 1);

    flag = false;
    calls = 0;
    ended = -1;
    WaitAndMark(
        [&] {
            return WaitUntil([&] {
                ++calls;
                return flag;
            });
        },
        ended)
        .Forget();
    RunFrames(3);
    // One check when the wait starts plus one in each of the three frames makes 4.
    EXPECT_EQ(calls, 4);
    flag = true;
    RunFrames(1);
    EXPECT_EQ(ended, 4);
}

TEST_F(DelayTest, AThrowingPredicateFailsTheWait) {
    std::string seen;
    int n = 0;
    [](int& count, std::string& out) -> Task<void> {
        try {
            co_await WaitUntil([&] {
                // The first check, made at once, returns false. The second comes in frame 1 and
                // throws, and the exception surfaces at the co_await, where the coroutine can
                // catch it.
                if (++count == 2) throw std::runtime_error("bad predicate");
                return false;
            });
        } catch (const std::exception& e) {
            out = e.what();
        }
    }(n, seen)
                                            .Forget();
    RunFrames(1);
    EXPECT_EQ(seen, "bad predicate");
}

TEST_F(DelayTest, CancellingOneOfManyWaitersLeavesTheOthers) {
    CancellationTokenSource cts;
    int canceled = 0, finished = 0;
    auto waiter = [](CancellationToken token, int& c, int& f) -> Task<void> {
        try {
            co_await Delay(0.5, token);
            ++f;
        } catch (const OperationCanceledException&) {
            ++c;
        }
    };
    // Waiters 1 and 3 take the source's token; 0 and 2 take a default token that this source
    // cannot cancel. That gives two of each outcome.
    for (int i = 0; i < 4; ++i)
        waiter(i % 2 ? cts.Token() : CancellationToken(), canceled, finished).Forget();
    RunFrames(2);
    cts.Cancel();
    // No frame runs between Cancel() and this check, so the canceled waiters have to resume inside
    // the call.
    EXPECT_EQ(canceled, 2);
    // Half a second is 30 frames of 1/60 s and two have run, so 40 more are ample for the
    // remaining pair.
    RunFrames(40);
    EXPECT_EQ(finished, 2);
}

TEST_F(DelayTest, CancelFromInsideAResumedTaskDuringTheWalk) {
    CancellationTokenSource cts;
    int canceled = 0, finished = 0;
    [](CancellationTokenSource& source) -> Task<void> {
        co_await NextFrame();
        source.Cancel();
    }(cts)
                                               .Forget();
    [](CancellationToken token, int& c, int& f) -> Task<void> {
        try {
            co_await NextFrame(token);
            ++f;
        } catch (const OperationCanceledException&) {
            ++c;
        }
    }(cts.Token(), canceled, finished)
                                                       .Forget();
    // Both waits are due in this frame. The canceling task started waiting first and resumes
    // first, so its Cancel() has to take out the second wait before the walk reaches it; otherwise
    // finished would be 1.
    RunFrames(1);
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(finished, 0);
}

TEST(DelayWithoutApplication, IsCanceledWithOneError) {
    auto log = std::make_shared<MemoryLogSink>();
    Log::AddSink(log);
    bool canceled = false;
    [](bool& out) -> Task<void> {
        try {
            co_await NextFrame();
        } catch (const OperationCanceledException&) {
            out = true;
        }
    }(canceled)
                         .Forget();
    // The local shared pointer keeps the sink and its records alive, so they can still be read
    // after removal.
    Log::RemoveSink(log);
    EXPECT_TRUE(canceled);
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

}  // namespace
