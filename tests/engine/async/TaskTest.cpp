/*
 * Checks how tasks start, complete, fail and get canceled, mostly without stepping frames, because
 * completing or canceling a source resumes its waiters inside that call. Completion sources let a
 * test choose the moment a task finishes, and Classify turns a task's outcome into a string to
 * compare. Failures that someone awaits must leave the log empty, while a forgotten one is logged
 * once. Frames are stepped where a wait or a delayed throw depends on them.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "AsyncFixture.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Delays.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/WhenAll.h"

using namespace Engine;

namespace {

using TaskTest = AsyncFixture;

// The source is taken by value, so the coroutine holds its own copy; a result set through the
// test's copy still reaches it. With 21 set, the trace gets "after 21" and the task returns 42.
Task<int> AwaitSource(TaskCompletionSource<int> tcs, std::vector<std::string>& trace) {
    trace.push_back("before");
    int v = co_await tcs.GetTask();
    trace.push_back("after " + std::to_string(v));
    co_return v * 2;
}

TEST_F(TaskTest, StartsEagerlyAndResumesInsideTheCompletingCall) {
    std::vector<std::string> trace;
    TaskCompletionSource<int> tcs;
    Task<int> t = AwaitSource(tcs, trace);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    EXPECT_FALSE(t.IsCompleted());
    EXPECT_TRUE(tcs.TrySetResult(21));
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after 21"}));
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 42);
    // The source has already been completed, so a second result is turned down and reported by the
    // return value.
    EXPECT_FALSE(tcs.TrySetResult(5));
}

Task<void> AwaitCompleted(Task<int> inner, int& frameSeen, int& value) {
    value = co_await inner;
    frameSeen = Time::FrameCount();
}

TEST_F(TaskTest, AwaitingACompletedTaskContinuesInTheSameStep) {
    RunFrames(3);
    int frame = -1, value = 0;
    Task<void> t = AwaitCompleted(Task<int>::FromResult(7), frame, value);
    EXPECT_TRUE(t.IsCompleted());
    // Three frames ran before the task started and none since, so reading 3 shows that awaiting a
    // finished task costs no frame.
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(value, 7);
}

Task<void> Throws() {
    // Puts the throw off to the next frame, so the caller has time to await or forget the task
    // first.
    co_await NextFrame();
    throw std::runtime_error("boom");
}

Task<std::string> Classify(Task<void> inner) {
    try {
        co_await inner;
        co_return "ok";
    } catch (const OperationCanceledException&) {
        co_return "canceled";
    } catch (const std::exception& e) {
        co_return std::string("error: ") + e.what();
    }
}

TEST_F(TaskTest, CancellationIsToldApartFromOtherErrors) {
    CancellationTokenSource cts;
    // The token is passed as a parameter and not captured, since the lambda object is destroyed
    // after this statement while the coroutine is still waiting.
    Task<std::string> canceled =
        Classify([](CancellationToken token) -> Task<void> { co_await Delay(10.0, token); }(cts.Token()));
    Task<std::string> failed = Classify(Throws());
    cts.Cancel();
    EXPECT_EQ(canceled.Result(), "canceled");  // resumed inside Cancel()
    RunFrames(1);
    EXPECT_EQ(failed.Result(), "error: boom");
    EXPECT_EQ(Errors(), 0);  // both observed
}

TEST_F(TaskTest, AnAlreadyCanceledTokenFailsTheWaitAtOnce) {
    CancellationTokenSource cts;
    cts.Cancel();
    auto t = Classify([](CancellationToken token) -> Task<void> { co_await NextFrame(token); }(cts.Token()));
    // No frame is stepped in this test, so the wait has to fail as soon as it is awaited.
    EXPECT_EQ(t.Result(), "canceled");
}

TEST_F(TaskTest, ForgottenFailureIsLoggedOnceAndTheFrameGoesOn) {
    int otherSteps = 0;
    Throws().Forget();
    [](int& steps) -> Task<void> {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            ++steps;
        }
    }(otherSteps)
                          .Forget();
    RunFrames(3);
    // The failing task throws in frame 1; this loop has to be resumed in that frame and in the two
    // after it.
    EXPECT_EQ(otherSteps, 3);
    EXPECT_EQ(log->Count(LogLevel::Error, "boom"), 1);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(TaskTest, ForgottenCancellationIsNotAnError) {
    CancellationTokenSource cts;
    [](CancellationToken token) -> Task<void> { co_await Delay(1.0, token); }(cts.Token()).Forget();
    cts.Cancel();
    RunFrames(1);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(TaskTest, WhenAllWaitsForEveryMemberAndFailsWithTheFailingOne) {
    TaskCompletionSource<void> a, b;
    Task<std::string> all = Classify(WhenAll(a.GetTask(), Throws(), b.GetTask()));
    RunFrames(1);  // Throws() has failed by now
    // One member has failed, but the combined task holds the error back until a and b are done as
    // well. Only then does the awaiting side see "boom".
    EXPECT_FALSE(all.IsCompleted());
    a.TrySetResult();
    EXPECT_FALSE(all.IsCompleted());
    b.TrySetResult();
    ASSERT_TRUE(all.IsCompleted());
    EXPECT_EQ(all.Result(), "error: boom");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(TaskTest, WhenAllCollectsResultsInOrder) {
    TaskCompletionSource<int> a, b;
    std::vector<Task<int>> list{a.GetTask(), b.GetTask()};
    Task<std::vector<int>> all = WhenAll(std::move(list));
    // Completed in reverse on purpose: the results follow the order of the list, not the order of
    // completion.
    b.TrySetResult(2);
    a.TrySetResult(1);
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));
}

TEST_F(TaskTest, AbandonedCompletionSourceCancelsItsTask) {
    Task<std::string> t;
    {
        // Goes out of scope without a result being set. The waiting task has to end as canceled
        // instead of hanging for good.
        TaskCompletionSource<void> tcs;
        t = Classify(tcs.GetTask());
    }
    EXPECT_EQ(t.Result(), "canceled");
}

TEST_F(TaskTest, ShutdownCancelsPendingWaits) {
    Task<std::string> t = Classify([]() -> Task<void> { co_await Delay(100.0); }());
    RunFrames(2);
    // The delay still has almost 100 s to go, so its result can only come from the application
    // shutting down.
    app.reset();
    EXPECT_EQ(t.Result(), "canceled");
}

TEST_F(TaskTest, SeveralAwaitersResumeInOrder) {
    TaskCompletionSource<void> tcs;
    std::vector<int> order;
    auto waiter = [](Task<void> t, std::vector<int>& out, int id) -> Task<void> {
        co_await t;
        out.push_back(id);
    };
    // One task is copied into both waiters, so several coroutines may await the same result. They
    // resume in the order they began waiting, inside TrySetResult().
    Task<void> shared = tcs.GetTask();
    auto w1 = waiter(shared, order, 1);
    auto w2 = waiter(shared, order, 2);
    tcs.TrySetResult();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
